// The worker threads' clock: a manual clock wakes a waiting thread exactly when its moment
// comes, a wake is never lost, and WaitUntilIdle tells when every waiter has acted.

#include "net/transport/socket_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace TBNetCore {
namespace {

using namespace std::chrono_literals;

// A thread that waits for each deadline in turn and records the time it woke at. Its alarm
// exists before the thread starts, so the clock counts the thread as busy from the start.
struct Sleeper {
  Sleeper(std::shared_ptr<ManualSocketClock> c, std::vector<std::int64_t> d)
      : clock(std::move(c)), deadlines(std::move(d)), alarm(clock) {
    thread = std::thread([this] {
      for (std::int64_t deadline : deadlines) {
        while (!alarm.WaitUntil(deadline) && clock->NowMs() < deadline) {
        }
        wokeAt.push_back(clock->NowMs());
        ++done;
      }
    });
  }
  std::shared_ptr<ManualSocketClock> clock;
  std::vector<std::int64_t> deadlines;
  SocketClock::Alarm alarm;
  std::vector<std::int64_t> wokeAt;  // read after join
  std::atomic<std::size_t> done{0};
  std::thread thread;
};

TEST(ManualSocketClock, WaiterWakesWhenItsMomentComesAndNotBefore) {
  auto clock = std::make_shared<ManualSocketClock>(1000);
  Sleeper sleeper(clock, {1500, 3000});
  ASSERT_TRUE(clock->WaitUntilIdle());
  clock->AdvanceTo(1499);
  ASSERT_TRUE(clock->WaitUntilIdle());
  EXPECT_EQ(sleeper.done, 0u);
  clock->Advance(1);
  ASSERT_TRUE(clock->WaitUntilIdle());
  EXPECT_EQ(sleeper.done, 1u);
  // One jump past the second moment wakes it once, at the time reached.
  clock->AdvanceTo(10'000);
  sleeper.thread.join();
  EXPECT_EQ(sleeper.wokeAt, (std::vector<std::int64_t>{1500, 10'000}));
  clock->AdvanceTo(5000);  // backwards: ignored
  EXPECT_EQ(clock->NowMs(), 10'000);
}

TEST(ManualSocketClock, WakeBeforeTheWaitIsKept) {
  auto clock = std::make_shared<ManualSocketClock>();
  SocketClock::Alarm alarm(clock);
  alarm.Wake();
  EXPECT_TRUE(alarm.WaitUntil(SocketClock::kNever));  // returns at once
  EXPECT_FALSE(alarm.WaitUntil(clock->NowMs())) << "the wake was used up; a moment already here returns";
}

TEST(ManualSocketClock, IdleOnlyWhenEveryAlarmWaitsForALaterMoment) {
  auto clock = std::make_shared<ManualSocketClock>();
  {
    SocketClock::Alarm busy(clock);  // its thread has not begun to wait
    EXPECT_FALSE(clock->WaitUntilIdle(0ms));
  }
  EXPECT_TRUE(clock->WaitUntilIdle(0ms)) << "an alarm that is gone no longer counts";

  std::atomic<bool> stop{false};
  SocketClock::Alarm alarm(clock);
  SocketClock::Alarm* shared = &alarm;
  std::atomic<int> rounds{0};
  std::thread waiter([&] {
    while (!stop) {
      alarm.WaitUntil(SocketClock::kNever);
      ++rounds;
    }
  });
  ASSERT_TRUE(clock->WaitUntilIdle());
  const int before = rounds;
  shared->Wake();
  // Not idle until the woken thread has taken its wake and waits again.
  ASSERT_TRUE(clock->WaitUntilIdle());
  EXPECT_EQ(rounds, before + 1);
  stop = true;
  shared->Wake();
  waiter.join();
}

TEST(SteadySocketClock, PassedMomentsAndPendingWakesReturnAtOnce) {
  auto clock = SteadySocketClock::Shared();
  SocketClock::Alarm alarm(clock);
  const std::int64_t now = clock->NowMs();
  EXPECT_FALSE(alarm.WaitUntil(now));
  EXPECT_GE(clock->NowMs(), now);
  alarm.Wake();
  EXPECT_TRUE(alarm.WaitUntil(SocketClock::kNever));
}

}  // namespace
}  // namespace TBNetCore
