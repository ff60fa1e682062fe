#pragma once
// Where the runtime gets its time from: a monotonic real-time source, plus a "game time"
// that runs at an adjustable scale. Tests drive a ManualClock so timing is deterministic.

#include <chrono>

namespace torv::runtime {

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic real seconds since an arbitrary origin; never goes backwards.
  virtual double RealTime() const = 0;

  // Scaled seconds: advances at TimeScale() times the real rate. Changing the scale does not
  // make the scaled time jump, it only changes how fast it runs from now on.
  double Time() const;
  double TimeScale() const { return mScale; }
  void SetTimeScale(double scale);

 private:
  double mScaledAnchor = 0.0;
  double mRealAnchor = 0.0;
  double mScale = 1.0;
};

class SystemClock final : public Clock {
 public:
  SystemClock();
  double RealTime() const override;

 private:
  std::chrono::steady_clock::time_point mOrigin;
};

// Time moves only when a test says so.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0.0) : mNow(start) {}
  double RealTime() const override { return mNow; }
  void Advance(double seconds);
  // Moves to an absolute time; a time before the current one is ignored (the clock is monotonic).
  void Set(double seconds);

 private:
  double mNow;
};

}  // namespace torv::runtime
