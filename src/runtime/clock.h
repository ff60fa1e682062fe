#pragma once
// Where the runtime gets its time from: a monotonic real-time source, plus a "game time"
// that runs at an adjustable scale. Tests drive a ManualClock so timing is deterministic.
//
// Inside, time is whole microseconds: deadlines compare exactly and a thousand frames of
// 1/30 s add up to 33.333333 s, not to something a rounding error away from it. Seconds as
// doubles are only what callers hand in and read out.

#include <chrono>
#include <cstdint>

namespace torv::runtime {

using Micros = std::int64_t;

// Seconds as whole microseconds, rounded to the nearest. Not-a-number counts as zero and
// anything beyond a few thousand years stays at that bound, so sums of times cannot overflow.
Micros ToMicros(double seconds);
inline double ToSeconds(Micros micros) { return static_cast<double>(micros) / 1e6; }

class Runtime;

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic real microseconds since an arbitrary origin; never goes backwards.
  virtual Micros RealMicros() const = 0;
  double RealTime() const { return ToSeconds(RealMicros()); }

  // Scaled time: advances at TimeScale() times the real rate. Changing the scale does not
  // make the scaled time jump, it only changes how fast it runs from now on.
  Micros TimeMicros() const;
  double Time() const { return ToSeconds(TimeMicros()); }
  double TimeScale() const { return mScale; }
  void SetTimeScale(double scale);

 private:
  Micros mScaledAnchor = 0;
  Micros mRealAnchor = 0;
  double mScale = 1.0;
};

class SystemClock final : public Clock {
 public:
  SystemClock();
  Micros RealMicros() const override;

 private:
  std::chrono::steady_clock::time_point mOrigin;
};

// Time moves only when a test says so.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0.0) : mNow(ToMicros(start)) {}
  Micros RealMicros() const override { return mNow; }

  // Moves on by this many seconds (nothing for zero or less). What is left below a
  // microsecond is carried into the next call, so thirty advances of 1/30 s end exactly one
  // second later.
  void Advance(double seconds);
  void AdvanceMicros(Micros micros);
  // Moves to an absolute time; a time before the current one is ignored (the clock is monotonic).
  void Set(double seconds);

 private:
  friend class Runtime;
  // The whole microseconds an advance of this many seconds moves, taking and leaving the carry.
  Micros Span(double seconds);
  // Runtime::Advance steps through a span frame by frame; the carry stays as Span left it.
  void SetMicros(Micros micros);

  Micros mNow;
  double mCarry = 0.0;  // in microseconds, within half of one either way
};

}  // namespace torv::runtime
