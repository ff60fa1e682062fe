#pragma once
// A fresh app world for one test: a run of its own (what the app's root owns for one run of
// the app: the singleton instances, the root manager and its managers, the services, the
// platform services the test installs, the published views) made current, the test phone
// back at its start, and a runtime on a manual clock made current. Ending the world tears the
// runtime down first, while whatever the test installed still lives, and then ends the run,
// so nothing a case leaves behind reaches the next one.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "runtime/clock.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"
#include "support/test_phone.h"

namespace torv::test {

// Only the run, for a fixture whose runtime is made by the code it tests (the shell). Declare
// it before that code's owner, so it goes after it.
class FreshRun {
 public:
  FreshRun() { Renew(); }
  ~FreshRun() {
    mRun.reset();
    ResetTestPhone();
  }
  FreshRun(const FreshRun&) = delete;
  FreshRun& operator=(const FreshRun&) = delete;

  // Ends the current run and starts a fresh one.
  void Renew() {
    mRun.reset();
    ResetTestPhone();
    mRun.emplace();
  }

 private:
  std::optional<runtime::RunScope> mRun;
};

class AppWorld {
 public:
  explicit AppWorld(double startSeconds = 0.0)
      : clock(std::make_shared<runtime::ManualClock>(startSeconds)),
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
    mRun.reset();
  }
  bool Ended() const { return !mRuntime; }

 private:
  std::optional<FreshRun> mRun{std::in_place};

 public:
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
