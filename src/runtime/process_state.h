#pragma once
// State that lives as long as the process but belongs to one run of the app: singleton
// instances, services and switches a run installs, caches of what it loaded. Whoever keeps
// such state registers once (on first use, or when its file is loaded) how to put it back to
// the start of a run. Reset() then gives a fresh world in one call: a test does so before and
// after each case, and no list anywhere has to name every holder. The app itself never resets.

#include <functional>

namespace torv::runtime {

class ProcessState {
 public:
  static void OnReset(std::function<void()> reset);
  // Runs every registered reset, the latest registered first, and puts the log switches back
  // on (logging on, the light skin).
  static void Reset();
};

}  // namespace torv::runtime
