/*
 * Fills one statistics page, for whichever game its model and prefix stand for, with averages, two
 * charts, a per-game list and a form line. Redraw pushes the model's values into all of them,
 * while SwitchWindow rebuilds just the charts for another ten games. Chart changes gather in the
 * LineChart objects and reach the view when Update flushes them, once a frame. MoveOnCenter runs
 * both steps in that order, and OnFlick sets the charts back to zero so that the next arrival
 * animates upwards.
 */
#include "ui/screens/playdata/stats_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/playdata/form_line.h"
#include "model/playdata/statistics.h"

namespace torv::ui {

namespace {
// First game of each window; the last is nine further on, so index 1 covers games 11 to 20.
constexpr int kStatsWindowStart[3] = {1, 11, 21};

// An empty chart still has a scale to draw its grid on.
constexpr double kMinChartMax = 1.0;

// The next round number above the largest value: 1, 2 or 5 times a power of ten.
double NiceCeiling(double value) {
  // Written as a negated comparison so that NaN also ends here and never reaches log10.
  if (!(value > kMinChartMax)) return kMinChartMax;
  // For 37.5 the logarithm is about 1.57, so the power is 10; 10 and 20 are too small and 50 is
  // returned.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (value <= step * power) return step * power;
  }
  return 10.0 * power;
}

std::vector<float> HistoryValues(const services::StatsViewModel::History& history) {
  return std::vector<float>(history.begin(), history.end());
}
}  // namespace

// The charts take their names from mPrefix, which works because it is declared before them and so
// is initialized first. The prefix also keeps the fields, actions and animation ids of two such
// pages apart in one view.
StatsPage::StatsPage(PageContext context, std::string prefix, const char* titleKey, const char* unitKey,
                     std::unique_ptr<services::StatsViewModel> model)
    : mContext(context),
      mPrefix(std::move(prefix)),
      mTitleKey(titleKey),
      mUnitKey(unitKey),
      mModel(std::move(model)),
      mChart80(context, mPrefix + "Chart80"),
      mChart100(context, mPrefix + "Chart100") {
  auto& view = mContext.view;
  mAvg80 = view.DeclareText(mPrefix + "Avg80", "0.00");
  mAvg100 = view.DeclareText(mPrefix + "Avg100", "0.00");
  for (int w = 0; w < 3; ++w) {
    mWin80[w] = view.DeclareText(mPrefix + "Win80_" + std::to_string(kStatsWindowStart[w]), "0.00");
    mWin100[w] = view.DeclareText(mPrefix + "Win100_" + std::to_string(kStatsWindowStart[w]), "(0.00)");
  }
  mWindow = view.DeclareNumber(mPrefix + "Window", 0);
  mChartMax = view.DeclareNumber(mPrefix + "ChartMax", kMinChartMax);
  mListSlide = view.DeclareNumber(mPrefix + "ListSlide", 0);
  mRows = &view.DeclareList(mPrefix + "Rows", {{"game", FieldKind::Text}, {"v80", FieldKind::Text}, {"v100", FieldKind::Text}});
  std::vector<Row> rows;
  // The game numbers are written only here; Redraw updates v80 and v100 and relies on row k being
  // game k + 1.
  for (int k = 0; k < kListRows; ++k) {
    rows.push_back(Row{{"game", Value(stats::Integer(k + 1))}, {"v80", Value(std::string("0.00"))}, {"v100", Value(std::string("0.00"))}});
  }
  mRows->Reset(rows);
  mForm = FormLineFields(view, mPrefix);
  view.DeclareAction<int>(mPrefix + "SelectWindow", [this](int window) { SwitchWindow(window); });
  view.DeclareAction(mPrefix + "OpenList", [this] { OpenList(); });
  view.DeclareAction(mPrefix + "CloseList", [this] { CloseList(); });
  mChart80.SetDefaultValue(1, 10);
  mChart100.SetDefaultValue(1, 10);
  mChart80.SetXLabels(1, 10);
  mChart100.SetXLabels(1, 10);
}

void StatsPage::Redraw() {
  const auto& h80 = mModel->ScoreHistory80();
  const auto& h100 = mModel->ScoreHistory100();
  mChart80.SetDataWithAnimation(HistoryValues(h80));
  mChart100.SetDataWithAnimation(HistoryValues(h100));
  for (int k = 0; k < kListRows && k < mRows->Size(); ++k) {
    mRows->Update(k, Row{{"v80", Value(stats::TwoDecimals(h80[static_cast<std::size_t>(k)]))},
                         {"v100", Value(stats::TwoDecimals(h100[static_cast<std::size_t>(k)]))}});
  }
  double largest = 0;
  // Takes in the whole of both histories and not just the open window, so the scale holds for
  // every window. The index runs over h80 and is used on h100 too, so both must be equally long. A
  // largest value of 2.37 gives a top of 5.
  for (std::size_t k = 0; k < h80.size(); ++k) largest = std::max({largest, static_cast<double>(h80[k]), static_cast<double>(h100[k])});
  mChartMax.Set(NiceCeiling(largest));
  mAvg80.Set(stats::TwoDecimals(mModel->Average80HistoryLatest30()));
  mAvg100.Set(stats::TwoDecimals(mModel->Average100HistoryLatest30()));
  for (int w = 0; w < 3; ++w) {
    mWin80[w].Set(stats::TwoDecimals(mModel->Average80Window(kStatsWindowStart[w])));
    mWin100[w].Set(stats::ParenthesizedTwoDecimals(mModel->Average100Window(kStatsWindowStart[w])));
  }
  mForm.Show(DescribeForm(stats::ComputeFormLine(h80, mModel->PlayCount()), mUnitKey, 2));
}

void StatsPage::SwitchWindow(int window) {
  // The index comes from a shell action and is used on a three-element array, so anything else is
  // ignored.
  if (window < 0 || window > 2) return;
  mWindow.Set(window);
  const int from = kStatsWindowStart[window];
  const int to = from + 9;
  for (auto* chart : {&mChart80, &mChart100}) {
    // The old window's entries go first, then those for the new games are set up, and only then do
    // the values below have games to land on. The full history is passed because the chart picks
    // by game number: game 11 reads index 10.
    chart->ResetDataSet();
    chart->SetDefaultValue(from, to);
    chart->SetXLabels(from, to);
  }
  mChart80.SetDataWithAnimation(HistoryValues(mModel->ScoreHistory80()));
  mChart100.SetDataWithAnimation(HistoryValues(mModel->ScoreHistory100()));
}

void StatsPage::MoveOnCenter() {
  Redraw();
  // The window chosen earlier survives a flick, as OnFlick does not reset it.
  SwitchWindow(Window());
}

void StatsPage::OnFlick() {
  CloseList();
  // Thirty zeros and not ten, because values are looked up by game number: in the last window game
  // 30 reads index 29, and a shorter array would throw.
  const std::vector<float> zeros(30, 0.f);
  mChart80.SetData(zeros);
  mChart100.SetData(zeros);
}

void StatsPage::Update() {
  mChart80.Flush();
  mChart100.Flush();
}

void StatsPage::SlideList(float to) {
  mContext.Animate(mPrefix + "List", static_cast<float>(mListSlide.Get()), to, kListSeconds, runtime::Ease::OutQuint,
                   [this](float v) { mListSlide.Set(v); });
}

void StatsPage::OpenList() {
  // SlideList does not stop a running slide itself, so both callers kill it first; otherwise two
  // animations would write mListSlide.
  mContext.tweens.Kill(mPrefix + "List");
  mListOpen = true;
  SlideList(1.f);
}

void StatsPage::CloseList() {
  // Skips only a list that is closed and fully hidden; one still sliding shut is restarted from
  // where it is.
  if (!mListOpen && mListSlide.Get() == 0) return;
  mContext.tweens.Kill(mPrefix + "List");
  mListOpen = false;
  SlideList(0.f);
}

}  // namespace torv::ui
