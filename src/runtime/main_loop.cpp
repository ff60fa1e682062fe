#include "runtime/main_loop.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace torv::runtime {

MainLoop::MainLoop(Runtime& runtime) : mRuntime(runtime) {}

Micros MainLoop::FrameInterval() const {
  const int fps = mRuntime.TargetFrameRate() > 0 ? mRuntime.TargetFrameRate() : 30;
  return 1'000'000 / fps;
}

void MainLoop::InputArrived() {
  mRuntime.Wake();
  mFrameOwed = true;
}

Micros MainLoop::Service() {
  const Micros now = mRuntime.GetClock().RealMicros();
  // A nested event loop inside a frame (a keychain wait, a modal): nothing runs until the
  // frame is over, so look again a frame later.
  if (mRuntime.InFrame()) return now + FrameInterval();
  const bool postedWhileAsleep = mRuntime.Asleep() && mRuntime.HasPostedWork();
  if (mFrameOwed || postedWhileAsleep || now >= mPlannedAt) {
    mFrameOwed = false;
    mRuntime.Frame();
    mLastFrame = mRuntime.NowMicros();
    ++mFrames;
  } else if (mRuntime.HasPostedWork()) {
    mRuntime.RunPostedWork();
  }
  mPlannedAt = Plan();
  return mPlannedAt;
}

Micros MainLoop::Plan() {
  const Micros due = mRuntime.NextFrameDue();
  const bool busy = (mDemand && mDemand()) || due <= mRuntime.NowMicros();
  mSleeping = !busy;
  if (busy) return mLastFrame + FrameInterval();
  // Between here and the due time nothing asks for frames: main-thread work made meanwhile
  // must read the clock, not the last frame's time.
  mRuntime.Sleep();
  return due;
}

}  // namespace torv::runtime
