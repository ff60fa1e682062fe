/*
 * Checks coroutines that are owned by a scene object or component and resumed by the runtime.
 * StartSequence runs the body at once up to its first wait, and later calls to Frame or Advance
 * carry it on. The bodies log to the fixture's list, some with the frame number or the real time,
 * and Marker logs when a coroutine's frame is freed. The later tests cover how stopping,
 * destroying the owner or throwing ends a sequence.
 */
#include "runtime/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "support/log_capture.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::runtime {
namespace {

using testing::ManualRuntime;
using Events = std::vector<std::string>;

class SequenceTest : public ::testing::Test {
 protected:
  // Declared first so that it outlives the runtime: a sequence freed during tear-down may still
  // write to it.
  Events events;
  ManualRuntime m;
  Runtime& rt = m.runtime;
  // Needs rt to be bound already, so the order of these members matters.
  SceneObject& owner = rt.CreateObject("owner");
};

// Reference parameters are kept as references in the coroutine's frame, so what they refer to must
// live as long as the sequence does.
Sequence Timed(Events& events, Runtime& rt) {
  events.push_back("begin");
  co_await WaitSeconds(1.0);
  // Adding 0.5 before the cast rounds to whole tenths of a second: 2.0 s gives 20.5 and is cut to
  // 20.
  events.push_back("scaled " + std::to_string(static_cast<int>(rt.RealTime() * 10 + 0.5)));
  co_await WaitRealtime(1.0);
  events.push_back("real " + std::to_string(static_cast<int>(rt.RealTime() * 10 + 0.5)));
}

TEST_F(SequenceTest, RunsToTheFirstWaitAtOnceThenOnScaledAndRealTime) {
  m.clock->SetTimeScale(0.5);
  SequenceId id = owner.StartSequence(Timed(events, rt));
  EXPECT_EQ(events, (Events{"begin"}));
  EXPECT_TRUE(rt.IsRunning(id));
  rt.Advance(1.9);
  EXPECT_EQ(events, (Events{"begin"}));
  // Brings real time to 2.1 s, yet the body logs 20. Advance therefore moves in smaller steps and
  // resumes the wait near 2.0 s, not at the end of the call. The real-time wait then ends near 3.0
  // s, within the 3.1 s reached below.
  rt.Advance(0.2);  // 1 s of scaled time at half speed takes 2 s
  rt.Advance(1.0);
  EXPECT_EQ(events, (Events{"begin", "scaled 20", "real 30"}));
  EXPECT_FALSE(rt.IsRunning(id));
}

Sequence Frames(Events& events, Runtime& rt) {
  co_await NextFrame();
  events.push_back("next " + std::to_string(rt.FrameCount()));
  // Resumes later in the same frame, so the frame number stays 2; the NextFrame after it moves on
  // to 3.
  co_await EndOfFrame();
  events.push_back("eof " + std::to_string(rt.FrameCount()));
  co_await NextFrame();
  events.push_back("next " + std::to_string(rt.FrameCount()));
}

TEST_F(SequenceTest, FrameWaits) {
  rt.Frame();  // frame 1
  owner.StartSequence(Frames(events, rt));
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(events, (Events{"next 2", "eof 2", "next 3"}));
}

TEST_F(SequenceTest, WaitSecondsZeroStillWaitsAFrame) {
  struct Starter : Component {
    Events* events;
    void Update() override {
      if (started) return;
      started = true;
      // The lambda captures nothing and takes all it needs as parameters. Parameters are stored in
      // the coroutine's frame, but captures live in the lambda object, which is gone before the
      // sequence resumes.
      StartSequence([](Events& e, Runtime& r) -> Sequence {
        co_await WaitSeconds(0);
        e.push_back("resumed " + std::to_string(r.FrameCount()));
      }(*events, GetRuntime()));
    }
    bool started = false;
  };
  owner.AddComponent<Starter>().events = &events;
  // The sequence starts inside this frame's Update. A wait of zero must not let it resume in the
  // same frame.
  rt.Frame();
  EXPECT_TRUE(events.empty());
  rt.Frame();
  EXPECT_EQ(events, (Events{"resumed 2"}));
}

TEST_F(SequenceTest, WaitUntilChecksEachFrame) {
  bool ready = false;
  int checks = 0;
  owner.StartSequence([](Events& e, bool& r, int& c) -> Sequence {
    co_await WaitUntil([&] {
      ++c;
      return r;
    });
    e.push_back("ready");
  }(events, ready, checks));
  EXPECT_EQ(checks, 0);  // not in the frame it was asked for
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(checks, 2);
  ready = true;
  rt.Frame();
  EXPECT_EQ(events, (Events{"ready"}));
  rt.Frame();
  // Two failed checks and one that succeeded. Once the wait is over, the condition is not
  // evaluated again.
  EXPECT_EQ(checks, 3);
}

Sequence Inner(Events& events) {
  events.push_back("inner begin");
  co_await NextFrame();
  events.push_back("inner end");
}

Sequence Outer(Events& events) {
  events.push_back("outer begin");
  // The inner body starts right here without waiting for a frame, and when it ends the outer one
  // goes on in the same frame.
  co_await Inner(events);
  events.push_back("outer end");
}

TEST_F(SequenceTest, AwaitingASequenceRunsItToItsEnd) {
  owner.StartSequence(Outer(events));
  EXPECT_EQ(events, (Events{"outer begin", "inner begin"}));
  rt.Frame();
  EXPECT_EQ(events, (Events{"outer begin", "inner begin", "inner end", "outer end"}));
}

// A local whose destructor shows that the frame was freed.
struct Marker {
  Events* events;
  ~Marker() { events->push_back("freed"); }
};

// Suspends inside Inner with the marker alive, so "freed" without "after" means that the frame was
// destroyed while still waiting.
Sequence Guarded(Events& events) {
  Marker marker{&events};
  co_await Inner(events);
  events.push_back("after");
}

TEST_F(SequenceTest, DestroyedOwnerNeverResumesAndItsFrameIsFreed) {
  struct Holder : Component {};
  auto& holder = owner.AddComponent<Holder>();
  // One sequence is owned by a component and the other directly by an object, so both kinds of
  // owner are covered.
  holder.StartSequence(Guarded(events));
  SceneObject& other = rt.CreateObject("other");
  other.StartSequence(Guarded(events));
  events.clear();

  rt.Destroy(owner);
  rt.Destroy(other);
  rt.Frame();  // both would resume now, but their owners are on the way out
  EXPECT_EQ(events, (Events{"freed", "freed"}));
}

TEST_F(SequenceTest, StoppingOneOrAll) {
  SequenceId a = owner.StartSequence(Guarded(events));
  owner.StartSequence(Guarded(events));
  SceneObject& other = rt.CreateObject("other");
  other.StartSequence(Inner(events));
  events.clear();

  owner.StopSequence(a);
  // Stopping frees the suspended frame at once, without waiting for the next Frame call.
  EXPECT_EQ(events, (Events{"freed"}));
  owner.StopAllSequences();
  EXPECT_EQ(events, (Events{"freed", "freed"}));
  rt.Frame();
  // Only the sequence on the other object resumes; StopAllSequences is limited to its own owner.
  EXPECT_EQ(events, (Events{"freed", "freed", "inner end"}));
}

TEST_F(SequenceTest, ASequenceMayStopItself) {
  SequenceId self = 0;
  // The id is passed by reference because it is not known until StartSequence returns. The first
  // wait makes sure it has been assigned before the body reads it.
  self = owner.StartSequence([](Events& e, SceneObject& o, SequenceId& id) -> Sequence {
    Marker marker{&e};
    co_await NextFrame();
    // A running coroutine cannot be destroyed under its own feet, so it continues to its next wait
    // and is freed there.
    o.StopSequence(id);
    e.push_back("still running to the next wait");
    co_await NextFrame();
    e.push_back("never");
  }(events, owner, self));
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(events, (Events{"still running to the next wait", "freed"}));
}

TEST_F(SequenceTest, AnExceptionEndsOnlyThatSequence) {
  torv::test::LogCapture log;
  owner.StartSequence([]() -> Sequence {
    co_await NextFrame();
    throw std::runtime_error("sequence broke");
  }());
  owner.StartSequence(Inner(events));
  // Both sequences resume in this frame. The first one's exception is logged and does not keep the
  // second from finishing.
  rt.Frame();
  EXPECT_TRUE(log.Has(LogLevel::Error, "sequence broke"));
  EXPECT_EQ(events, (Events{"inner begin", "inner end"}));
}

Sequence Failing() {
  co_await NextFrame();
  throw std::runtime_error("inner broke");
}

TEST_F(SequenceTest, AnInnerSequencesErrorReachesTheAwaitingOne) {
  owner.StartSequence([](Events& e) -> Sequence {
    try {
      // The error is thrown a frame later, after a resume, and still arrives at this co_await, so
      // an ordinary try block catches it.
      co_await Failing();
    } catch (const std::exception& ex) {
      e.push_back(std::string("caught ") + ex.what());
    }
    // Placed after the handler because C++ does not allow co_await inside a catch block.
    co_await NextFrame();
    e.push_back("went on");
  }(events));
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(events, (Events{"caught inner broke", "went on"}));
}

TEST_F(SequenceTest, StartingOnAnObjectBeingDestroyedDoesNothing) {
  rt.Destroy(owner);
  // An id of 0 means that nothing was started. Calling Inner only creates the sequence, so not
  // even "inner begin" is logged.
  EXPECT_EQ(owner.StartSequence(Inner(events)), 0u);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace torv::runtime
