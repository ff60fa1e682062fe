/*
 * Turns real time into scaled game time and steps the manual clock. Scaled time runs in a straight
 * line from two anchors, which SetTimeScale moves to the present before changing the slope.
 */
#include "runtime/clock.h"

#include <cmath>

namespace torv::runtime {
namespace {
// About 3,000 years; far enough for any deadline, and sums of two stay inside an int64.
constexpr double kMaxMicros = 1e17;
}  // namespace

Micros ToMicros(double seconds) {
  const double micros = seconds * 1e6;
  if (std::isnan(micros)) return 0;
  if (micros >= kMaxMicros) return static_cast<Micros>(kMaxMicros);
  if (micros <= -kMaxMicros) return -static_cast<Micros>(kMaxMicros);
  return std::llround(micros);
}

Micros Clock::TimeMicros() const {
  const Micros real = RealMicros() - mRealAnchor;
  if (mScale == 1.0) return mScaledAnchor + real;
  return mScaledAnchor + std::llround(static_cast<double>(real) * mScale);
}

void Clock::SetTimeScale(double scale) {
  // Written as a negation so that not-a-number also becomes 0.
  if (!(scale >= 0.0)) scale = 0.0;
  // Must come first, as it reads the old anchors and scale: going from 1 to 0.5 at 10 s keeps 10
  // s.
  mScaledAnchor = TimeMicros();
  mRealAnchor = RealMicros();
  mScale = scale;
}

SystemClock::SystemClock() : mOrigin(std::chrono::steady_clock::now()) {}

Micros SystemClock::RealMicros() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - mOrigin).count();
}

Micros ManualClock::Span(double seconds) {
  if (!(seconds > 0.0)) return 0;
  const Micros whole = ToMicros(seconds);
  if (whole >= static_cast<Micros>(kMaxMicros)) return whole;
  // Three advances of 1/30 s move 33333, 33334 and 33333, carrying 0.33, -0.33 and 0, which makes
  // exactly 100000.
  const double exact = seconds * 1e6 + mCarry;
  const Micros span = std::llround(exact);
  mCarry = exact - static_cast<double>(span);
  return span;
}

void ManualClock::Advance(double seconds) { AdvanceMicros(Span(seconds)); }

void ManualClock::AdvanceMicros(Micros micros) {
  if (micros > 0) mNow += micros;
}

void ManualClock::Set(double seconds) {
  const Micros to = ToMicros(seconds);
  if (to <= mNow) return;
  mNow = to;
  // An absolute time leaves no fraction to carry over.
  mCarry = 0.0;
}

void ManualClock::SetMicros(Micros micros) {
  if (micros > mNow) mNow = micros;
}

}  // namespace torv::runtime
