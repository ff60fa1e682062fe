#pragma once
// The dashboard's statistics panel: the current player's rating, rank and averages, kept
// fresh. A play-data push from the server fetches the new numbers 5 s of real time later (so
// a burst of pushes costs one fetch), a player switch fetches at once; an applied reply and
// the player's own update redraw. A friend request plays the heart once.
//
// Drawn by the shell from its ViewState (component "DashboardView", layer Scene). Fields:
//   playerName            text    the current player's name
//   rankText              text    "SSS" ... "C", "NONE"
//   rankStart, rankEnd    colour  the rank's two-colour gradient
//   rankTextColor         colour  white or ink, whichever reads on that gradient
//   rankValue             text    80% rating, "0.00"
//   toNextRank            text    distance to the next rank, "+0.00"
//   ppr, mpr              text    80% zero-one PPR and cricket MPR, "0.00"
//   countUp, crCountUp, halfIt  text  best scores, "0.00"
//   bullCount, dBullCount text    total single and double bulls
//   onlinePlays           text    online games played
//   friendCount           text    friends
//   heartBeats            number  one more per friend request received (the heart plays)
//   friendsShown          bool    the friends row (and its heart) is drawn: only once the
//                                 friend screen exists; until then the row is hidden and inert
//   offline               bool    the connection broke and no new numbers came since: the
//                                 numbers stay, marked by offlineNote (localized, with the
//                                 time they were fetched)
//   ratingLabel, nextRankLabel, pprLabel, mprLabel, countUpLabel, crCountUpLabel, halfItLabel,
//   bullLabel, dBullLabel, onlineLabel, friendsLabel, heartLabel   text  captions (localized)
// Actions: "heart" (opens the friend screen).

#include <memory>

#include "runtime/rx/disposable.h"
#include "runtime/component.h"
#include "runtime/sequence.h"
#include "ui/screens/dashboard_view_model.h"
#include "ui/view_state.h"

namespace torv::ui {

class DashboardView : public runtime::Component {
 public:
  // How long after the server's play-data notice the fetch goes out, in real time.
  static constexpr double kRefreshDelaySeconds = 5.0;
  // The header's title while the dashboard shows; its scene and this panel both set it, and
  // two spellings made it flicker.
  static constexpr const char* kTitle = "DASH BOARD";

  DashboardView();

  void SetValues();
  void PlayHeartBeatingAnimation();
  void OnClickHeart();

  ViewState& View() { return mView; }
  DashboardViewModel* ViewModel() { return _viewModel.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FollowCurrentPlayer();
  void ShowFreshness();
  bool FriendScreenExists() const;
  runtime::Sequence LoadDataLater();

  std::unique_ptr<DashboardViewModel> _viewModel;
  rx::Disposable _playerUpdatedSubscribe;
  rx::Disposable mFriendCountSubscribe;

  ViewState mView{"DashboardView", ViewLayer::Scene};
  Field<std::string> _currentPlayerNameText;
  Field<std::string> _rankText;
  Field<Color> mRankStart;
  Field<Color> mRankEnd;
  Field<Color> mRankTextColor;
  Field<std::string> _rankValueText;
  Field<std::string> _nextrankValueText;
  Field<std::string> _averagePPRText;
  Field<std::string> _averageMPRText;
  Field<std::string> _averageCountUpScoreText;
  Field<std::string> _averageCRCountUpScoreText;
  Field<std::string> _averageHalfItScoreText;
  Field<std::string> _totalHitBullCountText;
  Field<std::string> _totalHitDBullCountText;
  Field<std::string> _onlinePlayCountText;
  Field<std::string> _friendCountText;
  Field<double> _HeartBeatAnimator;
  Field<bool> _friendsShown;
  Field<bool> mOffline;
  Field<std::string> mOfflineNote;
};

}  // namespace torv::ui
