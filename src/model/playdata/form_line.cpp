/*
 * Reduces a newest-first score list to trend, spread, best and worst in two passes: the first
 * finds the mean and extremes, the second the squared deviations around it.
 */
#include "model/playdata/form_line.h"

#include <algorithm>
#include <cmath>

namespace torv::stats {

FormLine ComputeFormLine(std::span<const float> newestFirst, int games) {
  FormLine line;
  const int n = std::clamp(games, 0, static_cast<int>(newestFirst.size()));
  line.games = n;
  if (n == 0) return line;

  // x counts games in play order: the oldest of the window is 0, the latest n - 1.
  const auto score = [&](int i) { return std::isfinite(newestFirst[i]) ? static_cast<double>(newestFirst[i]) : 0.0; };
  double sumY = 0;
  line.best = line.worst = score(0);
  for (int i = 0; i < n; ++i) {
    const double y = score(i);
    sumY += y;
    line.best = std::max(line.best, y);
    line.worst = std::min(line.worst, y);
  }
  const double meanY = sumY / n;
  const double meanX = (n - 1) / 2.0;
  double sxx = 0, sxy = 0, syy = 0;
  for (int i = 0; i < n; ++i) {
    const double y = score(i);
    // Reversing the index makes improvement positive: 30, 20, 10 newest first gets x 2, 1, 0, so
    // sxy 20 over sxx 2 is 10 a game, 100 per ten.
    const double x = static_cast<double>(n - 1 - i);
    sxx += (x - meanX) * (x - meanX);
    sxy += (x - meanX) * (y - meanY);
    syy += (y - meanY) * (y - meanY);
  }
  line.spread = std::sqrt(syy / n);
  // A single game has sxx 0, so the division needs two.
  if (n >= 2) line.trendPer10 = sxy / sxx * 10.0;
  return line;
}

int PlayedGames(std::span<const float> newestFirst) {
  for (int i = static_cast<int>(newestFirst.size()) - 1; i >= 0; --i) {
    // Zeros between played games still count: 50, 0, 40, 0 gives 3.
    if (newestFirst[i] != 0.f && !std::isnan(newestFirst[i])) return i + 1;
  }
  return 0;
}

}  // namespace torv::stats
