#pragma once
// A player's form over the recent games of one kind: which way the scores are heading, how
// steady they are, and the best and worst game of the window.
//
// The history is newest first (slot 0 the latest game), as the server sends it. The trend is
// the least-squares slope over the games in the order they were played, times ten: "+1.2 per
// 10 games" means a player scoring that much more every ten games. The spread is the standard
// deviation of the window's scores (population form: it describes these games, it does not
// estimate anything beyond them).

#include <optional>
#include <span>

namespace torv::stats {

struct FormLine {
  int games = 0;
  // Nothing with fewer than two games: one game has no direction.
  std::optional<double> trendPer10;
  double spread = 0;
  double best = 0;
  double worst = 0;
};

// The form over the first `games` slots of a newest-first history (clamped to its size; a
// negative count or NaN is no game). A zero inside the window is a game that scored zero.
FormLine ComputeFormLine(std::span<const float> newestFirst, int games);

// For histories without a play count (the practice games): the games are the slots up to the
// oldest non-zero one, since slots never written hold 0.
int PlayedGames(std::span<const float> newestFirst);

}  // namespace torv::stats
