#pragma once
// A fresh app world for one test: everything a run of the app keeps for the whole process
// (singleton instances, the root manager and its managers, the connection service, platform
// services the test installs, the log switches, the published views) back at its start, and
// a runtime on a manual clock made current. Ending the world tears the runtime down first,
// while whatever the test installed still lives, and then resets the same things again, so
// nothing a case leaves behind reaches the next one.

#include <gtest/gtest.h>

#include <memory>

#include "runtime/clock.h"
#include "runtime/process_state.h"
#include "runtime/runtime.h"

namespace torv::test {

// Only the reset, on construction and destruction: for a fixture whose runtime is made by the
// code it tests (the shell). Declare it before that code's owner, so it goes after it.
class FreshProcessState {
 public:
  FreshProcessState() { runtime::ProcessState::Reset(); }
  ~FreshProcessState() { runtime::ProcessState::Reset(); }
  FreshProcessState(const FreshProcessState&) = delete;
  FreshProcessState& operator=(const FreshProcessState&) = delete;
};

class AppWorld {
 public:
  explicit AppWorld(double startSeconds = 0.0)
      : clock((runtime::ProcessState::Reset(), std::make_shared<runtime::ManualClock>(startSeconds))),
        mRuntime(std::make_unique<runtime::Runtime>(clock)),
        runtime(*mRuntime) {
    runtime::Runtime::SetCurrent(mRuntime.get());
  }
  ~AppWorld() { End(); }
  AppWorld(const AppWorld&) = delete;
  AppWorld& operator=(const AppWorld&) = delete;

  // Ends the world before its owner goes; `runtime` must not be used afterwards. Later calls
  // do nothing.
  void End() {
    if (!mRuntime) return;
    mRuntime.reset();  // no longer current once it is gone
    runtime::ProcessState::Reset();
  }
  bool Ended() const { return !mRuntime; }

  std::shared_ptr<runtime::ManualClock> clock;

 private:
  std::unique_ptr<runtime::Runtime> mRuntime;

 public:
  runtime::Runtime& runtime;
};

// A fixture whose world ends in TearDown, before the fixture's own members (a server, an HTTP
// client, the preferences it installed) are destroyed. A fixture with its own TearDown ends
// the world there, at the point where the runtime must go.
class AppWorldTest : public ::testing::Test {
 protected:
  explicit AppWorldTest(double startSeconds = 0.0) : world(startSeconds) {}
  void TearDown() override { world.End(); }

  AppWorld world;
};

}  // namespace torv::test
