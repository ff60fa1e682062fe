// The form line over a newest-first history: its trend per ten games in play order, its
// spread, and the best and worst game of the window.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/playdata/form_line.h"

namespace torv::stats {
namespace {

struct FormCase {
  const char* name;
  std::vector<float> newestFirst;
  int games;
  int expectedGames;
  std::optional<double> trendPer10;
  double spread;
  double best;
  double worst;
};

TEST(FormLineTest, TrendSpreadAndRangeOverTheWindow) {
  const std::vector<FormCase> cases{
      {"no games", {0, 0, 0}, 0, 0, std::nullopt, 0, 0, 0},
      {"one game has no direction", {61.5f}, 1, 1, std::nullopt, 0, 61.5, 61.5},
      {"flat", {50, 50, 50, 50}, 4, 4, 0.0, 0, 50, 50},
      // Newest first: the latest game is the best, so the player is improving by 1 a game.
      {"rising", {54, 53, 52, 51, 50}, 5, 5, 10.0, std::sqrt(2.0), 54, 50},
      {"falling", {50, 52, 54}, 3, 3, -20.0, std::sqrt(8.0 / 3.0), 54, 50},
      {"all zeros played", {0, 0, 0, 0}, 4, 4, 0.0, 0, 0, 0},
      // A zero inside the window is a game played (a bad one), not a hole to skip.
      {"a zero inside the window", {60, 0, 60}, 3, 3, 0.0, std::sqrt(800.0), 60, 0},
      // Slots beyond the play count hold old values; they are not this window's games.
      {"slots past the count are left out", {40, 42, 99, 99}, 2, 2, -20.0, 1.0, 42, 40},
      {"a count beyond the history is clamped", {3, 1}, 30, 2, 20.0, 1.0, 3, 1},
      {"a negative count is no game", {3, 1}, -4, 0, std::nullopt, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FormLine line = ComputeFormLine(c.newestFirst, c.games);
    EXPECT_EQ(line.games, c.expectedGames);
    ASSERT_EQ(line.trendPer10.has_value(), c.trendPer10.has_value());
    if (c.trendPer10) {
      EXPECT_NEAR(*line.trendPer10, *c.trendPer10, 1e-9);
    }
    EXPECT_NEAR(line.spread, c.spread, 1e-9);
    EXPECT_DOUBLE_EQ(line.best, c.best);
    EXPECT_DOUBLE_EQ(line.worst, c.worst);
  }
}

TEST(FormLineTest, ANotANumberScoreCountsAsZeroInsteadOfPoisoningTheLine) {
  const std::vector<float> history{10, std::numeric_limits<float>::quiet_NaN(), 10};
  const FormLine line = ComputeFormLine(history, 3);
  ASSERT_TRUE(line.trendPer10.has_value());
  EXPECT_TRUE(std::isfinite(*line.trendPer10));
  EXPECT_TRUE(std::isfinite(line.spread));
  EXPECT_DOUBLE_EQ(line.worst, 0);
}

TEST(FormLineTest, PlayedGamesOfAHistoryWithoutACountEndAtItsOldestScore) {
  struct Case {
    std::vector<float> history;
    int games;
  };
  const std::vector<Case> cases{
      {{0, 0, 0}, 0},
      {{500, 0, 0}, 1},
      {{500, 0, 420, 0, 0}, 3},  // the zero between is a game
      {std::vector<float>(30, 1.f), 30},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayedGames(c.history), c.games);
}

}  // namespace
}  // namespace torv::stats
