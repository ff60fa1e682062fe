/*
 * Turns a gateway reply into routes. A reply of the wrong shape gives an empty list, and an entry
 * that is not an object is passed over without costing the others.
 */
#include "net/session/tb_server_entity.h"

namespace torv::net {
using Json = nlohmann::ordered_json;

std::string JsonText(const Json& value) {
  // Taken raw, since dump would put quotes around it: the string "7" and the number 7 both give 7.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonMemberText(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it == object.end() ? std::string() : JsonText(*it);
}

TBServerEntity TBServerEntity::FromJson(const Json& json) {
  // Not an object: no route, and nothing worth a warning (the list skips such entries).
  if (!json.is_object()) return {};
  return torv::fields::Read<TBServerEntity>(json);
}

std::vector<TBServerEntity> UsableRoutes(const Json& gatewayData) {
  std::vector<TBServerEntity> routes;
  if (!gatewayData.is_object()) return routes;
  auto servers = gatewayData.find("servers");
  if (servers == gatewayData.end() || !servers->is_array()) return routes;
  const std::string token = JsonMemberText(gatewayData, "tokenid");
  for (const auto& item : *servers) {
    if (!item.is_object()) continue;
    TBServerEntity route = TBServerEntity::FromJson(item);
    if (route.tag == TBServerEntity::kReservedTag) continue;
    // Set after the read, so the reply's token replaces whatever the entry's own "tokenId" key put
    // there.
    route.tokenId = token;
    routes.push_back(std::move(route));
  }
  return routes;
}

}  // namespace torv::net
