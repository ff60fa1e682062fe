#include "bridge/frame_driver.h"

#include <exception>

#include "base/log.h"
#include "runtime/runtime.h"

namespace torv::shell {

FrameDriver::FrameDriver(runtime::Runtime& runtime, QObject* parent) : QObject(parent), mRuntime(runtime) {
  mTimer.setTimerType(Qt::PreciseTimer);
  connect(&mTimer, &QTimer::timeout, this, &FrameDriver::Tick);
}

void FrameDriver::Start() {
  int fps = mRuntime.TargetFrameRate() > 0 ? mRuntime.TargetFrameRate() : 30;
  mTimer.start(1000 / fps);
}

void FrameDriver::Stop() { mTimer.stop(); }

void FrameDriver::Tick() {
  if (mInFrame) return;
  mInFrame = true;
  emit frameStarted();
  try {
    mRuntime.Frame();
    if (mAfterFrame) mAfterFrame();
  } catch (const std::exception& e) {
    // A fault in one frame's work must not take the whole app down with an unwinding Qt
    // event handler; it is logged and the next frame goes on.
    Log::e(std::string("frame failed: ") + e.what());
  }
  mInFrame = false;
  ++mFrames;
  emit frameDone();
  // The rate may have been changed by the core (the root manager sets it at start).
  int fps = mRuntime.TargetFrameRate() > 0 ? mRuntime.TargetFrameRate() : 30;
  if (mTimer.interval() != 1000 / fps) mTimer.setInterval(1000 / fps);
}

}  // namespace torv::shell
