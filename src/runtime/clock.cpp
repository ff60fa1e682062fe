#include "runtime/clock.h"

namespace torv::runtime {

double Clock::Time() const { return mScaledAnchor + (RealTime() - mRealAnchor) * mScale; }

void Clock::SetTimeScale(double scale) {
  if (scale < 0.0) scale = 0.0;
  mScaledAnchor = Time();
  mRealAnchor = RealTime();
  mScale = scale;
}

SystemClock::SystemClock() : mOrigin(std::chrono::steady_clock::now()) {}

double SystemClock::RealTime() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - mOrigin).count();
}

void ManualClock::Advance(double seconds) {
  if (seconds > 0.0) mNow += seconds;
}

void ManualClock::Set(double seconds) {
  if (seconds > mNow) mNow = seconds;
}

}  // namespace torv::runtime
