#include "runtime/clock.h"

#include <gtest/gtest.h>

namespace torv::runtime {
namespace {

TEST(ClockTest, ScaledTimeFollowsScaleWithoutJumping) {
  ManualClock clock(5.0);
  clock.Advance(2.0);
  EXPECT_DOUBLE_EQ(clock.RealTime(), 7.0);
  EXPECT_DOUBLE_EQ(clock.Time(), 7.0);

  clock.SetTimeScale(0.5);
  EXPECT_DOUBLE_EQ(clock.Time(), 7.0);  // changing the scale does not move the time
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

TEST(ClockTest, SystemClockDoesNotGoBackwards) {
  SystemClock clock;
  double a = clock.RealTime();
  double b = clock.RealTime();
  EXPECT_GE(a, 0.0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace torv::runtime
