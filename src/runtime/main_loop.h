#pragma once
// When the main thread runs the runtime. Frames run at the target rate while something needs
// them; otherwise none run until the next due timer or timed wait, work posted from another
// thread, or input. Posted work runs as soon as the main thread is free: in a frame of its
// own when the loop was asleep (so it sees the time it runs at), between frames when frames
// are running anyway. The host (the shell's frame driver, a test) calls Service() when the
// time it returned has come or when the runtime's wake handler fires, and waits otherwise.

#include <cstdint>
#include <functional>

#include "runtime/clock.h"

namespace torv::runtime {

class Runtime;

class MainLoop {
 public:
  explicit MainLoop(Runtime& runtime);

  // Runs what is due at the clock's time: a frame, or posted work between frames. Returns the
  // real time (the runtime clock's microseconds) to be called again at, Runtime::kNever
  // when only the wake handler or input can make anything due. A time not after now means
  // at once.
  Micros Service();
  // Input reached the app: the runtime takes the time as now at once (so what a handler
  // starts starts from now), and the next Service runs a frame.
  void InputArrived();
  // Something outside the runtime keeps frames running while this says so (transfers the
  // host moves once a frame, a walk that looks at every frame).
  void SetFrameDemand(std::function<bool()> demand) { mDemand = std::move(demand); }

  Micros FrameInterval() const;
  std::uint64_t Frames() const { return mFrames; }
  bool Sleeping() const { return mSleeping; }

 private:
  Micros Plan();

  Runtime& mRuntime;
  std::function<bool()> mDemand;
  Micros mLastFrame = 0;
  Micros mPlannedAt = 0;
  bool mFrameOwed = true;  // the first service runs a frame
  bool mSleeping = false;
  std::uint64_t mFrames = 0;
};

}  // namespace torv::runtime
