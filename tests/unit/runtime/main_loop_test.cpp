#include "runtime/main_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/runtime.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::runtime {
namespace {

using testing::ManualRuntime;

// The host's side of the loop under the manual clock, as an event loop waiting on one timer
// would do it: it services the loop when the time it was given comes, or at once when the
// runtime's wake handler fired, and moves the clock on in between.
class Host {
 public:
  Host() {
    m.runtime.SetWakeHandler([this] { mWoken = true; });
    Service();  // the first frame, at 0
  }

  void Service() {
    const auto before = loop.Frames();
    mNext = loop.Service();
    if (loop.Frames() != before) frames.push_back(m.runtime.RealTime());
  }

  // Runs the loop until the clock reads `seconds`.
  void RunUntil(double seconds) {
    const Micros end = ToMicros(seconds);
    for (int guard = 0; guard < 1'000'000; ++guard) {
      if (mWoken.exchange(false)) {
        ++wakes;
        Service();
        continue;
      }
      if (mNext > end) break;
      if (mNext > m.clock->RealMicros()) m.clock->Set(ToSeconds(mNext));
      Service();
    }
    m.clock->Set(seconds);
  }

  // Frames run in (from, to].
  int FramesBetween(double from, double to) const {
    int n = 0;
    for (double t : frames) n += t > from + 1e-9 && t <= to + 1e-9;
    return n;
  }

  ManualRuntime m;
  MainLoop loop{m.runtime};
  std::vector<double> frames;  // real times of the frames run
  int wakes = 0;

 private:
  std::atomic<bool> mWoken{false};
  Micros mNext = 0;
};

class Stepper : public Component {
 public:
  bool wants = true;
  int updates = 0;
  bool WantsFrames() const override { return wants; }

 protected:
  void Update() override { ++updates; }
};

TEST(MainLoopTest, WithNothingToDoTheLoopSleepsAfterItsFirstFrame) {
  Host h;
  h.m.runtime.CreateObject("idle");  // an object whose components step nothing
  h.RunUntil(60.0);
  EXPECT_EQ(h.frames.size(), 1u);
  EXPECT_TRUE(h.loop.Sleeping());
}

// Sleeping since the first frame; at 1 s main-thread code or another thread makes work; the
// work runs at its time and the loop goes back to sleep.
TEST(MainLoopTest, SleepingLoopWakesForWorkAtItsTime) {
  struct Case {
    const char* name;
    std::function<void(Host&, std::vector<double>&)> make;
    double runsAt;
  };
  const Case cases[] = {
      {"a timer", [](Host& h, auto& ran) { h.m.runtime.After(0.5, [&] { ran.push_back(h.m.runtime.RealTime()); }); }, 1.5},
      {"a scaled timer at time scale 2",
       [](Host& h, auto& ran) {
         h.m.clock->SetTimeScale(2.0);
         h.m.runtime.After(1.0, [&] { ran.push_back(h.m.runtime.RealTime()); }, /*scaled=*/true);
       },
       1.5},
      {"a sequence waiting real seconds at time scale 0.5",
       [](Host& h, auto& ran) {
         h.m.clock->SetTimeScale(0.5);
         h.m.runtime.StartSequence([](Host& h, std::vector<double>& ran) -> Sequence {
           co_await WaitRealtime(2.0);
           ran.push_back(h.m.runtime.RealTime());
         }(h, ran));
       },
       3.0},
      {"a sequence waiting seconds",
       [](Host& h, auto& ran) {
         h.m.runtime.StartSequence([](Host& h, std::vector<double>& ran) -> Sequence {
           co_await WaitSeconds(2.0);
           ran.push_back(h.m.runtime.RealTime());
         }(h, ran));
       },
       3.0},
      {"work posted from another thread",
       [](Host& h, auto& ran) {
         std::thread([&] { h.m.runtime.Post([&] { ran.push_back(h.m.runtime.RealTime()); }); }).join();
       },
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> ran;
    Host h;
    h.RunUntil(1.0);
    c.make(h, ran);
    h.RunUntil(10.0);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_NEAR(ran[0], c.runsAt, 1e-6);
    EXPECT_GE(h.wakes, 1);  // the host was told, it did not have to poll
    // One frame at the start and one for the work: nothing in between, nothing after.
    EXPECT_EQ(h.frames.size(), 2u);
    EXPECT_NEAR(h.frames.back(), c.runsAt, 1e-6);
    EXPECT_TRUE(h.loop.Sleeping());
  }
}

TEST(MainLoopTest, TweenStartedAfterALongSleepRunsItsFullLengthThenTheLoopSleeps) {
  Host h;
  h.RunUntil(5.0);
  float value = -1.f;
  bool done = false;
  double doneAt = 0;
  h.m.runtime.GetTweens().FromTo<float>([&](float v) { value = v; }, 0.f, 1.f, 0.5).OnComplete([&] {
    done = true;
    doneAt = h.m.runtime.RealTime();
  });
  h.RunUntil(5.1);
  // A fifth of the way (eased), measured from the tap at 5 s, not from the frame at 0
  // before the sleep, which would have ended it at once.
  EXPECT_GT(value, 0.1f);
  EXPECT_LT(value, 0.5f);
  h.RunUntil(10.0);
  ASSERT_TRUE(done);
  EXPECT_GE(doneAt, 5.5 - 1e-6);
  EXPECT_LE(doneAt, 5.5 + 1.0 / 30.0 + 1e-6);
  // At the frame rate while it moved, then asleep.
  EXPECT_GE(h.FramesBetween(5.0, 5.5), 14);
  EXPECT_LE(h.FramesBetween(5.0, 5.5), 16);
  EXPECT_EQ(h.FramesBetween(doneAt, 10.0), 0);
}

TEST(MainLoopTest, InputRunsAFrameAtOnce) {
  Host h;
  h.RunUntil(2.0);
  h.loop.InputArrived();
  h.Service();  // the host services the loop right after the input event
  ASSERT_EQ(h.frames.size(), 2u);
  EXPECT_DOUBLE_EQ(h.frames.back(), 2.0);
  // A timer the tap's handler starts counts from the tap.
  double ranAt = 0;
  h.m.runtime.After(1.0, [&] { ranAt = h.m.runtime.RealTime(); });
  h.RunUntil(5.0);
  EXPECT_NEAR(ranAt, 3.0, 1e-6);
}

TEST(MainLoopTest, ComponentThatWantsFramesGetsThemAtTheFrameRateUntilItStops) {
  Host h;
  auto& stepper = h.m.runtime.CreateObject("stepper").AddComponent<Stepper>();
  h.RunUntil(1.0);
  EXPECT_GE(stepper.updates, 29);
  EXPECT_LE(stepper.updates, 31);
  stepper.wants = false;  // say, a spinner that was hidden by a tap in the last frame
  h.RunUntil(1.1);
  const int updates = stepper.updates;
  h.RunUntil(30.0);
  EXPECT_LE(stepper.updates, updates + 1);
}

TEST(MainLoopTest, PostedWorkRunsBetweenFramesWhileFramesRun) {
  Host h;
  auto& stepper = h.m.runtime.CreateObject("stepper").AddComponent<Stepper>();
  h.RunUntil(1.0);
  const double lastFrame = h.frames.back();
  // Half-way to the next frame a reply arrives from a socket thread.
  h.m.clock->Set(lastFrame + 0.015);
  bool inFrame = true;
  int updatesBefore = -1;
  double ranAt = 0;
  std::thread([&] {
    h.m.runtime.Post([&] {
      inFrame = h.m.runtime.InFrame();
      updatesBefore = stepper.updates;
      ranAt = h.m.clock->RealTime();
    });
  }).join();
  const int updates = stepper.updates;
  h.RunUntil(lastFrame + 0.02);
  EXPECT_FALSE(inFrame);
  EXPECT_NEAR(ranAt, lastFrame + 0.015, 1e-6);
  EXPECT_EQ(updatesBefore, updates);  // before the next frame's updates
  // The frames keep their rate: the next one is a whole interval after the last.
  h.RunUntil(lastFrame + 0.1);
  ASSERT_GE(h.FramesBetween(lastFrame, lastFrame + 0.1), 2);
  for (double t : h.frames)
    if (t > lastFrame) {
      EXPECT_NEAR(t, lastFrame + 1.0 / 30.0, 1e-5);
      break;
    }
}

TEST(MainLoopTest, WorkPostedInPostingOrderAndWorkThatRepostsItselfWaitsAFrameEachTime) {
  Host h;
  h.RunUntil(1.0);
  std::vector<std::string> order;
  std::vector<double> times;
  std::function<void()> again = [&] {
    times.push_back(h.m.runtime.RealTime());
    if (times.size() < 4) h.m.runtime.Post(again);
  };
  std::thread([&] {
    h.m.runtime.Post([&] { order.push_back("first"); });
    h.m.runtime.Post([&] {
      order.push_back("second");
      again();
    });
    h.m.runtime.Post([&] { order.push_back("third"); });
  }).join();
  h.RunUntil(2.0);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_EQ(times.size(), 4u);
  // A frame apart each, not four times at once (which would spin the main thread).
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0 / 30.0, 1e-5);
  EXPECT_TRUE(h.loop.Sleeping());
}

TEST(MainLoopTest, StoppedGameTimeNeverWakesAScaledTimerButRealTimersStillRun) {
  Host h;
  h.m.clock->SetTimeScale(0.0);
  bool scaledRan = false;
  double realAt = 0;
  h.RunUntil(1.0);
  h.m.runtime.After(0.5, [&] { scaledRan = true; }, /*scaled=*/true);
  h.m.runtime.After(0.5, [&] { realAt = h.m.runtime.RealTime(); });
  h.RunUntil(60.0);
  EXPECT_FALSE(scaledRan);
  EXPECT_NEAR(realAt, 1.5, 1e-6);
  EXPECT_EQ(h.frames.size(), 2u);
}

}  // namespace
}  // namespace torv::runtime
