#pragma once
// The practice-game page: one button per game with its best and average, and the history
// panel of the game tapped, which slides over the page with the cached scores at once, asks
// the server for the game's latest 30 and shows them when they come, with the player's form
// over them.
//
// Fields: games (list: name, best, average ("F": two decimals)), historyTitle (text),
// historySlide (0 hidden ... 1 shown), historyRows (list: game, score ("0")), historyChart
// (series: x the game number, y its score), historyMax (the chart's value axis top), historyFormTrend/Spread/Range (text).
// Actions: gameOpenHistory(text: the game's display name), gameCloseHistory.

#include <memory>
#include <vector>

#include "services/playdata/game_score_view_models.h"
#include "ui/screens/playdata/flick_menu_content_item.h"
#include "ui/screens/playdata/form_line_texts.h"

namespace torv::ui {

class GameScorePage final : public FlickMenuContentItem {
 public:
  static constexpr double kSlideSeconds = 0.5;

  explicit GameScorePage(PageContext context);
  ~GameScorePage() override;
  const char* TitleKey() const override { return "StatsTitleGames"; }
  void MoveOnCenter() override;
  void OnFlick() override;
  void Redraw() override;
  bool BlocksSwipe() const override { return mHistoryOpen; }

  // By display name ("COUNT UP" ...); an unknown name is logged and ignored.
  void ShowGameScoreHistory(const std::string& gameName);
  void Show(GameKind kind);
  void CloseHistory();
  services::GameScoreHistoryViewModel& History() { return mHistory; }

 private:
  void ShowScores(const services::GameScoreHistoryViewModel::Scores& scores);
  void Slide(float to);

  PageContext mContext;
  std::vector<std::unique_ptr<services::GameScoreButtonViewModel>> mButtons;
  services::GameScoreHistoryViewModel mHistory;
  rx::Disposable mScoresSubscription;
  ItemList* mGames;
  Field<std::string> mHistoryTitle;
  Field<double> mHistorySlide;
  ItemList* mHistoryRows;
  Field<Series> mHistoryChart;
  Field<double> mHistoryMax;
  FormLineFields mForm;
  bool mHistoryOpen = false;
};

}  // namespace torv::ui
