#pragma once
// The award page: the award group (three in the black ... low ton) and the hit-award group
// (double bull ... five count), seven bars each on a bar chart whose axis reaches
// max(1000, the group's largest count); two toggles show one group each. Bars grow to their
// counts in 0.3 s (out-quint).
//
// Fields: awardShown, hitAwardShown (bool, the toggles), awardAxis, hitAwardAxis (number),
// awardBars, hitAwardBars (series: x the bar's index, y its animated value), awards and
// hitAwards (lists: label, count (text, the stored count)).
// Actions: awardToggle(bool), hitAwardToggle(bool).

#include <array>

#include "services/playdata/award_view_model.h"
#include "ui/screens/playdata/flick_menu_content_item.h"

namespace torv::ui {

class AwardPage final : public FlickMenuContentItem {
 public:
  static constexpr double kAnimationSeconds = 0.3;

  explicit AwardPage(PageContext context);
  const char* TitleKey() const override { return "StatsTitleAward"; }
  void MoveOnCenter() override;
  void OnFlick() override;
  void Redraw() override;
  void Update() override;

  void Toggle(bool hitGroup, bool on);
  float BarValue(bool hitGroup, int index) const { return (hitGroup ? mHitValues : mValues)[static_cast<std::size_t>(index)]; }

 private:
  void ZeroAll();
  void AnimateGroup(bool hitGroup);

  PageContext mContext;
  services::AwardViewModel mModel;
  Field<bool> mShown;
  Field<bool> mHitShown;
  Field<double> mAxis;
  Field<double> mHitAxis;
  Field<Series> mBars;
  Field<Series> mHitBars;
  ItemList* mAwards;
  ItemList* mHitAwards;
  std::array<float, 7> mValues{};
  std::array<float, 7> mHitValues{};
  bool mDirty = true;
};

}  // namespace torv::ui
