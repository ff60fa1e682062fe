#include "net/session/tb_server_entity.h"

#include <charconv>
#include <cstdint>

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;

void ReadInt(const Json& json, const char* key, int& into) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if (it->is_number_integer()) {
    const auto value = it->get<std::int64_t>();
    if (value >= INT32_MIN && value <= INT32_MAX) into = static_cast<int>(value);
  } else if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) into = value;
  }
}

void ReadText(const Json& json, const char* key, std::string& into) {
  auto it = json.find(key);
  if (it != json.end() && !it->is_null()) into = JsonText(*it);
}

}  // namespace

std::string JsonText(const Json& value) {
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
  TBServerEntity e;
  if (!json.is_object()) return e;
  ReadInt(json, "port", e.port);
  ReadInt(json, "status", e.status);
  ReadText(json, "tag", e.tag);
  ReadText(json, "name", e.name);
  ReadText(json, "ip", e.ip);
  ReadText(json, "group", e.group);
  ReadText(json, "tokenId", e.tokenId);
  ReadText(json, "authCode", e.authCode);
  return e;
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
    route.tokenId = token;
    routes.push_back(std::move(route));
  }
  return routes;
}

}  // namespace torv::net
