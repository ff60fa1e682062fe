/*
 * Keeps the gateway's route list in the preferences as JSON text, beside the local time it was
 * stored. Stored() ignores age and IsFresh() looks only at the time, so an old list can still
 * serve as a fallback.
 */
#include "net/session/server_route_cache.h"

#include "base/log.h"
#include "platform/platform.h"

namespace torv::net {

using Json = nlohmann::ordered_json;

std::optional<Json> ServerRouteCache::Stored() {
  auto& prefs = platform::Platform::Preferences();
  if (!prefs.HasKey(kServerNodes)) return std::nullopt;
  const std::string text = prefs.GetString(kServerNodes);
  if (text.empty()) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  Json data = Json::parse(text, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    Log::w("stored server list is not readable; asking the gateway");
    return std::nullopt;
  }
  return data;
}

bool ServerRouteCache::IsFresh(SystemTime now) {
  const auto stored = ParseLocalDateTime(platform::Platform::Preferences().GetString(kLastGetServerNodeTime));
  if (!stored) return false;
  // The stored text has whole seconds; a list stored within this second is not "in the future".
  if (*stored > now + std::chrono::seconds(1)) return false;
  // An age of exactly kMaxAge still counts as fresh.
  return now - *stored <= kMaxAge;
}

// Deletes only the time; the list itself stays readable through Stored().
void ServerRouteCache::MarkStale() {
  auto& prefs = platform::Platform::Preferences();
  if (!prefs.HasKey(kLastGetServerNodeTime)) return;
  prefs.DeleteKey(kLastGetServerNodeTime);
  prefs.Save();
}

void ServerRouteCache::Store(const Json& gatewayData, SystemTime now) {
  auto& prefs = platform::Platform::Preferences();
  prefs.SetString(kLastGetServerNodeTime, FormatLocalDateTime(now));
  // Invalid UTF-8 is replaced, because dump's strict default would throw on it.
  prefs.SetString(kServerNodes, gatewayData.dump(-1, ' ', false, Json::error_handler_t::replace));
  prefs.Save();
}

}  // namespace torv::net
