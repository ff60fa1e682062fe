#pragma once
// The few values the app derives from a player's statistics itself: the award bar scale, the
// rating meter of the player card, and the text forms numbers are shown in.

#include <string>

#include "model/playdata/award.h"
#include "model/playdata/rank.h"

namespace torv::stats {

// The bars of an award group never scale below this, so a beginner's few awards stay short.
inline constexpr int kAwardScaleFloor = 1000;

// Awards 1 to 7 (three in the black ... low ton).
bool IsInAwardGroup(AwardType type);
// Awards 8 to 14 (double bull ... five count).
bool IsInHitAwardGroup(AwardType type);
// The largest count of the group; 0 when every count is 0.
int MaxAwardValue(const Award& award);
int MaxHitAwardValue(const Award& award);
// The axis and bar maximum of a group's chart.
int AwardScale(int groupMaximum);

// The player card's rating meter is drawn in five bands; each rank pair shares one.
struct RatingBand {
  float minRating;         // rating at which the band's part of the meter starts
  float rotationDivision;  // rating span that fills one fifth of the meter
  float minRotation;       // meter fill at which the band starts
};
int RatingBandIndex(Rank rank);
RatingBand RatingBandOf(Rank rank);
// The meter's fill for a rating within the band of the rank.
float RatingMeterFill(Rank rank, float rating);

// Rank as the dashboard and the rating screen name it: "SSS" ... "C", "NONE".
std::string RankMemberName(Rank rank);

// Number forms. Rounding is to the nearest shown digit, halves away from zero.
std::string Integer(long long value);
std::string TwoDecimals(double value);                    // "0.00"
std::string SignedTwoDecimals(double value);              // "+0.00" (distance to the next rank)
std::string ParenthesizedTwoDecimals(double value);       // "(0.00)"
std::string Percent(double value);                        // "0.00%", the value already in percent
std::string WholeNumber(double value);                    // "0"

}  // namespace torv::stats
