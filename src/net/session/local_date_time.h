#pragma once
// Local times as the session stores them in preferences ("2026/12/23 14:05:09") and shows
// them in log lines ("14:05:09").

#include <chrono>
#include <optional>
#include <string>

namespace torv::net {

using SystemTime = std::chrono::system_clock::time_point;

std::string FormatLocalDateTime(SystemTime time);
// nullopt for text that is not in that form or names no real time.
std::optional<SystemTime> ParseLocalDateTime(const std::string& text);
std::string LongTimeText(SystemTime time = std::chrono::system_clock::now());

}  // namespace torv::net
