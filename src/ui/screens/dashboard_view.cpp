/*
 * Fills the statistics panel with the current player's numbers and keeps them current. Data
 * reaches it by two routes: change signals from the player, the view model and the freshness
 * service, which only copy values into the view's fields, and refresh notices or a player switch,
 * which make the view model load again. SetValues is the common end of the first route and never
 * fetches. The subscriptions bound to one player are renewed by FollowCurrentPlayer whenever the
 * player changes.
 */
#include "ui/screens/dashboard_view.h"

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/friend.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/playdata/player_data_changed_observer.h"
#include "runtime/runtime.h"
#include "services/playdata/play_data_freshness.h"
#include "ui/scene_name.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"
#include "ui/screens/playdata/offline_note.h"

namespace torv::ui {

// Handles are kept only for fields that change later; the localized labels are declared once and
// not touched again by this code.
DashboardView::DashboardView() {
  _currentPlayerNameText = mView.DeclareText("playerName");
  _rankText = mView.DeclareText("rankText");
  mRankStart = mView.DeclareColor("rankStart");
  mRankEnd = mView.DeclareColor("rankEnd");
  _rankValueText = mView.DeclareText("rankValue");
  _nextrankValueText = mView.DeclareText("toNextRank");
  _averagePPRText = mView.DeclareText("ppr");
  _averageMPRText = mView.DeclareText("mpr");
  _averageCountUpScoreText = mView.DeclareText("countUp");
  _averageCRCountUpScoreText = mView.DeclareText("crCountUp");
  _averageHalfItScoreText = mView.DeclareText("halfIt");
  _totalHitBullCountText = mView.DeclareText("bullCount");
  _totalHitDBullCountText = mView.DeclareText("dBullCount");
  _onlinePlayCountText = mView.DeclareText("onlinePlays");
  _friendCountText = mView.DeclareText("friendCount");
  _HeartBeatAnimator = mView.DeclareNumber("heartBeats");
  mRankTextColor = mView.DeclareColor("rankTextColor");
  mView.DeclareLocalized("ratingLabel", "DashRating");
  mView.DeclareLocalized("nextRankLabel", "DashNextRank");
  mView.DeclareLocalized("pprLabel", "Dash01Ppr");
  mView.DeclareLocalized("mprLabel", "DashCricketMpr");
  mView.DeclareLocalized("countUpLabel", "DashCountUp");
  mView.DeclareLocalized("crCountUpLabel", "DashCrCountUp");
  mView.DeclareLocalized("halfItLabel", "DashHalfIt");
  mView.DeclareLocalized("bullLabel", "DashBull");
  mView.DeclareLocalized("dBullLabel", "DashDBull");
  mView.DeclareLocalized("onlineLabel", "DashOnline");
  mView.DeclareLocalized("friendsLabel", "DashFriends");
  mView.DeclareLocalized("heartLabel", "DashFriendRequests");
  _friendsShown = mView.DeclareBool("friendsShown", false);
  mOffline = mView.DeclareBool("offline", false);
  mOfflineNote = mView.DeclareText("offlineNote");
  mView.DeclareAction("heart", [this] { OnClickHeart(); });
}

// Asked of the runtime each time, so the row and its action follow whatever scenes are registered.
bool DashboardView::FriendScreenExists() const {
  return GetRuntime().HasScene(ToString(SceneName::FriendScene));
}

void DashboardView::Awake() {
  // Must come first: FollowCurrentPlayer and the subscription further down use the view model
  // without a null test.
  if (!_viewModel) _viewModel = std::make_unique<DashboardViewModel>();
  if (auto* api = APICaller::Instance()) {
    api->Pushes().OnFriendRequestedSent.Subscribe([this](const std::shared_ptr<Friend>&) { PlayHeartBeatingAnimation(); })
        .AddTo(*this);
  }
  FollowCurrentPlayer();
  if (auto* observer = PlayerDataChangedObserver::Instance()) {
    // Only the change to true starts a load; the flag's return to false is filtered out.
    observer->NeedRequest.Changes()
        .Where([](const bool& need) { return need; })
        .Subscribe([this](const bool&) { StartSequence(LoadDataLater()); })
        .AddTo(*this);
  }
  if (auto* common = CommonDataManager::Instance(); common && common->User()) {
    common->User()
        ->onSwitchCurrentPlayer.Subscribe([this](const User::PlayerPtr&) {
          // The subscriptions must move before anything else, or updates of the previous player
          // would go on driving this panel.
          FollowCurrentPlayer();
          // The new player's own numbers at once; without a fetch the panel would go on
          // showing the previous player's.
          SetValues();
          if (_viewModel) _viewModel->LoadData();
        })
        .AddTo(*this);
  }
  // Shows what a load brought, whichever of the callers started it.
  _viewModel->OnPlayerDataRequested().Subscribe([this](const rx::Unit&) { SetValues(); }).AddTo(*this);
  if (auto* freshness = PlayDataFreshness::Instance()) {
    freshness->Changed().Subscribe([this](const rx::Unit&) { ShowFreshness(); }).AddTo(*this);
  }
}

// Both fields are set on each call, so coming back online also clears the note.
void DashboardView::ShowFreshness() {
  auto* freshness = PlayDataFreshness::Instance();
  const bool offline = freshness != nullptr && freshness->Offline();
  mOffline.Set(offline);
  mOfflineNote.Set(offline ? OfflineNote(*freshness) : std::string());
}

// The old subscriptions are dropped before the player is looked up, so with nobody signed in the
// panel follows no one and does not stay with the previous player.
void DashboardView::FollowCurrentPlayer() {
  _playerUpdatedSubscribe.Dispose();
  mFriendCountSubscribe.Dispose();
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  if (!player) return;
  _playerUpdatedSubscribe = player->Updated->Subscribe([this](const rx::Unit&) { SetValues(); });
  _playerUpdatedSubscribe.AddTo(*this);
  // A change in the number of friends rewrites just this one text, without going through
  // SetValues.
  mFriendCountSubscribe =
      _viewModel->FriendCountChanged().Subscribe([this](const int& count) { _friendCountText.Set(std::to_string(count)); });
  mFriendCountSubscribe.AddTo(*this);
}

// Waits in real time, then tests the view model again, because the panel's state may have changed
// during the wait.
runtime::Sequence DashboardView::LoadDataLater() {
  co_await runtime::WaitRealtime(kRefreshDelaySeconds);
  if (_viewModel) _viewModel->LoadData();
}

void DashboardView::Start() {
  SetValues();
  // The server's notice flag starts raised and stays raised until a fetch lowers it, so a
  // first visit (or a notice that came while another screen was open) would otherwise never
  // hear of newer data: later notices are no change of the flag.
  auto* observer = PlayerDataChangedObserver::Instance();
  // Covers a flag that was already raised when Awake subscribed; raising it again would bring no
  // change and so no load.
  if (observer != nullptr && observer->NeedRequest.Value() && _viewModel) _viewModel->LoadData();
}

// Runs at each showing, not just the first, so the header goes back to this panel's title after
// another screen has set its own. All fields are filled before Publish, which keeps stale or blank
// values out of the first frame.
void DashboardView::OnEnable() {
  if (auto* header = Header::Instance()) header->Show(kTitle, LeftControlType::Menu, RightControlType::Message);
  if (!_viewModel) _viewModel = std::make_unique<DashboardViewModel>();
  // Until the friend list is built the row would be a control that does nothing.
  _friendsShown.Set(FriendScreenExists());
  ShowFreshness();
  // The panel's first frame already shows the numbers it holds (the saved ones at a start);
  // left to Start, one frame of blank numbers came before them.
  SetValues();
  mView.Publish();
}

// Only the drawing stops. The subscriptions stay, so the fields go on being updated while the
// panel is hidden.
void DashboardView::OnDisable() { mView.Withdraw(); }

void DashboardView::OnDestroy() {
  _playerUpdatedSubscribe.Dispose();
  mFriendCountSubscribe.Dispose();
}

// Copies what the view model holds at this moment and may be called at any time, as often as
// needed; without a view model the fields keep their values.
void DashboardView::SetValues() {
  if (!_viewModel) return;
  const DashboardViewModel& vm = *_viewModel;
  _rankText.Set(vm.RankText());
  _rankValueText.Set(vm.RankValue());
  _nextrankValueText.Set(vm.ToNextRankValue());
  _averagePPRText.Set(vm.Ppr80());
  _averageMPRText.Set(vm.Mpr80());
  _averageCountUpScoreText.Set(vm.AverageCountUpScore());
  _averageCRCountUpScoreText.Set(vm.AverageCrCountUpScore());
  _averageHalfItScoreText.Set(vm.HalfItScore());
  _totalHitBullCountText.Set(vm.TotalHitBullCount());
  _totalHitDBullCountText.Set(vm.TotalHitDBullCount());
  _onlinePlayCountText.Set(vm.OnlinePlayCount());
  _friendCountText.Set(vm.FriendCount());
  _currentPlayerNameText.Set(vm.PlayerName());
  mRankStart.Set(vm.RankGradientStart());
  mRankEnd.Set(vm.RankGradientEnd());
  // Derived from both ends of the gradient, so it has to be set again whenever either of them is.
  mRankTextColor.Set(ReadableTextOn(vm.RankGradientStart(), vm.RankGradientEnd()));
}

// A counter and not a switch: two requests take it from 0 to 1 to 2, so each is a change of its
// own, whereas a bool already true would hide the second.
void DashboardView::PlayHeartBeatingAnimation() { _HeartBeatAnimator.Set(_HeartBeatAnimator.Get() + 1); }

void DashboardView::OnClickHeart() {
  // The row is hidden then, but an action can still arrive (assistive technology, the drive
  // channel): it stays inert.
  if (!FriendScreenExists()) {
    Log::i("the friend screen is not built yet; the friends row is inert");
    return;
  }
  // Reached only when the friend scene is registered, so the transition has a target.
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToFriendScene();
}

}  // namespace torv::ui
