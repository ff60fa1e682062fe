#pragma once
// The app's object graph for one run, owned in one place. Everything a run keeps outside its
// scene objects (the account, check-in, connection and local-cache services, the root
// manager's managers, the singletons' instances, the picture caches, the view directory, the
// installed platform services and hooks, the clock's override, the quit action) is made on
// first use into the run this root owns, and goes when the root goes: its destructor is the
// one reset, ending every value the latest made first. A test's fresh world is a fresh root;
// the shell makes one for the app's lifetime.
//
// Make it before the runtime and end the runtime first: scene objects still refer to what the
// run holds while they are destroyed.

#include "runtime/run_state.h"

namespace torv::ui {

class AppRoot {
 public:
  AppRoot() = default;
  ~AppRoot() = default;
  AppRoot(const AppRoot&) = delete;
  AppRoot& operator=(const AppRoot&) = delete;

  runtime::RunState& Run() { return mRun.Run(); }

 private:
  runtime::RunScope mRun;
};

}  // namespace torv::ui
