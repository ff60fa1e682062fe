#pragma once
// The player's 80% and 100% rating with the rank and its colours. Replaced as a whole.

#include <string>

#include "model/playdata/rank.h"

struct TotallyRatingRank {
  float Score80 = 0;
  float Score100 = 0;
  ::Rank Rank = ::Rank::NONE;
  RankGradation RankColor;

  TotallyRatingRank() = default;
  // The rank text is read by member name; its colours follow the rank.
  TotallyRatingRank(float score80, float score100, const std::string& rankText);

  friend bool operator==(const TotallyRatingRank&, const TotallyRatingRank&) = default;
};
