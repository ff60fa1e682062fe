#pragma once
// The friend screen: the current player's friends, loaded page by page as the list is
// scrolled to its end, the requests waiting for an answer, and one friend's details with
// removing and blocking. A friend request pushed while the screen is open slides a notice in.
//
// Drawn by the shell from its ViewState (component "FriendScene", layer Scene). Fields:
//   noFriendsVisible  bool    a loaded page brought no friend at all
//   loadingPage       bool    a further page is on its way (the list's end shows a spinner)
//   jumpIndex         number  after a page arrived, the row to keep in view (-1: none)
//   addShown          bool    the add menu exists (the app has its QR reader)
//   addMenuVisible    bool    the add menu is open
//   ownCodeVisible    bool    the player's own code is shown (ownCode: the QR image)
//   pendingShown      bool    requests are waiting (the button to their list is drawn)
//   pendingCount      number  how many
//   pendingVisible    bool    the list of requests is open
//   detailVisible     bool    a friend's details are open: the friend's player card (the card…
//                     fields, as PlayerCardView declares them), detailStatusColor colour,
//                     detailStatusText text, detailBlocked bool (the block mark),
//                     detailMessageEnabled bool
//   stripJump         number  after a friend joined the status strip, its index to slide into
//                     view (-1: none). The strip draws the friends list's rows as icons.
//   settingsScale     number  the block/release balloon's scale, 0 to 1
//   noticeVisible     bool, noticeY number (0 resting, 1 out of sight), noticeText text
//   noFriendsText, pendingText, messageText, removeText, blockText, releaseText,
//   addText, scanText, showCodeText, settingsText  text  (localized)
// Lists: friends, pending (friendId, name, statusColor, statusText, rank, rankStart,
//   rankEnd, rating, flag, unread, icon, iconLoaded).
// Actions: "openFriend"(int id), "scrolled"(double position, double size), "openPending",
//   "openRequest"(int id), "closeDetail", "message", "remove", "settings", "block",
//   "release", "addMenu", "scanCode", "showCode", "closeCode", "back".

#include <memory>
#include <vector>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "services/social/friend_detail_view_model.h"
#include "services/social/friend_player_icon_view_model.h"
#include "services/social/friend_scene_model.h"
#include "services/social/friend_status_list_view_model.h"
#include "ui/screens/player/player_card_view.h"
#include "ui/view_state.h"

class PlayerCardViewModel;

namespace torv::ui {

class FriendScene : public runtime::Component {
 public:
  static constexpr const char* kTitle = "FRIEND";
  static constexpr const char* kPendingTitle = "Friend Request";
  static constexpr double kNoticeMoveSeconds = 0.5;
  static constexpr double kNoticeStaySeconds = 2.0;
  static constexpr double kSettingsInSeconds = 0.3;
  static constexpr double kSettingsOutSeconds = 0.2;
  // Whether the QR reader and generator exist; without them the add menu would offer nothing.
  static bool AddMenuExists();

  FriendScene();
  ~FriendScene() override;

  void OpenFriend(int id);
  void CloseDetail();
  // The list's scroll position and scrollable size, as the list reports them.
  void Scrolled(double position, double size);
  void OpenPending();
  void OpenRequest(int id);
  void RemoveFriend();
  void OpenConversation();
  void ToggleSettings();
  void Block();
  void Release();
  void Back();
  // The add menu's two entries: the QR reader for a friend's code, and this player's own code.
  void ScanCode();
  void ShowOwnCode();

  FriendSceneModel* Model() { return mModel.get(); }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // What Update brings to the rows changes only with replies, pushes and taps, each followed
  // by a frame; the notice and the balloon move by tweens. An open friend list lets the app sleep.
  bool WantsFrames() const override { return false; }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ShowHeader();
  void WatchCurrentPlayer();
  void SyncFriendRows();
  void SyncPendingRows();
  void ShowDetail();
  void ShowNotice(const std::string& name);
  void HideNotice();
  void ScaleSettings(bool in);

  std::unique_ptr<FriendSceneModel> mModel;
  FriendDetailViewModel mDetail;
  FriendPlayerIconViewModel mDetailIcon;
  // Takes in the players who accept this player's requests while the screen is open.
  std::unique_ptr<FriendStatusListViewModel> mStatusStrip;
  rx::CompositeDisposable mPlayerSubscriptions;
  rx::CompositeDisposable mIconSubscriptions;
  std::vector<int> mIconWatched;
  bool mFriendsDirty = false;
  bool mPendingDirty = false;
  bool mPageRequested = false;
  int mRememberedIndex = -1;
  bool mLoadedOnce = false;
  runtime::TweenHandle mNoticeMove;
  runtime::TweenHandle mNoticeStay;
  runtime::TweenHandle mSettingsTween;

  ViewState mView{"FriendScene", ViewLayer::Scene};
  Field<bool> mNoFriendsVisible;
  Field<bool> mLoadingPage;
  Field<double> mJumpIndex;
  Field<bool> mAddShown;
  Field<bool> mAddMenuVisible;
  Field<bool> mOwnCodeVisible;
  Field<ImageHandle> mOwnCode;
  Field<bool> mPendingShown;
  Field<double> mPendingCount;
  Field<bool> mPendingVisible;
  Field<bool> mDetailVisible;
  Field<Color> mDetailStatusColor;
  LocalizedField mDetailStatusText;
  Field<bool> mDetailBlocked;
  Field<bool> mDetailMessageEnabled;
  Field<double> mSettingsScale;
  Field<bool> mNoticeVisible;
  Field<double> mNoticeY;
  Field<std::string> mNoticeText;
  Field<double> mStripJump;
  ItemList* mFriendRows = nullptr;
  ItemList* mPendingRows = nullptr;
  // The card's view model outlives the view bound to it (members end in reverse order).
  std::unique_ptr<PlayerCardViewModel> mDetailCard;
  PlayerCardView mCard{mView};
};

}  // namespace torv::ui
