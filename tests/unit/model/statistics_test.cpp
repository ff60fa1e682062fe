// Values the app derives from a player's statistics: window averages over the last 30 games,
// the mental rate, the award scale, the rating meter and the text forms numbers are shown in.

#include "model/playdata/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/playdata/play_data.h"

namespace {

using namespace torv::records;
using namespace torv::stats;

// Game `order` (1 the latest) scores order at 80% and 2 × order at 100%.
std::vector<GameScoreData> Games(int count) {
  std::vector<GameScoreData> games;
  // Game 3, for example, becomes {3, 3.0, 6.0}. The fixed ratio of two lets a test tell from the
  // result which of the two scores was averaged.
  for (int order = 1; order <= count; ++order) games.push_back({order, double(order), 2.0 * order});
  return games;
}

struct WindowCase {
  int played;
  float first, second, third;  // 80% averages of games 1-10, 11-20, 21-30
};

// Runs once for each play count in the list below, which covers counts on both sides of every
// window's edge.
class WindowAverageTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowAverageTest, DividesEachWindowByTheGamesPlayedInIt) {
  const WindowCase c = GetParam();
  // Zero-one and cricket get the same games in separate objects, so one set of expected averages
  // serves both.
  PlayData zeroOne;
  Game01Data game;
  game.scores = Games(c.played);
  zeroOne.Set01Game(game);
  PlayData cricket;
  GameCrData cr;
  cr.scores = Games(c.played);
  cricket.SetCrGame(cr);

  // These are the 80% averages. The 100% ones are exactly twice as large, because Games doubles
  // each score.
  const float expected[] = {c.first, c.second, c.third};
  const int starts[] = {1, 11, 21};
  for (int w = 0; w < 3; ++w) {
    SCOPED_TRACE(starts[w]);
    EXPECT_FLOAT_EQ(zeroOne.CalcZeroOneHistroyAverage(starts[w], false), expected[w]);
    EXPECT_FLOAT_EQ(zeroOne.CalcZeroOneHistroyAverage(starts[w], true), 2 * expected[w]);
    // The flag works the other way round here: true selects the 80% values for cricket but the
    // 100% values for zero-one.
    EXPECT_FLOAT_EQ(cricket.CalcCRHistroyAverage(starts[w], true), expected[w]);
    EXPECT_FLOAT_EQ(cricket.CalcCRHistroyAverage(starts[w], false), 2 * expected[w]);
  }
}

// The divisor is the number of games played inside the window, not its size: 3 games give (1 + 2 +
// 3) / 3 = 2, not 6 / 10. A window without games gives 0, with no division by zero.
INSTANTIATE_TEST_SUITE_P(PlayCounts, WindowAverageTest,
                         ::testing::Values(WindowCase{0, 0, 0, 0},
                                           WindowCase{1, 1, 0, 0},
                                           WindowCase{3, 2, 0, 0},
                                           WindowCase{10, 5.5f, 0, 0},   // strictly more than 10 for the second
                                           WindowCase{11, 5.5f, 11, 0},
                                           WindowCase{15, 5.5f, 13, 0},  // 11..15 over 5
                                           WindowCase{20, 5.5f, 15.5f, 0},
                                           WindowCase{25, 5.5f, 15.5f, 23},  // 21..25 over 5
                                           WindowCase{30, 5.5f, 15.5f, 25.5f}));

TEST(WindowAverage, TheWorkedExampleAndStartsOutsideTheWindows) {
  PlayData p;
  Game01Data game;
  game.scores = std::vector<GameScoreData>{{1, 60, 0}, {2, 70, 0}, {3, 80, 0}};
  p.Set01Game(game);
  // (60 + 70 + 80) / 3 = 70, taken from the 80% column.
  EXPECT_FLOAT_EQ(p.CalcZeroOneHistroyAverage(1, false), 70.f);
  EXPECT_EQ(p.CalcZeroOneHistroyAverage(11, false), 0.f);
  EXPECT_EQ(p.CalcZeroOneHistroyAverage(21, false), 0.f);
  // Only 1, 11 and 21 start a window. Another number returns 0 and is not moved to the nearest
  // window.
  for (int start : {0, 2, 10, 31, -1}) EXPECT_EQ(p.CalcZeroOneHistroyAverage(start, false), 0.f) << start;
}

TEST(WindowAverage, SlotsLeftFromALongerReplyStillCountInTheWindow) {
  PlayData p;
  Game01Data longer;
  longer.scores = Games(12);
  p.Set01Game(longer);
  Game01Data shorter;
  shorter.scores = std::vector<GameScoreData>{{1, 100, 0}, {2, 100, 0}};
  // The shorter reply overwrites the two slots it names and lowers the play count to 2, but clears
  // nothing else. The first window therefore sums 100 + 100 + 52 and divides by 2, giving 126.
  p.Set01Game(shorter);
  // Slots 0 and 1 are new, slots 2 to 9 still hold 3 to 10, and only two games count.
  EXPECT_FLOAT_EQ(p.CalcZeroOneHistroyAverage(1, false), (200.f + 52.f) / 2.f);
  // Slots 10 and 11 still hold the scores 11 and 12, but a count of 2 does not reach this window,
  // so they are ignored.
  EXPECT_EQ(p.CalcZeroOneHistroyAverage(11, false), 0.f);
}

TEST(WindowAverage, TheLatest30ValuesAreTheServersUnchanged) {
  PlayData p;
  p.ZeroOne80PPR = 23.456789;
  p.ZeroOne100PPD = 1.5;
  p.CR80MPR = 2.25;
  p.CR100MPR = 3.125;
  // An exact comparison: the value must pass through as a double, without rounding or a detour
  // through float.
  EXPECT_EQ(p.Average80PPRHistoryLatest30(), 23.456789);
  // This PPR getter reads the field named PPD.
  EXPECT_EQ(p.Average100PPRHistoryLatest30(), 1.5);
  EXPECT_EQ(p.Average80MPRHistoryLatest30(), 2.25);
  EXPECT_EQ(p.Average100MPRHistoryLatest30(), 3.125);
}

TEST(MentalRate, SuccessOverTriesInPercentAndZeroWithoutTries) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 12.5 successes over 50 tries give 12.5 / 50 × 100 = 25. Tries of zero or less, and a NaN on
  // either side, give 0, so neither infinity nor NaN reaches the caller.
  const struct {
    float success, tries, expected;
  } cases[] = {{12.5f, 50.f, 25.f}, {0.f, 0.f, 0.f}, {30.f, 0.f, 0.f}, {10.f, -5.f, 0.f},
               {nan, 50.f, 0.f},    {10.f, nan, 0.f}, {50.f, 50.f, 100.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.success << " / " << c.tries);
    ZeroOneAnalysis a;
    a.HatSuccess30Rate = c.success;
    a.HatTry30Rate = c.tries;
    a.HatSuccess5Rate = c.success;
    a.HatTry5Rate = c.tries;
    EXPECT_FLOAT_EQ(a.Mental30Rate(), c.expected);
    EXPECT_FLOAT_EQ(a.Mental5Rate(), c.expected);
  }
  // Each window reads its own pair.
  ZeroOneAnalysis mixed;
  mixed.HatSuccess30Rate = 10;
  mixed.HatTry30Rate = 40;
  mixed.HatSuccess5Rate = 1;
  // The 5-game window has no tries and gives 0, while the 30-game one gives 10 / 40 = 25%. A
  // getter reading the other's pair would fail here.
  mixed.HatTry5Rate = 0;
  EXPECT_FLOAT_EQ(mixed.Mental30Rate(), 25.f);
  EXPECT_EQ(mixed.Mental5Rate(), 0.f);
}

TEST(AwardScale, EachGroupScalesToItsLargestCountButNeverBelowTheFloor) {
  Award none;
  EXPECT_EQ(MaxAwardValue(none), 0);
  EXPECT_EQ(MaxHitAwardValue(none), 0);
  // With no awards the maximum is 0 but the scale is 1000, so a bar length divided by the scale
  // never divides by zero.
  EXPECT_EQ(AwardScale(MaxAwardValue(none)), 1000);
  EXPECT_EQ(AwardScale(MaxHitAwardValue(none)), 1000);

  Award award;
  award.SetValue(AwardType::HighTon, 1500);
  award.SetValue(AwardType::LowTon, 900);
  award.SetValue(AwardType::SBull, 700);
  award.SetValue(AwardType::FiveCount, 999);
  EXPECT_EQ(MaxAwardValue(award), 1500);
  EXPECT_EQ(AwardScale(MaxAwardValue(award)), 1500);
  // A big award count does not stretch the hit-award bars.
  EXPECT_EQ(MaxHitAwardValue(award), 999);
  // The largest hit count, 999, lies just below the floor and is raised to 1000, whereas 1500
  // above is used as it is.
  EXPECT_EQ(AwardScale(MaxHitAwardValue(award)), 1000);

  Award hits;
  hits.SetValue(AwardType::DBull, 4321);
  EXPECT_EQ(MaxHitAwardValue(hits), 4321);
  EXPECT_EQ(MaxAwardValue(hits), 0);

  for (int t = 1; t <= 14; ++t) {
    const auto type = static_cast<AwardType>(t);
    // Two unequal booleans mean that each type belongs to exactly one group: 1 to 7 to the awards
    // and 8 to 14 to the hit awards.
    EXPECT_NE(IsInAwardGroup(type), IsInHitAwardGroup(type)) << t;
    EXPECT_EQ(IsInAwardGroup(type), t <= 7) << t;
  }
}

TEST(RatingMeter, BandsByRankAndTheFillWithinThem) {
  // The rank picks the band, and the rating moves the fill inside it. For A at 12 the band starts
  // at rating 10 and fill 0.398, so the fill is 0.398 + (12 - 10) / 3.99 × 0.2, about 0.498. The
  // bands start at 0, 0.198, 0.398, 0.6 and 0.8, and an unranked player uses the lowest one.
  const struct {
    Rank rank;
    float rating;
    int band;
    float fill;
  } cases[] = {
      {Rank::A, 12.f, 2, 0.398f + 2.f / 3.99f * 0.2f},  // ≈ 0.498
      {Rank::SSS, 19.99f, 4, 1.0f},
      {Rank::SSS, 18.f, 4, 0.8f},
      {Rank::C, 0.f, 0, 0.f},
      {Rank::CC, 5.99f, 0, 0.2f},
      {Rank::NONE, 3.f, 0, 3.f / 5.99f * 0.2f},
      {Rank::BB, 6.f, 1, 0.198f},
      {Rank::B, 9.99f, 1, 0.398f},
      {Rank::AA, 10.f, 2, 0.398f},
      {Rank::SS, 14.f, 3, 0.6f},
      {Rank::S, 17.99f, 3, 0.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << RankMemberName(c.rank) << " " << c.rating);
    EXPECT_EQ(RatingBandIndex(c.rank), c.band);
    EXPECT_NEAR(RatingMeterFill(c.rank, c.rating), c.fill, 1e-5);
  }
  EXPECT_NEAR(RatingMeterFill(Rank::A, 12.f), 0.498f, 1e-3);
}

TEST(RankText, NoneIsNamedOnTheDashboardButDashedOnTheCard) {
  const struct {
    Rank rank;
    const char* dashboard;
    const char* card;
  } cases[] = {{Rank::NONE, "NONE", "--"}, {Rank::SSS, "SSS", "SSS"}, {Rank::AA, "AA", "AA"},
               {Rank::C, "C", "C"},        {Rank::CC, "CC", "CC"}};
  // The two functions differ only for NONE in these cases, so swapping them would show up only for
  // unranked players.
  for (const auto& c : cases) {
    EXPECT_EQ(RankMemberName(c.rank), c.dashboard);
    EXPECT_EQ(RankExtension::StringValue(c.rank), c.card);
  }
}

TEST(DisplayFormat, NumbersInTheFormsTheScreensShow) {
  // Halves are rounded up: 612.5 becomes 613 and 0.5 becomes 1. A small negative value that rounds
  // to zero loses its minus sign, and the signed form writes zero with a plus.
  const struct {
    std::string shown;
    const char* expected;
  } cases[] = {
      {TwoDecimals(23.456), "23.46"},
      {TwoDecimals(0), "0.00"},
      {TwoDecimals(7), "7.00"},
      {TwoDecimals(0.125), "0.13"},  // an exact half goes up, not to even
      {TwoDecimals(2.5f), "2.50"},
      {TwoDecimals(-0.001), "0.00"},
      {TwoDecimals(1234.5), "1234.50"},
      {SignedTwoDecimals(1.5), "+1.50"},
      {SignedTwoDecimals(0), "+0.00"},
      {ParenthesizedTwoDecimals(45.678), "(45.68)"},
      {ParenthesizedTwoDecimals(0), "(0.00)"},
      {Percent(12.345f), "12.35%"},  // the value is already in percent: not multiplied
      {Percent(100), "100.00%"},
      {Percent(0), "0.00%"},
      {WholeNumber(612.4f), "612"},
      {WholeNumber(612.5), "613"},
      {WholeNumber(0.5), "1"},
      {WholeNumber(0), "0"},
      {Integer(0), "0"},
      {Integer(12345), "12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected);
}

}  // namespace
