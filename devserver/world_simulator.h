#pragma once
// The demo world's life: friend bots that accept requests and answer chat a few seconds
// later, shops that give their coupons to a player who checks in, and machines that finish
// games for the players entered at them. Time is the server's clock, so tests step it; when
// the simulator is off, requests only store what they change and nothing happens by itself.
// The pushes it makes go out through the sink it is given.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devserver/action_handler.h"
#include "devserver/store.h"

namespace torv::devserver {

struct WorldTimings {
  std::int64_t botAcceptMs = 3000;       // a bot accepts a friend request this long after it
  std::int64_t botAnswerMs = 2000;       // and answers a chat line this long after it
  std::int64_t checkInCouponMs = 1000;   // a shop gives its coupons this long after a check-in
  std::int64_t machineGameMs = 20000;    // a machine finishes a game for each entered player
};

class WorldSimulator : public WorldEvents {
 public:
  using Sink = std::function<void(const ServerPush&)>;

  WorldSimulator(Store& store, ActionHandler& actions, Sink sink, WorldTimings timings = {});

  // Off: the events of requests are not acted on (tests that drive everything by hand).
  void SetRunning(bool running, std::int64_t now);
  bool Running();
  void AddBot(std::int64_t playerId);
  // Does what has come due by `now` (milliseconds of the server's clock).
  void Step(std::int64_t now);

  // The world's own acts, which the scenario calls and the admin commands use as well. Each
  // stores what it changes and returns the push that announces it.
  std::optional<ServerPush> GiveCoupon(std::int64_t couponId, std::int64_t playerId);
  std::optional<ServerPush> Chat(std::int64_t from, std::int64_t to, const std::string& content);
  std::optional<ServerPush> FriendRequest(std::int64_t from, std::int64_t to);
  // `accepter` accepts the request `requester` sent it (or becomes its friend at once).
  std::optional<ServerPush> AcceptFriendRequest(std::int64_t accepter, std::int64_t requester);

  // Told by the request handler.
  void CheckedIn(std::int64_t playerId, std::int64_t shopId) override;
  void FriendRequested(std::int64_t from, std::int64_t to) override;
  void ChatSent(std::int64_t from, std::int64_t to, const std::string& content) override;

 private:
  struct Due {
    std::int64_t at = 0;
    std::function<std::optional<ServerPush>()> act;
  };
  void Schedule(std::int64_t delayMs, std::function<std::optional<ServerPush>()> act);
  bool IsBot(std::int64_t playerId);

  Store& mStore;
  ActionHandler& mActions;
  Sink mSink;
  WorldTimings mTimings;

  std::mutex mMutex;
  bool mRunning = false;
  std::int64_t mNow = 0;
  std::int64_t mNextGames = 0;
  std::set<std::int64_t> mBots;
  std::vector<Due> mDue;
  std::size_t mLine = 0;
};

}  // namespace torv::devserver
