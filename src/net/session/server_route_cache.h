#pragma once
// The gateway's last route list, kept in the preferences so a start does not have to ask the
// gateway each time. A stored list is used for an hour; after that, or when its stored time
// lies in the future (the clock was moved), the gateway is asked again, and the stored list
// still serves when the gateway cannot be reached.

#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "net/session/local_date_time.h"

namespace torv::net {

class ServerRouteCache {
 public:
  static constexpr const char* kServerNodes = "ServerNodes";
  static constexpr const char* kLastGetServerNodeTime = "LastGetServerNodeTime";
  static constexpr std::chrono::hours kMaxAge{1};

  // The stored gateway "data" object; nullopt when none is stored or it is not a JSON object.
  static std::optional<nlohmann::ordered_json> Stored();
  // A stored list whose time is known, not in the future and at most kMaxAge old.
  static bool IsFresh(SystemTime now = std::chrono::system_clock::now());
  // Keeps the list as a fallback for an unreachable gateway, but no longer fresh.
  static void MarkStale();
  static void Store(const nlohmann::ordered_json& gatewayData, SystemTime now = std::chrono::system_clock::now());
};

}  // namespace torv::net
