/*
 * Reads the rating page's numbers from the RatingRank value in the current player's bundle, afresh
 * on each call.
 */
#include "services/playdata/rating_rank_view_model.h"

#include "model/playdata/play_data.h"
#include "model/playdata/statistics.h"

namespace torv::services {

float RatingRankViewModel::Score80() const { return CurrentPlayerPlayData().RatingRank.Value().Score80; }
float RatingRankViewModel::Score100() const { return CurrentPlayerPlayData().RatingRank.Value().Score100; }
::Rank RatingRankViewModel::Rank() const { return CurrentPlayerPlayData().RatingRank.Value().Rank; }
// The name is made from Rank(), so the text and the rank agree as long as the bundle is unchanged.
std::string RatingRankViewModel::RatingRankText() const { return stats::RankMemberName(Rank()); }
RankGradation RatingRankViewModel::RankColor() const { return CurrentPlayerPlayData().RatingRank.Value().RankColor; }

}  // namespace torv::services
