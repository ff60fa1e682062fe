/*
 * Checks the two times a clock keeps: real time, and scaled time that grows by each advance
 * multiplied by the current scale. Whole microseconds underlie both the exact sums and the
 * conversion from seconds.
 */
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torv::runtime {
namespace {

TEST(ClockTest, ScaledTimeFollowsScaleWithoutJumping) {
  ManualClock clock(5.0);
  clock.Advance(2.0);
  EXPECT_DOUBLE_EQ(clock.RealTime(), 7.0);
  EXPECT_DOUBLE_EQ(clock.Time(), 7.0);

  clock.SetTimeScale(0.5);
  EXPECT_DOUBLE_EQ(clock.Time(), 7.0);  // changing the scale does not move the time
  // Two real seconds at scale 0.5 add one scaled second: 7 + 2 * 0.5 = 8.
  clock.Advance(2.0);
  EXPECT_DOUBLE_EQ(clock.Time(), 8.0);
  EXPECT_DOUBLE_EQ(clock.RealTime(), 9.0);

  clock.SetTimeScale(0.0);
  clock.Advance(3.0);
  EXPECT_DOUBLE_EQ(clock.Time(), 8.0);

  clock.SetTimeScale(-1.0);  // no running backwards
  clock.Advance(1.0);
  EXPECT_DOUBLE_EQ(clock.Time(), 8.0);
}

TEST(ClockTest, ManualClockIsMonotonic) {
  ManualClock clock;
  clock.Set(3.0);
  clock.Set(1.0);
  clock.Advance(-2.0);
  EXPECT_DOUBLE_EQ(clock.RealTime(), 3.0);
}

TEST(ClockTest, ShortAdvancesAddUpToTheMicrosecond) {
  ManualClock clock;
  // A step is 33333.33 µs. Dropping the fraction each time would give 999,990 after thirty steps,
  // so the clock has to carry it over.
  for (int i = 0; i < 30; ++i) clock.Advance(1.0 / 30.0);
  EXPECT_EQ(clock.RealMicros(), 1'000'000);
  for (int i = 0; i < 30'000; ++i) clock.Advance(1.0 / 30.0);
  EXPECT_EQ(clock.RealMicros(), 1'001'000'000);
  for (int i = 0; i < 10; ++i) clock.Advance(1e-7);  // each below a microsecond
  EXPECT_EQ(clock.RealMicros(), 1'001'000'001);
}

TEST(ClockTest, SecondsBecomeWholeMicroseconds) {
  EXPECT_EQ(ToMicros(0.0000014), 1);
  // Rounds to the nearest: -1.6 µs becomes -2, where cutting off the fraction would give -1.
  EXPECT_EQ(ToMicros(-0.0000016), -2);
  EXPECT_EQ(ToMicros(1.0 / 3.0), 333'333);
  EXPECT_EQ(ToMicros(std::nan("")), 0);
  // Without a bound, a deadline "now + forever" would overflow into the past.
  const Micros forever = ToMicros(std::numeric_limits<double>::infinity());
  EXPECT_GT(forever, 0);
  // Holds only if the bound is at most half the range of Micros, which leaves room to add a
  // deadline to a time.
  EXPECT_GT(forever + forever, forever);
  EXPECT_EQ(ToMicros(-std::numeric_limits<double>::infinity()), -forever);
}

TEST(ClockTest, SystemClockDoesNotGoBackwards) {
  SystemClock clock;
  double a = clock.RealTime();
  double b = clock.RealTime();
  EXPECT_GE(a, 0.0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace torv::runtime
