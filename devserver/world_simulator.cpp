/*
 * Plays the parts nobody in a demo plays: bots, shops and machines. Request events become delayed
 * acts in one queue, and Step, driven by the caller's clock, takes out those that are due and
 * hands the pushes they return to the sink. The acts check the store when they run, not when they
 * are queued, so one whose conditions no longer hold pushes nothing. The mutex guards the queue,
 * clock, bot set and line counter, and is released before store work or the sink.
 */
#include "devserver/world_simulator.h"

#include <algorithm>

namespace torv::devserver {
namespace {

const char* const kBotLines[] = {
    "Nice one! Shall we play a round of cricket tonight?",
    "I just hit a ton-eighty at the shop, finally!",
    "Sure, see you at the board at eight.",
    "Ha, my zero-one average is climbing again.",
};

}  // namespace

WorldSimulator::WorldSimulator(Store& store, ActionHandler& actions, Sink sink, WorldTimings timings)
    : mStore(store), mActions(actions), mSink(std::move(sink)), mTimings(timings) {}

// Sets the clock outright, even backwards, which Step never does. The first machine games come one
// full interval later.
void WorldSimulator::SetRunning(bool running, std::int64_t now) {
  std::lock_guard lock(mMutex);
  mRunning = running;
  mNow = now;
  mNextGames = now + mTimings.machineGameMs;
  // Acts still waiting are dropped, so none fires after a later restart.
  if (!running) mDue.clear();
}

bool WorldSimulator::Running() {
  std::lock_guard lock(mMutex);
  return mRunning;
}

void WorldSimulator::AddBot(std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mBots.insert(playerId);
}

bool WorldSimulator::IsBot(std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  return mBots.count(playerId) != 0;
}

// The delay counts from the last Step or SetRunning, not from the moment of the call: after a Step
// at 10000, a 3000 ms delay is due at 13000. Takes the mutex, so callers must not hold it.
void WorldSimulator::Schedule(std::int64_t delayMs, std::function<std::optional<ServerPush>()> act) {
  std::lock_guard lock(mMutex);
  if (!mRunning) return;
  mDue.push_back({mNow + delayMs, std::move(act)});
}

void WorldSimulator::Step(std::int64_t now) {
  std::vector<Due> ready;
  bool games = false;
  {
    std::lock_guard lock(mMutex);
    if (!mRunning) return;
    mNow = std::max(mNow, now);
    // Waiting acts move to the front and due ones to the back, both in the order they were queued.
    // An act due exactly at mNow counts as ready.
    auto split = std::stable_partition(mDue.begin(), mDue.end(), [&](const Due& d) { return d.at > mNow; });
    ready.assign(std::make_move_iterator(split), std::make_move_iterator(mDue.end()));
    mDue.erase(split, mDue.end());
    if (mNow >= mNextGames) {
      games = true;
      // Counted from mNow, so a long jump gives one round, not several: with 20000 ms, a Step at
      // 65000 plays once and sets 85000.
      mNextGames = mNow + mTimings.machineGameMs;
    }
  }
  // Acts run outside the lock: they write to the store and push.
  for (auto& due : ready) {
    // An act may call Schedule without deadlock; what it adds waits for a later Step.
    if (auto push = due.act()) mSink(*push);
  }
  if (games) {
    for (const auto& entry : mStore.Entries()) {
      if (auto push = mActions.PlayGame(entry.playerId, SimulatedGame::ZeroOne)) mSink(*push);
    }
  }
}

std::optional<ServerPush> WorldSimulator::GiveCoupon(std::int64_t couponId, std::int64_t playerId) {
  auto player = mStore.GetPlayer(playerId);
  auto coupon = mStore.GetCoupon(couponId);
  if (!player || !coupon) return std::nullopt;
  mStore.GiveCoupon(couponId, playerId);
  // Read back after giving, because the push needs the held coupon with its remaining count.
  for (const auto& held : mStore.HeldCoupons(playerId, coupon->shopId)) {
    if (held.id == couponId) {
      return ServerPush{player->accountId, "coupon.push",
                        ordered_json{{"ret", 1}, {"data", {{"coupon", ActionHandler::CouponItem(held, held.remaining)}}}},
                        playerId};
    }
  }
  return std::nullopt;
}

std::optional<ServerPush> WorldSimulator::Chat(std::int64_t from, std::int64_t to, const std::string& content) {
  auto sender = mStore.GetPlayer(from);
  auto receiver = mStore.GetPlayer(to);
  if (!sender || !receiver || !mStore.AreFriends(from, to) || mStore.IsChatBlocked(to, from)) return std::nullopt;
  ChatRecord message;
  message.sendId = from;
  message.receiveId = to;
  message.content = content;
  message.addTime = ActionHandler::UtcTimeText(ActionHandler::NowSeconds());
  // The stored id must be in the record before the push is built from it.
  message.id = mStore.AddChatMessage(message);
  return ServerPush{receiver->accountId, "chat.msg.receive", ActionHandler::ChatPushRecord(message, *sender), to};
}

std::optional<ServerPush> WorldSimulator::FriendRequest(std::int64_t from, std::int64_t to) {
  auto sender = mStore.GetPlayer(from);
  auto receiver = mStore.GetPlayer(to);
  if (!sender || !receiver || from == to || mStore.AreFriends(from, to)) return std::nullopt;
  mStore.AddFriendRequest(from, to);
  return ServerPush{receiver->accountId, "friend.invite.push",
                    ordered_json{{"ret", 1}, {"data", {{"data", mActions.FriendRecord(*sender)}}}}, to};
}

// Does not check that a request exists. The push goes to the requester's account and carries the
// accepter's record.
std::optional<ServerPush> WorldSimulator::AcceptFriendRequest(std::int64_t accepter, std::int64_t requester) {
  auto me = mStore.GetPlayer(accepter);
  auto other = mStore.GetPlayer(requester);
  if (!me || !other || accepter == requester) return std::nullopt;
  mStore.AddFriendship(accepter, requester);
  return ServerPush{other->accountId, "friend.reply.push",
                    ordered_json{{"ret", 1}, {"data", {{"data", mActions.FriendReplyRecord(*me)}}}}, requester};
}

void WorldSimulator::CheckedIn(std::int64_t playerId, std::int64_t shopId) {
  for (const auto& coupon : mStore.ShopCoupons(shopId)) {
    const auto id = coupon.id;
    Schedule(mTimings.checkInCouponMs, [this, id, playerId]() -> std::optional<ServerPush> {
      // A coupon already given is not given again on the next visit.
      for (const auto& held : mStore.HeldCoupons(playerId, mStore.GetCoupon(id) ? mStore.GetCoupon(id)->shopId : 0)) {
        // Checked when the act runs, so two check-ins within the delay still give the coupon once.
        if (held.id == id) return std::nullopt;
      }
      return GiveCoupon(id, playerId);
    });
  }
}

void WorldSimulator::FriendRequested(std::int64_t from, std::int64_t to) {
  if (!IsBot(to)) return;
  Schedule(mTimings.botAcceptMs, [this, from, to] { return AcceptFriendRequest(to, from); });
}

void WorldSimulator::ChatSent(std::int64_t from, std::int64_t to, const std::string&) {
  if (!IsBot(to)) return;
  std::size_t line;
  {
    std::lock_guard lock(mMutex);
    // One counter serves all bots and wraps: the fifth message gets the first line again. The lock
    // ends before Schedule, which takes the same non-recursive mutex.
    line = mLine++ % std::size(kBotLines);
  }
  Schedule(mTimings.botAnswerMs, [this, from, to, line] { return Chat(to, from, kBotLines[line]); });
}

}  // namespace torv::devserver
