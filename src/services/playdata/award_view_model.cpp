/*
 * Turns the current player's award counts into bar values and chart scales. Counts are read from
 * the bundle on each call, and the maxima and scales are worked out from them in stats.
 */
#include "services/playdata/award_view_model.h"

#include "model/playdata/play_data.h"
#include "model/playdata/statistics.h"

namespace torv::services {

const ::Award& AwardViewModel::CurrentPlayerAward() const { return CurrentPlayerPlayData().Award; }
int AwardViewModel::AwardValue(AwardType type) const { return CurrentPlayerAward().GetValue(type); }
int AwardViewModel::MaxAwardValue() const { return stats::MaxAwardValue(CurrentPlayerAward()); }
int AwardViewModel::MaxHitAwardValue() const { return stats::MaxHitAwardValue(CurrentPlayerAward()); }
// The scale follows from the group's largest count, so both must come from the same group.
int AwardViewModel::AwardScale() const { return stats::AwardScale(MaxAwardValue()); }
int AwardViewModel::HitAwardScale() const { return stats::AwardScale(MaxHitAwardValue()); }

}  // namespace torv::services
