#pragma once
// The award page's counts and the scale of its two bar groups.

#include "model/playdata/award.h"
#include "services/playdata/play_data_view_model.h"

namespace torv::services {

class AwardViewModel final : public PlayDataViewModel {
 public:
  const ::Award& CurrentPlayerAward() const;
  int AwardValue(AwardType type) const;
  // The largest count of the award group (types 1-7) and of the hit-award group (8-14).
  int MaxAwardValue() const;
  int MaxHitAwardValue() const;
  // The axis maximum of each group's chart: never below the floor, so a few awards stay short.
  int AwardScale() const;
  int HitAwardScale() const;
};

}  // namespace torv::services
