// Date-time texts as servers send them, and the local clock's zone arithmetic under a fixed
// offset, so nothing here depends on the zone of the machine running it.

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "support/app_world.h"

namespace {

using namespace std::chrono;
using torv::domain::CivilTime;
using torv::domain::LocalClock;

class LocalClockTest : public ::testing::Test {
 protected:
  torv::runtime::RunScope run;  // the clock's override is the run's
  static torv::domain::WallTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return sys_days{year{y} / mo / d} + hours(h) + minutes(mi) + seconds(s);
  }
};

TEST_F(LocalClockTest, ReadsTheFormsServersSendAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool ok;
    CivilTime time;
    // Zero cannot mark a missing offset, because a text ending in Z has an offset of exactly zero.
    int offsetMinutes;  // -9999: the text has none
  };
  // Accepted texts may have outer blanks, single-digit months and days, no seconds or no time at
  // all, and a fraction of a second is dropped. An offset of -0330 is -(3 * 60 + 30) = -210
  // minutes. Rejected ones include days the calendar lacks, such as 29 February 2019, hour 24,
  // mixed date separators and a two-digit year.
  const Case cases[] = {
      {"2019-05-01 12:00:00", true, {2019, 5, 1, 12, 0, 0}, -9999},
      {"2019/05/01 12:00:00", true, {2019, 5, 1, 12, 0, 0}, -9999},
      {"  2019-5-1 7:05 \n", true, {2019, 5, 1, 7, 5, 0}, -9999},
      {"2019-05-01T12:00:00.250Z", true, {2019, 5, 1, 12, 0, 0}, 0},
      {"2019-05-01T12:00:00+09:00", true, {2019, 5, 1, 12, 0, 0}, 540},
      {"2019-05-01T12:00:00-0330", true, {2019, 5, 1, 12, 0, 0}, -210},
      {"2019-05-01", true, {2019, 5, 1, 0, 0, 0}, -9999},
      {"2020-02-29 23:59:59", true, {2020, 2, 29, 23, 59, 59}, -9999},
      {"", false, {}, 0},
      {"   ", false, {}, 0},
      {"tomorrow", false, {}, 0},
      {"2019-02-29 10:00:00", false, {}, 0},
      {"2019-04-31", false, {}, 0},
      {"2019-13-01", false, {}, 0},
      {"2019-05-01 24:00:00", false, {}, 0},
      {"2019-05-01 12:60", false, {}, 0},
      {"2019-05-01 12:00:00 junk", false, {}, 0},
      {"2019-05/01", false, {}, 0},
      {"19-05-01", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = torv::domain::ParseDateTimeText(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok);
    // A rejected text leaves the optional empty, so the checks below must not read it.
    if (!c.ok) continue;
    EXPECT_EQ(parsed->time, c.time);
    if (c.offsetMinutes == -9999) {
      EXPECT_FALSE(parsed->offset);
    } else {
      ASSERT_TRUE(parsed->offset);
      EXPECT_EQ(*parsed->offset, minutes(c.offsetMinutes));
    }
  }
}

TEST_F(LocalClockTest, ATextWithoutOffsetIsLocalOrUniversalAsAsked) {
  // At nine hours ahead, 21:00 local is 12:00 UTC, so the four texts below all name the same
  // instant.
  LocalClock::SetUtcOffset(hours(9));
  EXPECT_EQ(torv::domain::ParseLocalDateTimeText("2019-05-01 21:00:00"), Utc(2019, 5, 1, 12));
  EXPECT_EQ(torv::domain::ParseUniversalDateTimeText("2019-05-01 12:00:00"), Utc(2019, 5, 1, 12));
  // A text's own offset wins either way.
  EXPECT_EQ(torv::domain::ParseLocalDateTimeText("2019-05-01T12:00:00Z"), Utc(2019, 5, 1, 12));
  EXPECT_EQ(torv::domain::ParseUniversalDateTimeText("2019-05-01T21:00:00+09:00"), Utc(2019, 5, 1, 12));
  // 20:00 + 9 h passes midnight, so day, month and year all have to carry over.
  EXPECT_EQ(LocalClock::ToLocal(Utc(2019, 12, 31, 20)), (CivilTime{2020, 1, 1, 5, 0, 0}));
}

TEST_F(LocalClockTest, TodayStartsAtLocalMidnight) {
  LocalClock::SetUtcOffset(hours(-5));
  LocalClock::Set(Utc(2026, 3, 1, 3, 30));  // 22:30 on 28 February there
  // Local midnight of 28 February is 05:00 UTC on that day. Taking the day from the UTC date would
  // give 1 March instead.
  EXPECT_EQ(LocalClock::StartOfToday(), Utc(2026, 2, 28, 5));
}

}  // namespace
