#pragma once
// What the socket server shares with those who only start it or look at it: its clock type
// and one connection as the admin view and the tests see it. Apart from the socket server so
// that they do not compile the networking library.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace torv::devserver {

using ClockMs = std::function<std::int64_t()>;

struct SessionInfo {
  std::uint64_t id = 0;
  std::string peer;
  bool live = false;
  std::int64_t accountId = 0;
  std::int64_t playerId = 0;
  // Players this session created: the app saves a new player's icon and card before it
  // tells the server of any switch to it.
  std::vector<std::int64_t> createdPlayerIds;
};

}  // namespace torv::devserver
