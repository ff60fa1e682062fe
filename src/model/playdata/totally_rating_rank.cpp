/*
 * Computes the colours from the already parsed Rank member, which must therefore stay declared
 * before RankColor.
 */
#include "model/playdata/totally_rating_rank.h"

TotallyRatingRank::TotallyRatingRank(float score80, float score100, const std::string& rankText)
    : Score80(score80),
      Score100(score100),
      Rank(RankExtension::FromString(rankText)),
      RankColor(RankExtension::RankColor(Rank)) {}
