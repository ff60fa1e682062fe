/*
 * Pins down what one call of Runtime::Frame() does and in which order: posted work, Start, fixed
 * steps, Update, sequences, timers, tweens, end-of-frame work and last the destruction of doomed
 * objects. A manual clock drives it: either the test moves the clock and runs a single frame, or
 * Advance() runs as many frames as the target rate asks for. The remaining tests cover posting
 * from threads, exceptions in callbacks, catching up after a stall, the current runtime pointer
 * and timers.
 */
#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::runtime {
namespace {

using testing::ManualRuntime;
using Events = std::vector<std::string>;

// Writes each lifecycle call into a list it holds by reference, so the list must outlive the
// object, including its tear-down.
class Recorder : public Component {
 public:
  explicit Recorder(Events& events) : mEvents(events) {}
  void Awake() override { mEvents.push_back("Awake"); }
  void OnEnable() override { mEvents.push_back("OnEnable"); }
  void Start() override { mEvents.push_back("Start"); }
  void Update() override { mEvents.push_back("Update"); }
  void FixedUpdate() override { mEvents.push_back("FixedUpdate"); }
  void OnDisable() override { mEvents.push_back("OnDisable"); }
  void OnDestroy() override { mEvents.push_back("OnDestroy"); }

 private:
  Events& mEvents;
};

// Reports twice within one frame, first in the sequence step and then after the tweens. The
// coroutine keeps only a reference to the list, so the list must outlive it.
Sequence Waits(Events& events) {
  co_await NextFrame();
  events.push_back("sequence");
  co_await EndOfFrame();
  events.push_back("end of frame");
}

TEST(RuntimeFrameTest, PhasesRunInOrder) {
  Events events;  // outlives the runtime, whose tear-down still reports
  ManualRuntime m;
  SceneObject& object = m.runtime.CreateObject("o");
  object.AddComponent<Recorder>(events);
  object.StartSequence(Waits(events));
  m.runtime.After(0.0, [&] { events.push_back("timer"); });
  float value = 0.f;
  // Ten seconds is far longer than the frame, so the tween is still running and reports a single
  // step.
  m.runtime.GetTweens().FromTo<float>([&](float v) { value = v; events.push_back("tween"); }, 0.f, 1.f, 10.0);
  // Destroyed during the frame: it takes no further part in it and goes at its end.
  SceneObject& doomed = m.runtime.CreateObject("doomed");
  doomed.AddComponent<Recorder>(events);
  m.runtime.Post([&] {
    events.push_back("posted");
    m.runtime.Destroy(doomed);
  });
  // Awake and OnEnable ran while the components were added. Clearing here leaves just what the
  // frame itself does.
  events.clear();

  // Fixed steps are 0.02 s apart, so 0.025 s holds one, with 0.005 s left over.
  m.clock->Advance(0.025);  // one fixed step
  m.runtime.Frame();

  // The single Start and Update belong to the surviving object. The doomed one was destroyed by
  // posted work before its Start, so it adds only the last two entries.
  EXPECT_EQ(events, (Events{"posted", "Start", "FixedUpdate", "Update", "sequence", "timer", "tween", "end of frame",
                            "OnDisable", "OnDestroy"}));
}

TEST(RuntimeFrameTest, PostedWorkRunsInOrderAndWorkPostedMeanwhileWaits) {
  ManualRuntime m;
  Events events;
  m.runtime.Post([&] {
    events.push_back("a");
    // Waits for the next frame. If the queue were drained until empty, work that posts itself
    // again would never let the frame finish.
    m.runtime.Post([&] { events.push_back("c"); });
  });
  m.runtime.Post([&] { events.push_back("b"); });
  m.runtime.Frame();
  EXPECT_EQ(events, (Events{"a", "b"}));
  m.runtime.Frame();
  EXPECT_EQ(events, (Events{"a", "b", "c"}));
}

TEST(RuntimeFrameTest, PostFromManyThreadsLosesNothing) {
  ManualRuntime m;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // Needs no lock: the posting threads never touch these lists, which are filled by the callbacks
  // as Frame() runs them on this thread.
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) m.runtime.Post([&seen, t, i] { seen[t].push_back(i); });
    });
  // Frames run while the threads post, as they would in the app.
  for (int i = 0; i < 20; ++i) m.runtime.Frame();
  for (auto& th : threads) th.join();
  // Picks up whatever was posted after the last frame of the loop above. All threads have joined,
  // so nothing can arrive later.
  m.runtime.Frame();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[t][i], i);  // each thread's order kept
  }
}

TEST(RuntimeFrameTest, AnExceptionInAppCodeIsLoggedAndTheFrameGoesOn) {
  ManualRuntime m;
  torv::test::LogCapture log;
  bool after = false;
  // The exception is caught around this one callback, so the work queued behind it still runs in
  // the same frame.
  m.runtime.Post([] { throw std::runtime_error("boom"); });
  m.runtime.Post([&] { after = true; });
  m.runtime.Frame();
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.Has(LogLevel::Error, "boom"));
}

class FixedCounter : public Component {
 public:
  int fixed = 0;
  int updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

TEST(RuntimeFrameTest, FixedStepsFollowRealTimeAndALongStallIsNotCaughtUp) {
  ManualRuntime m;
  auto& counter = m.runtime.CreateObject("o").AddComponent<FixedCounter>();
  // One second gives 30 frames at the default rate and 1.0 / 0.02 = 50 fixed steps, so some frames
  // run two steps.
  m.runtime.Advance(1.0);
  EXPECT_EQ(counter.updates, 30);
  EXPECT_EQ(counter.fixed, 50);

  // Scaled time stopping does not stop the fixed steps, which run on real time.
  m.clock->SetTimeScale(0.0);
  // Adds 0.2 / 0.02 = 10 steps to the 50 before.
  m.runtime.Advance(0.2);
  EXPECT_EQ(counter.fixed, 60);

  counter.fixed = 0;
  // Thirty seconds would be 1500 steps if all were made up. The runtime caps them at kMaxCatchUp,
  // and the extra one allowed below covers a step already partly due.
  m.clock->Advance(30.0);
  m.runtime.Frame();
  EXPECT_GT(counter.fixed, 0);
  EXPECT_LE(counter.fixed, static_cast<int>(Runtime::kMaxCatchUp / Runtime::kFixedStep) + 1);
}

TEST(RuntimeFrameTest, AdvanceNeedsAManualClockAndTracksDeltas) {
  Runtime systemTimed;
  // A runtime built without a clock cannot have its time moved by hand, so Advance() refuses.
  EXPECT_THROW(systemTimed.Advance(0.1), std::logic_error);
  EXPECT_EQ(systemTimed.TargetFrameRate(), 30);

  ManualRuntime m;
  m.clock->SetTimeScale(2.0);
  m.runtime.Advance(0.5);
  // Half a second at 30 frames per second is 15 frames. Scaled time reads 1.0 because the scale is
  // 2.
  EXPECT_EQ(m.runtime.FrameCount(), 15u);
  EXPECT_EQ(m.runtime.RealTime(), 0.5);
  EXPECT_EQ(m.runtime.Time(), 1.0);
  // Frames of 1/30 s on a microsecond grid: each is 33333 or 33334 µs long.
  EXPECT_NEAR(m.runtime.UnscaledDeltaTime(), 1.0 / 30.0, 1e-6);
  EXPECT_NEAR(m.runtime.DeltaTime(), 2.0 / 30.0, 2e-6);
}

TEST(RuntimeFrameTest, CurrentIsClearedWhenTheRuntimeGoes) {
  {
    ManualRuntime m;
    EXPECT_EQ(Runtime::Current(), &m.runtime);
  }
  EXPECT_EQ(Runtime::Current(), nullptr);
  auto runtime = std::make_unique<Runtime>(std::make_shared<ManualClock>());
  Runtime::SetCurrent(runtime.get());
  // The destructor itself has to clear the current pointer, or Current() would hand out a dead
  // runtime.
  runtime.reset();
  EXPECT_EQ(Runtime::Current(), nullptr);
}

TEST(RuntimeTimerTest, TimersRunOnTheirOwnTimeAndStopWithTheirOwner) {
  ManualRuntime m;
  // At half speed the scaled timer of 1 s is due at 2 s of real time. The owned one would be due
  // at 1.5 s, but its owner is destroyed at 1.01 s. The last advance ends at 2.01 s, past both.
  m.clock->SetTimeScale(0.5);
  Events events;
  m.runtime.After(1.0, [&] { events.push_back("real"); });
  m.runtime.After(1.0, [&] { events.push_back("scaled"); }, /*scaled=*/true);
  SceneObject& owner = m.runtime.CreateObject("owner");
  m.runtime.After(1.5, [&] { events.push_back("owned"); }, false, owner.GetRef());
  TimerId cancelled = m.runtime.After(0.5, [&] { events.push_back("cancelled"); });
  m.runtime.CancelTimer(cancelled);

  m.runtime.Advance(0.99);
  EXPECT_TRUE(events.empty());
  m.runtime.Advance(0.02);
  EXPECT_EQ(events, (Events{"real"}));
  m.runtime.Destroy(owner);
  m.runtime.Advance(1.0);
  EXPECT_EQ(events, (Events{"real", "scaled"}));
}

TEST(RuntimeTimerTest, RepeatingTimerFiresOncePerIntervalAndAtMostOncePerFrame) {
  ManualRuntime m;
  int calls = 0;
  TimerId id = m.runtime.Every(0.1, [&] { ++calls; });
  m.runtime.Advance(1.0);
  EXPECT_EQ(calls, 10);
  m.clock->Advance(5.0);  // a stall does not replay fifty missed calls
  m.runtime.Frame();
  // The stall spans fifty intervals but is seen by one frame, so the count rises by one, from 10
  // to 11.
  EXPECT_EQ(calls, 11);
  m.runtime.CancelTimer(id);
  m.runtime.Advance(1.0);
  EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace torv::runtime
