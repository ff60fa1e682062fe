/*
 * Shows best and average scores per practice game and drives a history panel that slides over
 * them. Scores for the panel arrive through one subscription, whose handler rebuilds the rows, the
 * chart, its axis and the form texts together. Opening the panel sets the game first, then shows
 * the scores already held, and last asks for a load.
 */
#include "ui/screens/playdata/game_score_page.h"

#include <cmath>
#include <cstdio>

#include "base/exceptions.h"
#include "base/log.h"
#include "model/playdata/form_line.h"
#include "model/playdata/statistics.h"

namespace torv::ui {

namespace {
constexpr const char* kHistorySlideId = "GameScoreHistory";
}  // namespace

GameScorePage::GameScorePage(PageContext context) : mContext(context) {
  auto& view = mContext.view;
  mGames = &view.DeclareList("games", {{"name", FieldKind::Text}, {"best", FieldKind::Text}, {"average", FieldKind::Text}});
  std::vector<Row> rows;
  // One loop fills both buttons and rows, so button i belongs to row i; Redraw relies on that.
  for (GameKind kind : GameKindExtension::kAll) {
    mButtons.push_back(std::make_unique<services::GameScoreButtonViewModel>(kind));
    rows.push_back(Row{{"name", Value(GameKindExtension::Name(kind))}, {"best", Value(std::string("0.00"))},
                       {"average", Value(std::string("0.00"))}});
  }
  mGames->Reset(rows);
  mHistoryTitle = view.DeclareText("historyTitle");
  mHistorySlide = view.DeclareNumber("historySlide", 0);
  mHistoryRows = &view.DeclareList("historyRows", {{"game", FieldKind::Text}, {"score", FieldKind::Text}});
  mHistoryChart = view.DeclareSeries("historyChart");
  mHistoryMax = view.DeclareNumber("historyMax", 1);
  mForm = FormLineFields(view, "history");
  view.DeclareAction<std::string>("gameOpenHistory", [this](const std::string& name) { ShowGameScoreHistory(name); });
  view.DeclareAction("gameCloseHistory", [this] { CloseHistory(); });
  // Gives the panel its empty state before any scores arrive; the axis top becomes 2, from
  // ceil(1.05).
  ShowScores({});
  mScoresSubscription = mHistory.onScoresChanged().Subscribe(
      [this](const services::GameScoreHistoryViewModel::Scores& scores) { ShowScores(scores); });
}

// The handler captures this, so it is cut off before the fields it writes are destroyed.
GameScorePage::~GameScorePage() { mScoresSubscription.Dispose(); }

void GameScorePage::Redraw() {
  for (std::size_t i = 0; i < mButtons.size(); ++i) {
    // "F": fixed point with two decimals.
    mGames->Update(static_cast<int>(i), Row{{"best", Value(stats::TwoDecimals(mButtons[i]->MaxScoreValue()))},
                                            {"average", Value(stats::TwoDecimals(mButtons[i]->AverageScoreValue()))}});
  }
  // An open panel follows the bundle too (a fetch of another page may have renewed it).
  if (mHistoryOpen) mHistory.SetScores();
}

void GameScorePage::MoveOnCenter() { Redraw(); }
void GameScorePage::OnFlick() { CloseHistory(); }

void GameScorePage::ShowGameScoreHistory(const std::string& gameName) {
  GameKind kind;
  try {
    kind = GameKindExtension::FromString(gameName);
  } catch (const InvalidArgumentException& error) {
    Log::w(error.what());
    // kind has no value yet on this path, so Show must not be reached.
    return;
  }
  Show(kind);
}

void GameScorePage::Show(GameKind kind) {
  mHistory.SetGameKind(kind);
  mHistory.SetScores();
  mHistoryTitle.Set(GameKindExtension::Name(kind));
  mHistoryOpen = true;
  Slide(1.f);
  mHistory.LoadData();
}

void GameScorePage::CloseHistory() {
  // A closed panel may still be sliding out; only one that is closed and already at 0 is left
  // alone.
  if (!mHistoryOpen && mHistorySlide.Get() == 0) return;
  // Cleared as the slide starts, so BlocksSwipe lets swipes through again at once.
  mHistoryOpen = false;
  Slide(0.f);
}

void GameScorePage::Slide(float to) {
  mContext.tweens.Kill(kHistorySlideId);
  mContext.Animate(kHistorySlideId, static_cast<float>(mHistorySlide.Get()), to, kSlideSeconds, runtime::Ease::OutExpo,
                   [this](float v) { mHistorySlide.Set(v); });
}

void GameScorePage::ShowScores(const services::GameScoreHistoryViewModel::Scores& scores) {
  std::vector<Row> rows;
  Series chart;
  // Starting at 1 keeps the logarithm below from going negative or infinite when the list is empty
  // or holds only zeros.
  double largest = 1;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    rows.push_back(Row{{"game", Value(stats::Integer(static_cast<long long>(k) + 1))}, {"score", Value(stats::WholeNumber(scores[k]))}});
    chart.push_back(Point{static_cast<double>(k + 1), scores[k]});
    if (scores[k] > largest) largest = scores[k];
  }
  // A little headroom over the best game, rounded up to a tenth of its size.
  const double step = std::pow(10.0, std::floor(std::log10(largest)));
  // For a best of 732 step is 100 and 768.6 rounds up to 800; for 980, 1029 rounds up to 1100.
  mHistoryMax.Set(std::ceil(largest * 1.05 / step) * step);
  mHistoryRows->Reset(rows);
  mHistoryChart.Set(chart);
  mForm.Show(DescribeForm(stats::ComputeFormLine(scores, stats::PlayedGames(scores)), "FormUnitPoints", 0));
}

}  // namespace torv::ui
