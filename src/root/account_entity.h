#pragma once
// The account part of a sign-in reply ("player" of "user.login.back"). Fields are named as
// their JSON keys.

#include <string>

#include <nlohmann/json.hpp>

#include "base/json_fields.h"

namespace Native {

struct AccountEntity {
  int friendCount = 0;
  int inviteCount = 0;
  int userNo = 0;
  int totalOlgame = 0;
  int tokenid = 0;
  std::string torvId;
  int countryCode = 0;
  std::string mailAddress;
  std::string nickname;
  float rating = 0.f;
  std::string rank;
  std::string imagePass;
  int playerId = 0;

  // Reads the fields present with a usable type (numbers may come as decimal text); a missing,
  // null or mistyped field keeps its default (logged as a warning), so a malformed reply
  // never breaks sign-in handling.
  static AccountEntity FromJson(const nlohmann::json& json);
  static constexpr auto Fields() {
    using torv::fields::F;
    return torv::fields::Of<AccountEntity>(
        "AccountEntity", F("friendCount", &AccountEntity::friendCount), F("inviteCount", &AccountEntity::inviteCount),
        F("userNo", &AccountEntity::userNo), F("totalOlgame", &AccountEntity::totalOlgame),
        F("tokenid", &AccountEntity::tokenid), F("torvId", &AccountEntity::torvId),
        F("countryCode", &AccountEntity::countryCode), F("mailAddress", &AccountEntity::mailAddress),
        F("nickname", &AccountEntity::nickname), F("rating", &AccountEntity::rating), F("rank", &AccountEntity::rank),
        F("imagePass", &AccountEntity::imagePass), F("playerId", &AccountEntity::playerId));
  }
  nlohmann::ordered_json ToJson() const;

  friend bool operator==(const AccountEntity&, const AccountEntity&) = default;
};

}  // namespace Native
