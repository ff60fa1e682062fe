#pragma once
// The play-data screen behind the footer's Play Data tab: the current player's statistics as
// a row of pages flicked sideways (rating, zero-one and cricket stats, the two analyses,
// awards, practice games) under a strip of titles. The page on screen redraws when the
// current player switches or the play data changes; the others draw when they are reached.
//
// Drawn by the shell from its ViewState (component "PlayDataView", layer Scene). Fields of
// the frame: pageIndex, strip, cursor (numbers, see FlickMenu), titles (list: title,
// localized), helpTitle (the help view's heading), cap* and help01Text/helpCrText (captions
// and help texts, all localized), fresh (bool: the numbers came from the server in this run
// and the connection has not broken since; until then savedNote, localized, says they are
// the last saved ones, or while offline since when they are); each page's fields are listed
// in its header (rating_rank_page.h, stats_page.h, analysis_pages.h, award_page.h,
// game_score_page.h). Actions: selectPage(int), swipe(dx, dy), and the pages' own.

#include <memory>
#include <vector>

#include "runtime/component.h"
#include "runtime/rx/lifetime.h"
#include "ui/screens/playdata/flick_menu.h"
#include "ui/view_state.h"

namespace torv::ui {

class RatingRankPage;
class StatsPage;
class AnalysisPage;
class AwardPage;
class GameScorePage;

class PlayDataView : public runtime::Component {
 public:
  static constexpr const char* kTitle = "PLAY DATA";
  static constexpr const char* kHelpTitle = "HELP";
  // The page shown first, and again whenever the screen comes back.
  static constexpr int kStartIndex = 0;

  PlayDataView();
  ~PlayDataView() override;

  ViewState& View() { return mView; }
  bool Fresh() const { return mFresh.Get(); }
  FlickMenu& Menu() { return *mMenu; }
  StatsPage& ZeroOneStats() { return *mZeroOne; }
  StatsPage& CricketStats() { return *mCricket; }
  AnalysisPage& ZeroOneAnalysis() { return *mZeroOneAnalysis; }
  AnalysisPage& CricketAnalysis() { return *mCricketAnalysis; }
  AwardPage& Awards() { return *mAwards; }
  GameScorePage& GameScores() { return *mGames; }
  RatingRankPage& Rating() { return *mRating; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RedrawCurrent();
  void FollowHelp();
  void ShowFreshness();

  ViewState mView{"PlayDataView", ViewLayer::Scene};
  std::unique_ptr<RatingRankPage> mRating;
  std::unique_ptr<StatsPage> mZeroOne;
  std::unique_ptr<StatsPage> mCricket;
  std::unique_ptr<AnalysisPage> mZeroOneAnalysis;
  std::unique_ptr<AnalysisPage> mCricketAnalysis;
  std::unique_ptr<AwardPage> mAwards;
  std::unique_ptr<GameScorePage> mGames;
  std::unique_ptr<FlickMenu> mMenu;
  bool mHelpShown = false;
  Field<bool> mFresh;
  Field<std::string> mSavedNote;
  // A reply for the current player came in this run, since the last player switch.
  bool mFetched = false;
  rx::CompositeDisposable mSubscriptions;
  // The tab can be open before the dashboard panel ever ran (opened within its first frame,
  // or remembered when coming back): then this screen asks for the numbers itself.
  void FetchIfNeeded();
  bool mFetching = false;
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui
