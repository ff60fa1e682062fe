// Timers across frames that come late: each case makes one timer at time 0, runs frames at
// the given real times (a long gap is a stall) and lists when the callback ran.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::runtime {
namespace {

using testing::ManualRuntime;
using Calls = std::vector<std::string>;

// What the timer's callback does besides noting the time.
enum class Inside {
  Nothing,
  AddsATimer,          // on its first call: After(0) noting "added"
  CancelsItself,       // on its second call
  CancelsTheNextOne,   // a second timer, made right after it with the same time, never runs
};

struct TimerCase {
  const char* name;
  bool repeat;
  double seconds;  // delay or interval
  bool scaled;
  double timeScale;
  Inside inside;
  std::vector<double> frames;  // real times
  Calls calls;                 // real times of the calls
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

std::string Stamp(const Runtime& rt, const char* what = "") {
  char text[48];
  std::snprintf(text, sizeof text, "%s%.3f", what, rt.RealTime());
  return text;
}

class TimerTableTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTableTest, CallsLandWhereTheRuleSays) {
  const TimerCase& c = GetParam();
  ManualRuntime m;
  Runtime& rt = m.runtime;
  m.clock->SetTimeScale(c.timeScale);
  Calls calls;
  int count = 0;
  TimerId id = 0;
  TimerId next = 0;
  auto callback = [&] {
    calls.push_back(Stamp(rt));
    ++count;
    if (c.inside == Inside::AddsATimer && count == 1) rt.After(0.0, [&] { calls.push_back(Stamp(rt, "added ")); });
    if (c.inside == Inside::CancelsItself && count == 2) rt.CancelTimer(id);
    if (c.inside == Inside::CancelsTheNextOne) rt.CancelTimer(next);
  };
  id = c.repeat ? rt.Every(c.seconds, callback, c.scaled) : rt.After(c.seconds, callback, c.scaled);
  if (c.inside == Inside::CancelsTheNextOne)
    next = rt.After(c.seconds, [&] { calls.push_back(Stamp(rt, "next ")); }, c.scaled);

  for (double at : c.frames) {
    m.clock->Set(at);
    rt.Frame();
  }
  EXPECT_EQ(calls, c.calls);
}

const TimerCase kTimerCases[] = {
    {"OneShotOnItsDueTime", false, 1.0, false, 1.0, Inside::Nothing, {0.5, 1.0, 1.5, 2.0}, {"1.000"}},
    {"OneShotLateAfterAStall", false, 1.0, false, 1.0, Inside::Nothing, {0.5, 6.1, 7.0}, {"6.100"}},
    {"RepeatingOnTime", true, 1.0, false, 1.0, Inside::Nothing, {0.5, 1.0, 1.5, 2.0, 2.5, 3.0},
     {"1.000", "2.000", "3.000"}},
    // A frame a little after the due time still counts the interval from the due time.
    {"StallShorterThanTheInterval", true, 1.0, false, 1.0, Inside::Nothing, {1.0, 2.7, 3.0, 3.9, 4.0},
     {"1.000", "2.700", "3.000", "4.000"}},
    {"StallEndingExactlyOnALaterInterval", true, 1.0, false, 1.0, Inside::Nothing, {1.0, 3.0, 3.5, 4.0},
     {"1.000", "3.000", "4.000"}},
    // The stall of several intervals that used to run the timer at 6.100 and again at 6.133.
    {"StallOfSeveralIntervals", true, 1.0, false, 1.0, Inside::Nothing, {1.0, 6.1, 6.133, 6.9, 7.0},
     {"1.000", "6.100", "7.000"}},
    {"ZeroIntervalRunsOnceAFrame", true, 0.0, false, 1.0, Inside::Nothing, {0.1, 0.1, 5.0},
     {"0.100", "0.100", "5.000"}},
    // Half speed: one scaled second is two real ones; a stall to 13.1 (6.55 scaled) costs the
    // calls it swallowed and keeps the next at 7 scaled, 14 real.
    {"ScaledAtHalfSpeedAcrossAStall", true, 1.0, true, 0.5, Inside::Nothing, {2.0, 3.0, 13.1, 13.2, 14.0},
     {"2.000", "13.100", "14.000"}},
    {"RealTimeWhileGameTimeStandsStill", true, 1.0, false, 0.0, Inside::Nothing, {1.0, 2.0, 9.5, 10.0},
     {"1.000", "2.000", "9.500", "10.000"}},
    {"ScaledWhileGameTimeStandsStill", false, 1.0, true, 0.0, Inside::Nothing, {1.0, 100.0}, {}},
    {"ATimerAddedInsideRunsInALaterFrame", true, 1.0, false, 1.0, Inside::AddsATimer, {1.0, 1.5, 2.0},
     {"1.000", "added 1.500", "2.000"}},
    {"CancelledFromItsOwnCallback", true, 1.0, false, 1.0, Inside::CancelsItself, {1.0, 2.0, 3.0, 9.0},
     {"1.000", "2.000"}},
    {"CancellingOneDueInTheSameFrame", false, 1.0, false, 1.0, Inside::CancelsTheNextOne, {1.0, 2.0}, {"1.000"}},
};

INSTANTIATE_TEST_SUITE_P(Stalls, TimerTableTest, ::testing::ValuesIn(kTimerCases),
                         [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(TimerFrameTest, ASecondOfShortAdvancesReachesASecondTimerOnTheThirtiethFrame) {
  // Screens step the runtime one 1/30 s frame at a time; the steps must add up exactly.
  ManualRuntime m;
  int calls = 0;
  m.runtime.Every(1.0, [&] { ++calls; });
  for (int frame = 1; frame <= 29; ++frame) m.runtime.Advance(Runtime::kAdvanceStep);
  EXPECT_EQ(calls, 0);
  m.runtime.Advance(Runtime::kAdvanceStep);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m.runtime.FrameCount(), 30u);  // one frame per step, none of a microsecond between
  for (int frame = 0; frame < 3000 - 30; ++frame) m.runtime.Advance(Runtime::kAdvanceStep);
  EXPECT_EQ(m.runtime.RealTime(), 100.0);
  EXPECT_EQ(m.runtime.FrameCount(), 3000u);
  EXPECT_EQ(calls, 100);
}

}  // namespace
}  // namespace torv::runtime
