// The heartbeat's timing under a manual millisecond clock: polled every 50 ms, or ticked only
// at NextTick as the heartbeat thread does, with a simulated server that answers some
// heartbeats after a delay.

#include "net/transport/heartbeat_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace TBNetCore {
namespace {

constexpr int64_t kStart = 1'000'000;  // any non-zero moment: 0 means "not started"
constexpr int64_t kPoll = 50;

struct Timeline {
  std::vector<int64_t> sends;             // relative to the start
  std::vector<int64_t> roundTripsSent;    // the "t" each heartbeat carried
  std::optional<int64_t> timeout;         // relative to the start
};

// answered: how many heartbeats the server answers (-1: all); delay: its answer time.
Timeline Simulate(int answered, int64_t delay, int64_t horizon, int64_t interval = 3000,
             int64_t timeoutMs = 6000) {
  HeartbeatClock clock(interval, timeoutMs);
  Timeline out;
  std::vector<int64_t> pendingAnswers;
  clock.Start(kStart);
  for (int64_t now = kStart; now <= kStart + horizon; now += 1) {
    for (auto it = pendingAnswers.begin(); it != pendingAnswers.end();) {
      if (*it <= now) {
        clock.Answered(now);
        it = pendingAnswers.erase(it);
      } else {
        ++it;
      }
    }
    if ((now - kStart) % kPoll != 0) continue;
    const HeartAction action = clock.Tick(now);
    if (action == HeartAction::Timeout) {
      out.timeout = now - kStart;
      break;
    }
    if (action == HeartAction::Send) {
      out.roundTripsSent.push_back(clock.RoundTrip());
      out.sends.push_back(now - kStart);
      if (answered < 0 || static_cast<int>(out.sends.size()) <= answered) {
        if (delay == 0) {
          clock.Answered(now);  // the answer is read before the sender finishes its write
        } else {
          pendingAnswers.push_back(now + delay);
        }
      }
    }
  }
  return out;
}

TEST(HeartbeatClock, SilentServerTimesOutSixSecondsAfterTheFirstHeartbeat) {
  const Timeline t = Simulate(0, 0, 60'000);
  ASSERT_EQ(t.sends, (std::vector<int64_t>{3000, 6000}));
  ASSERT_TRUE(t.timeout);
  EXPECT_EQ(*t.timeout, 9000);
}

TEST(HeartbeatClock, TimeoutCountsFromTheFirstUnansweredHeartbeat) {
  // Heartbeats at 3 s and 6 s are answered; the one at 9 s is the first left unanswered.
  const Timeline t = Simulate(2, 20, 60'000);
  ASSERT_TRUE(t.timeout);
  EXPECT_EQ(*t.timeout, 9000 + 6000);
  EXPECT_EQ(t.sends.size(), 4u);
}

TEST(HeartbeatClock, AnsweredHeartbeatsNeverTimeOut) {
  struct Case {
    const char* name;
    int64_t delay;
  };
  for (const Case c : {Case{"ordinary round trip", 20}, Case{"answer before the write returns", 0},
                       Case{"slow but within the interval", 2900}}) {
    const Timeline t = Simulate(-1, c.delay, 120'000);
    EXPECT_FALSE(t.timeout) << c.name << " timed out at " << t.timeout.value_or(0);
    EXPECT_EQ(t.sends.size(), 40u) << c.name;
  }
}

TEST(HeartbeatClock, FirstHeartbeatCarriesZeroThenTheMeasuredRoundTrip) {
  const Timeline t = Simulate(-1, 20, 10'000);
  ASSERT_GE(t.roundTripsSent.size(), 3u);
  EXPECT_EQ(t.roundTripsSent[0], 0);
  EXPECT_EQ(t.roundTripsSent[1], 20);
  EXPECT_EQ(t.roundTripsSent[2], 20);
}

// The heartbeat thread does not poll: it sleeps until NextTick. Ticking only then must give
// the timeline that polling gives.
TEST(HeartbeatClock, TickingAtNextTickMatchesPolling) {
  struct Case {
    int answered;
    std::optional<int64_t> timeout;
  };
  for (const Case c : {Case{0, 9000}, Case{2, 15'000}, Case{-1, std::nullopt}}) {
    HeartbeatClock clock(3000, 6000);
    clock.Start(kStart);
    std::vector<int64_t> sends;
    std::optional<int64_t> timeout;
    while (!timeout && clock.NextTick() - kStart <= 60'000) {
      const int64_t now = clock.NextTick();
      const HeartAction action = clock.Tick(now);
      ASSERT_NE(action, HeartAction::Wait) << "NextTick is a moment with something to decide";
      if (action == HeartAction::Timeout) timeout = now - kStart;
      if (action != HeartAction::Send) continue;
      sends.push_back(now - kStart);
      if (c.answered < 0 || static_cast<int>(sends.size()) <= c.answered) clock.Answered(now + 20);
    }
    EXPECT_EQ(timeout, c.timeout) << c.answered;
    const Timeline polled = Simulate(c.answered, 20, 60'000);
    EXPECT_EQ(timeout, polled.timeout) << c.answered;
    EXPECT_EQ(std::vector<int64_t>(sends.begin(), sends.begin() + std::min(sends.size(), polled.sends.size())),
              polled.sends)
        << c.answered;
  }
}

TEST(HeartbeatClock, RestartKeepsTheReferenceTimesUntilReset) {
  HeartbeatClock clock(3000, 6000);
  clock.Start(kStart);
  clock.Start(kStart + 2000);  // a second "connect.success" on the same connection
  EXPECT_EQ(clock.Tick(kStart + 2999), HeartAction::Wait);
  EXPECT_EQ(clock.Tick(kStart + 3000), HeartAction::Send);

  clock.Reset();
  clock.Start(kStart + 10'000);
  EXPECT_EQ(clock.Tick(kStart + 12'999), HeartAction::Wait);
  EXPECT_EQ(clock.Tick(kStart + 13'000), HeartAction::Send);
}

}  // namespace
}  // namespace TBNetCore
