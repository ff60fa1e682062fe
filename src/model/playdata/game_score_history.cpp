/*
 * Writes one score into the fixed history, checking the 1-based game number at both ends before it
 * becomes an index.
 */
#include "model/playdata/game_score_history.h"

#include <string>

#include "base/exceptions.h"

void GameScoreHistory::SetScore(int game, float score) {
  if (game > MAX_COUNT) throw torv::InvalidArgumentException("GameHistory only has up to latest 30." + std::to_string(game));
  // Slot 0 or below would write outside the history.
  if (game < 1) throw torv::InvalidArgumentException("GameHistory counts games from 1." + std::to_string(game));
  // Game 1 lands in index 0, game 30 in index 29.
  mLatest[static_cast<std::size_t>(game - 1)] = score;
}
