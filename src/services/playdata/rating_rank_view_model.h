#pragma once
// The rating page's numbers: the 80% and 100% ratings, the rank by name and its colours.

#include <string>

#include "model/playdata/rank.h"
#include "services/playdata/play_data_view_model.h"

namespace torv::services {

class RatingRankViewModel final : public PlayDataViewModel {
 public:
  float Score80() const;
  float Score100() const;
  // "SSS" ... "C", "NONE" for none.
  std::string RatingRankText() const;
  ::Rank Rank() const;
  RankGradation RankColor() const;
  const PlayData& CurrentPlayData() const { return CurrentPlayerPlayData(); }
};

}  // namespace torv::services
