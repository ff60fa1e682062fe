/*
 * Builds two statistics pages from rows of labelled percentages that animate towards values read
 * from a view model. Each slider carries a getter; a redraw calls the getters and runs tweens from
 * the values last shown to the new ones. The base page holds the help flag and the redraw and
 * leave steps, while a derived page supplies the sliders and, for cricket, a table of marks that
 * is rewritten without animation.
 */
#include "ui/screens/playdata/analysis_pages.h"

#include "model/playdata/statistics.h"

namespace torv::ui {

// mValues takes its size from the member mSliders, as the parameter has been moved from by then;
// mSliders must stay declared before mValues.
SliderRow::SliderRow(PageContext context, const std::string& listName, std::vector<Slider> sliders)
    : mContext(context), mTweenId("Sliders." + listName), mSliders(std::move(sliders)), mValues(mSliders.size(), 0.f) {
  mList = &mContext.view.DeclareList(listName, {{"label", FieldKind::Localized}, {"value", FieldKind::Number}, {"text", FieldKind::Text}});
  std::vector<Row> rows;
  for (const auto& slider : mSliders) {
    rows.push_back(Row{{"label", LocalizedText(slider.labelKey)}, {"value", Value(0.0)}, {"text", Value(stats::Percent(0))}});
  }
  mList->Reset(rows);
}

void SliderRow::Show(std::size_t index, float value) {
  // Remembered so that the next animation starts from the number last shown, even when the
  // previous one was cut short.
  mValues[index] = value;
  mList->Update(static_cast<int>(index), Row{{"value", Value(static_cast<double>(value))}, {"text", Value(stats::Percent(value))}});
}

void SliderRow::AnimateToValues() {
  // Tweens of an earlier call would go on writing the same rows alongside the new ones.
  mContext.tweens.Kill(mTweenId);
  for (std::size_t i = 0; i < mSliders.size(); ++i) {
    mContext.Animate(mTweenId, mValues[i], mSliders[i].value(), kAnimationSeconds, runtime::Ease::Linear,
                     [this, i](float v) { Show(i, v); });
  }
}

void SliderRow::SetAllZero() {
  mContext.tweens.Kill(mTweenId);
  for (std::size_t i = 0; i < mSliders.size(); ++i) Show(i, 0.f);
}

AnalysisPage::AnalysisPage(PageContext context, const std::string& prefix, const char* titleKey,
                           std::vector<SliderRow::Slider> sliders)
    : mContext(context), mTitleKey(titleKey), mSliders(context, prefix + "Sliders", std::move(sliders)) {
  mHelpOpen = mContext.view.DeclareBool(prefix + "HelpOpen", false);
  mContext.view.DeclareAction(prefix + "OpenHelp", [this] { OpenHelp(); });
}

void AnalysisPage::Redraw() {
  mSliders.AnimateToValues();
  WriteExtras();
}

void AnalysisPage::MoveOnCenter() { Redraw(); }

// A title tap does not ask BlocksSwipe, so a page can be left with its help open; it is closed
// here. The zeros make the sliders grow from 0 on return.
void AnalysisPage::OnFlick() {
  CloseHelp();
  mSliders.SetAllZero();
}

void AnalysisPage::OpenHelp() { mHelpOpen.Set(true); }
void AnalysisPage::CloseHelp() { mHelpOpen.Set(false); }

std::vector<SliderRow::Slider> ZeroOneAnalysisPage::MakeSliders(const services::ZeroOneAnalysisViewModel& m) {
  return {
      {"StatsBull5", [&m] { return m.AverageBullHitRateLatest5(); }},
      {"StatsBull30", [&m] { return m.AverageBullHitRateLatest30(); }},
      {"StatsDBull5", [&m] { return m.AverageDBullHitRateLatest5(); }},
      {"StatsDBull30", [&m] { return m.AverageDBullHitRateLatest30(); }},
      {"StatsLowTon5", [&m] { return m.AverageLowtonRateLatest5(); }},
      {"StatsLowTon30", [&m] { return m.AverageLowtonRateLatest30(); }},
      {"StatsHatTrick5", [&m] { return m.AverageHatTrickRateLatest5(); }},
      {"StatsHatTrick30", [&m] { return m.AverageHatTrickRateLatest30(); }},
      {"StatsMental5", [&m] { return m.AverageMentalRateLatest5(); }},
      {"StatsMental30", [&m] { return m.AverageMentalRateLatest30(); }},
  };
}

// The base is built before mModel, so MakeSliders binds a model that is not constructed yet. The
// lambdas only keep the reference, and the base constructor must not call a getter; it shows zeros
// instead.
ZeroOneAnalysisPage::ZeroOneAnalysisPage(PageContext context)
    : AnalysisPage(context, "zoa", "StatsTitle01Analysis", MakeSliders(mModel)) {}

std::vector<SliderRow::Slider> CricketAnalysisPage::MakeSliders(const services::CricketAnalysisViewModel& m) {
  return {
      {"StatsTriple5", [&m] { return m.TripleRateLatest5(); }},
      {"StatsTriple30", [&m] { return m.TripleRateLatest30(); }},
      {"StatsKeep5", [&m] { return m.KeepRateLatest5(); }},
      {"StatsKeep30", [&m] { return m.KeepRateLatest30(); }},
  };
}

CricketAnalysisPage::CricketAnalysisPage(PageContext context)
    : AnalysisPage(context, "cra", "StatsTitleCrAnalysis", MakeSliders(mModel)) {
  mMarks = &mContext.view.DeclareList("craMarks", {{"label", FieldKind::Text}, {"text", FieldKind::Text}});
  std::vector<Row> rows;
  for (int index = 0; index < 10; ++index) {
    rows.push_back(Row{{"label", Value(std::to_string(9 - index))}, {"text", Value(stats::Percent(0))}});
  }
  mMarks->Reset(rows);
}

void CricketAnalysisPage::WriteExtras() {
  for (int index = 0; index < 10; ++index) {
    // The label is left out because it never changes. The row index goes to GetMark as it is, so
    // row 0, labelled 9, shows GetMark(0).
    mMarks->Update(index, Row{{"text", Value(stats::Percent(mModel.Analysis().GetMark(index)))}});
  }
}

}  // namespace torv::ui
