#pragma once
// The last 30 scores of one practice game, slot 1 the latest, with the game's best and
// average as the server reports them.

#include <array>

#include "model/playdata/game_kind.h"

class GameScoreHistory {
 public:
  static constexpr int MAX_COUNT = 30;

  explicit GameScoreHistory(GameKind kind) : mKind(kind) {}

  GameKind Kind() const { return mKind; }
  const std::array<float, MAX_COUNT>& LatestHistory() const { return mLatest; }
  float MaxScore = 0;
  float AverageScore = 0;

  // Writes slot `game`, 1 to 30; InvalidArgumentException for any other number.
  void SetScore(int game, float score);

 private:
  GameKind mKind;
  std::array<float, MAX_COUNT> mLatest{};
};
