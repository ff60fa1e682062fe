#pragma once
// One socket server ("route") of the gateway's list, and reading the list out of a gateway
// reply. Field names are the JSON keys.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_fields.h"

namespace torv::net {

enum class ServerStatus { normal = 0, maintain = 1, upgrade = 2, upgrade_must = 3, error = 4 };
enum class ServerGroup { US = 0, EU = 1, ASIA = 2, JP = 3 };

struct TBServerEntity {
  // The route the app never connects to.
  static constexpr const char* kReservedTag = "route01";

  int port = 0;
  int status = 0;
  std::string tag;
  std::string name;
  std::string ip;
  std::string group;
  std::string tokenId;  // the gateway reply's "tokenid", the same for every route
  std::string authCode;

  // Reads the fields present with a usable type (numbers may also come as decimal text, and
  // the text fields take any value as its JSON text); others keep their defaults.
  static TBServerEntity FromJson(const nlohmann::ordered_json& json);
  static constexpr auto Fields() {
    using torv::fields::AnyText;
    using torv::fields::F;
    return torv::fields::Of<TBServerEntity>(
        "TBServerEntity", F("port", &TBServerEntity::port), F("status", &TBServerEntity::status),
        AnyText("tag", &TBServerEntity::tag), AnyText("name", &TBServerEntity::name), AnyText("ip", &TBServerEntity::ip),
        AnyText("group", &TBServerEntity::group), AnyText("tokenId", &TBServerEntity::tokenId),
        AnyText("authCode", &TBServerEntity::authCode));
  }

  friend bool operator==(const TBServerEntity&, const TBServerEntity&) = default;
};

// The usable routes of a gateway "data" object: its "servers" without the reserved route and
// without entries that are not objects, each with tokenId = the text form of "tokenid".
std::vector<TBServerEntity> UsableRoutes(const nlohmann::ordered_json& gatewayData);

// The text form of a JSON value as the session reads fields: a string as it is, null or
// absent as "", anything else as its JSON text.
std::string JsonText(const nlohmann::ordered_json& value);
std::string JsonMemberText(const nlohmann::ordered_json& object, const char* key);

}  // namespace torv::net
