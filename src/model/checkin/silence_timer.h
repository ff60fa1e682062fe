#pragma once
// A one-shot timer on the app's clock that a device restarts each time it is seen again.
// It runs out on the main thread's frame loop; stopping it (or destroying it) means it never
// fires. Main thread only.

#include <functional>

#include "runtime/runtime.h"

class SilenceTimer {
 public:
  SilenceTimer() = default;
  ~SilenceTimer() { Stop(); }
  SilenceTimer(const SilenceTimer&) = delete;
  SilenceTimer& operator=(const SilenceTimer&) = delete;

  void Start(double seconds, std::function<void()> onElapsed) {
    Stop();
    mRuntime = torv::runtime::Runtime::Current();
    if (!mRuntime) return;
    mTimer = mRuntime->After(seconds, [this, onElapsed = std::move(onElapsed)] {
      mTimer = 0;
      if (onElapsed) onElapsed();
    });
  }
  void Stop() {
    // A runtime that has gone took its timers with it.
    if (mTimer != 0 && mRuntime && mRuntime == torv::runtime::Runtime::Current()) mRuntime->CancelTimer(mTimer);
    mTimer = 0;
    mRuntime = nullptr;
  }
  bool IsRunning() const { return mTimer != 0; }

 private:
  torv::runtime::Runtime* mRuntime = nullptr;
  torv::runtime::TimerId mTimer = 0;
};
