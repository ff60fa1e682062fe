/*
 * Keeps animated heights for two groups of seven bars and publishes them as chart series. Redraw
 * and Toggle zero the heights and start tweens towards the model's counts; the tween setters only
 * store a height and set the dirty flag, and Update turns the arrays into series at most once per
 * call. Axis ends and count texts get their final values in Redraw, without animation.
 */
#include "ui/screens/playdata/award_page.h"

#include "model/playdata/statistics.h"

namespace torv::ui {

namespace {
struct Bar {
  AwardType type;
  const char* label;
};
// The position in the table is the bar's index throughout: LOW TON, the last, is x 6 in the
// series, row 6 in the list and element 6 of mValues.
constexpr Bar kAwardGroup[7] = {{AwardType::ThreeInTheBlack, "3 IN THE BLACK"}, {AwardType::TON80, "TON 80"},
                                {AwardType::ThreeInABed, "3 IN A BED"},        {AwardType::WhiteHourse, "WHITE HORSE"},
                                {AwardType::HatTrick, "HAT TRICK"},            {AwardType::HighTon, "HIGH TON"},
                                {AwardType::LowTon, "LOW TON"}};
constexpr Bar kHitGroup[7] = {{AwardType::DBull, "D-BULL"},          {AwardType::SBull, "S-BULL"},
                              {AwardType::NineCount, "9 COUNT"},     {AwardType::EightCount, "8 COUNT"},
                              {AwardType::SevenCount, "7 COUNT"},    {AwardType::SixCount, "6 COUNT"},
                              {AwardType::FiveCount, "5 COUNT"}};
constexpr const char* kAwardTweenId = "AwardBars";

Series ToSeries(const std::array<float, 7>& values) {
  Series series;
  for (std::size_t i = 0; i < values.size(); ++i) series.push_back(Point{static_cast<double>(i), values[i]});
  return series;
}
}  // namespace

AwardPage::AwardPage(PageContext context) : mContext(context) {
  auto& view = mContext.view;
  mShown = view.DeclareBool("awardShown", true);
  mHitShown = view.DeclareBool("hitAwardShown", false);
  mAxis = view.DeclareNumber("awardAxis", stats::kAwardScaleFloor);
  mHitAxis = view.DeclareNumber("hitAwardAxis", stats::kAwardScaleFloor);
  mBars = view.DeclareSeries("awardBars", ToSeries(mValues));
  mHitBars = view.DeclareSeries("hitAwardBars", ToSeries(mHitValues));
  const std::vector<Column> columns{{"label", FieldKind::Text}, {"count", FieldKind::Text}};
  mAwards = &view.DeclareList("awards", columns);
  mHitAwards = &view.DeclareList("hitAwards", columns);
  // Deduction for std::pair decays both tables to const Bar*, so the two pairs share one type, as
  // the braced list needs. The length is lost on the way, hence the literal 7.
  for (auto [list, bars] : {std::pair{mAwards, kAwardGroup}, std::pair{mHitAwards, kHitGroup}}) {
    std::vector<Row> rows;
    for (int i = 0; i < 7; ++i) rows.push_back(Row{{"label", Value(std::string(bars[i].label))}, {"count", Value(std::string("0"))}});
    list->Reset(rows);
  }
  view.DeclareAction<bool>("awardToggle", [this](bool on) { Toggle(false, on); });
  view.DeclareAction<bool>("hitAwardToggle", [this](bool on) { Toggle(true, on); });
}

void AwardPage::ZeroAll() {
  // Killed before the fill, or a running tween would write its height back over the zeros. The id
  // covers both groups.
  mContext.tweens.Kill(kAwardTweenId);
  mValues.fill(0.f);
  mHitValues.fill(0.f);
  mDirty = true;
}

void AwardPage::AnimateGroup(bool hitGroup) {
  const Bar* bars = hitGroup ? kHitGroup : kAwardGroup;
  auto& values = hitGroup ? mHitValues : mValues;
  for (std::size_t i = 0; i < 7; ++i) {
    const float target = static_cast<float>(mModel.AwardValue(bars[i].type));
    // values refers to a member array, not a local one, so the capture outlives this call and is
    // good for as long as the page exists.
    mContext.Animate(kAwardTweenId, values[i], target, kAnimationSeconds, runtime::Ease::OutQuint, [this, &values, i](float v) {
      values[i] = v;
      mDirty = true;
    });
  }
}

void AwardPage::Redraw() {
  ZeroAll();
  mAxis.Set(mModel.AwardScale());
  mHitAxis.Set(mModel.HitAwardScale());
  for (auto [list, bars] : {std::pair{mAwards, kAwardGroup}, std::pair{mHitAwards, kHitGroup}}) {
    for (int i = 0; i < 7; ++i) list->Update(i, Row{{"count", Value(stats::Integer(mModel.AwardValue(bars[i].type)))}});
  }
  AnimateGroup(false);
  AnimateGroup(true);
}

void AwardPage::Toggle(bool hitGroup, bool on) {
  (hitGroup ? mHitShown : mShown).Set(on);
  ZeroAll();
  AnimateGroup(hitGroup);
}

void AwardPage::MoveOnCenter() { Redraw(); }
// Update is called directly because the screen may be going disabled, with no further frame to
// publish the zeros.
void AwardPage::OnFlick() { ZeroAll(); Update(); }

void AwardPage::Update() {
  if (!mDirty) return;
  mDirty = false;
  mBars.Set(ToSeries(mValues));
  mHitBars.Set(ToSeries(mHitValues));
}

}  // namespace torv::ui
