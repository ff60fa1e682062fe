/*
 * Runs the friend screen: model events, taps and scrolling come in, and fields and two row lists
 * go out to the shell. Changes to the player's lists only raise mFriendsDirty or mPendingDirty,
 * and Update later turns them into rows. WatchCurrentPlayer binds the subscriptions to the current
 * player and starts both lists afresh after a switch. The details, add menu, own code and request
 * list are layers held as visibility fields, which Back closes one at a time. Awake has to create
 * the model before OnEnable, which fetches through it.
 */
#include "ui/screens/social/friend_scene.h"

#include <string>

#include "base/log.h"
#include "model/account/player.h"
#include "model/social/friend_factory.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "services/social/friend_icon.h"
#include "services/account/player_card_view_model.h"
#include "services/social/friend_repository.h"
#include "platform/qr_code_generator.h"
#include "services/social/qr_code_reader_to_friend_invite_view_model.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/resource_manager.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"
#include "ui/picture.h"
#include "ui/screens/social/accept_friend_request_dialog.h"
#include "ui/screens/social/friend_row.h"
#include "ui/ui_language.h"

namespace torv::ui {

namespace {
std::string FriendText(const char* key) { return UiLanguage().CheckLanguageData(key); }

// Rows are found by id because their positions shift when the list is rebuilt. The id is kept as a
// double, which holds an int exactly; -1 means the friend has no row now.
int RowOfFriend(const ItemList& rows, int id) {
  for (int i = 0; i < rows.Size(); ++i) {
    if (static_cast<int>(std::get<double>(rows.Get(i, "friendId"))) == id) return i;
  }
  return -1;
}
}  // namespace

bool FriendScene::AddMenuExists() { return SceneTransitionManager::CanOpenOverlay(SceneTransitionManager::kQRCodeReaderPath); }

FriendScene::FriendScene() {
  mNoFriendsVisible = mView.DeclareBool("noFriendsVisible", false);
  mLoadingPage = mView.DeclareBool("loadingPage", false);
  mJumpIndex = mView.DeclareNumber("jumpIndex", -1);
  mAddShown = mView.DeclareBool("addShown", false);
  mAddMenuVisible = mView.DeclareBool("addMenuVisible", false);
  mOwnCodeVisible = mView.DeclareBool("ownCodeVisible", false);
  mOwnCode = mView.DeclareImage("ownCode");
  mView.DeclareLocalized("addText", "FriendAddMenu");
  mView.DeclareLocalized("scanText", "FriendScanCode");
  mView.DeclareLocalized("showCodeText", "FriendShowCode");
  // The action does nothing while addShown is false, so the menu cannot open when the QR reader
  // overlay is not available.
  mView.DeclareAction("addMenu", [this] {
    if (mAddShown.Get()) mAddMenuVisible.Set(!mAddMenuVisible.Get());
  });
  mView.DeclareAction("scanCode", [this] { ScanCode(); });
  mView.DeclareAction("showCode", [this] { ShowOwnCode(); });
  mView.DeclareAction("closeCode", [this] { mOwnCodeVisible.Set(false); });
  mPendingShown = mView.DeclareBool("pendingShown", false);
  mPendingCount = mView.DeclareNumber("pendingCount", 0);
  mPendingVisible = mView.DeclareBool("pendingVisible", false);
  mDetailVisible = mView.DeclareBool("detailVisible", false);
  mDetailStatusColor = mView.DeclareColor("detailStatusColor");
  mDetailStatusText = mView.DeclareLocalized("detailStatusText", "MOnlineplayeroffline");
  mDetailBlocked = mView.DeclareBool("detailBlocked", false);
  mDetailMessageEnabled = mView.DeclareBool("detailMessageEnabled", true);
  mSettingsScale = mView.DeclareNumber("settingsScale", 0);
  mNoticeVisible = mView.DeclareBool("noticeVisible", false);
  mNoticeY = mView.DeclareNumber("noticeY", 1);
  mNoticeText = mView.DeclareText("noticeText");
  mStripJump = mView.DeclareNumber("stripJump", -1);
  mView.DeclareLocalized("noFriendsText", "FriendNone");
  mView.DeclareLocalized("pendingText", "FriendRequests");
  mView.DeclareLocalized("messageText", "FriendMessage");
  mView.DeclareLocalized("removeText", "FriendRemove");
  mView.DeclareLocalized("blockText", "FriendBlock");
  mView.DeclareLocalized("releaseText", "FriendUnblock");
  mView.DeclareLocalized("settingsText", "FriendSettings");
  mView.DeclareLocalized("blockedText", "FriendBlocked");
  mView.DeclareLocalized("closeText", "Close");
  mFriendRows = &mView.DeclareList("friends", FriendRowColumns());
  mPendingRows = &mView.DeclareList("pending", FriendRowColumns());
  mView.DeclareAction<int>("openFriend", [this](int id) { OpenFriend(id); });
  mView.DeclareAction<double, double>("scrolled", [this](double position, double size) { Scrolled(position, size); });
  mView.DeclareAction("openPending", [this] { OpenPending(); });
  mView.DeclareAction<int>("openRequest", [this](int id) { OpenRequest(id); });
  mView.DeclareAction("closeDetail", [this] { CloseDetail(); });
  mView.DeclareAction("message", [this] { OpenConversation(); });
  mView.DeclareAction("remove", [this] { RemoveFriend(); });
  mView.DeclareAction("settings", [this] { ToggleSettings(); });
  mView.DeclareAction("block", [this] { Block(); });
  mView.DeclareAction("release", [this] { Release(); });
  mView.DeclareAction("back", [this] { Back(); });
}

FriendScene::~FriendScene() = default;

void FriendScene::Awake() {
  mModel = std::make_unique<FriendSceneModel>();
  mModel->FriendDataLoaded.Subscribe([this](const rx::Unit&) { mFriendsDirty = true; }).AddTo(*this);
  // Open details belong to the previous player's friend, so they close before the lists move to
  // the new player.
  mModel->SwitchPlayer.Subscribe([this](const rx::Unit&) {
    CloseDetail();
    WatchCurrentPlayer();
  }).AddTo(*this);
  mModel->ApprovalPendingFriendCountChanged.Subscribe([this](const int&) { mPendingDirty = true; }).AddTo(*this);
  mModel->FriendRequestReceived.Subscribe([this](const rx::Unit&) {
    mPendingDirty = true;
    ShowNotice(FriendText("FriendRequestReceived"));
  }).AddTo(*this);
  // The block mark and the message button follow this event, so Block and Release need not set
  // them themselves.
  mDetail.onChangeBlockStatus.Subscribe([this](const FriendBlockStatus& status) {
    mDetailBlocked.Set(status == FriendBlockStatus::Block);
    mDetailMessageEnabled.Set(status == FriendBlockStatus::ReleaseBlock);
  }).AddTo(*this);
  mDetailIcon.onChangeStatus.Subscribe([this](const Color& colour) { mDetailStatusColor.Set(colour); }).AddTo(*this);
  mStatusStrip = std::make_unique<FriendStatusListViewModel>();
  mStatusStrip->OnFriendRequestReplyed.Subscribe([this](const rx::Unit&) {
    // The newcomer is the last friend; the strip slides it into view once its row exists.
    mFriendsDirty = true;
    // Going through -1 makes the value change even when the same index was set before. With 5
    // entries in the strip the index is 4.
    mStripJump.Set(-1);
    mStripJump.Set(static_cast<double>(mStatusStrip->DataCount() - 1));
  }).AddTo(*this);
  WatchCurrentPlayer();
}

void FriendScene::OnEnable() {
  // Each return to the screen starts with the add menu and own code closed. The request list keeps
  // its state, and ShowHeader picks the title by it.
  mAddShown.Set(AddMenuExists());
  mView.Publish();
  ShowHeader();
  mAddMenuVisible.Set(false);
  mOwnCodeVisible.Set(false);
  mModel->Fetch();
}

void FriendScene::OnDisable() { mView.Withdraw(); }

void FriendScene::OnDestroy() {
  // The card lets go of its view model before the next line destroys that model.
  mCard.Release();
  mDetailCard.reset();
  mStatusStrip.reset();
  mPlayerSubscriptions.Clear();
  mIconSubscriptions.Clear();
  mView.Withdraw();
}

void FriendScene::ShowHeader() {
  auto* header = Header::Instance();
  if (!header) return;
  header->Show(mPendingVisible.Get() ? kPendingTitle : kTitle, LeftControlType::Back, RightControlType::None);
  const runtime::Ref<FriendScene> self = GetRef<FriendScene>();
  // The header may be clicked after this scene is gone, so its callback holds a Ref and does
  // nothing once that yields null.
  header->onClickBack = [self] {
    if (auto* scene = self.Get()) scene->Back();
  };
}

void FriendScene::WatchCurrentPlayer() {
  mPlayerSubscriptions.Clear();
  mIconSubscriptions.Clear();
  // Cleared together with the icon subscriptions: an id left here would make SyncFriendRows skip
  // that friend, and the icon would not be watched again.
  mIconWatched.clear();
  mFriendRows->Clear();
  mPendingRows->Clear();
  // Raised even when there is no player; the sync methods then leave both lists empty.
  mFriendsDirty = mPendingDirty = true;
  auto player = CurrentSocialPlayer();
  if (!player) return;
  // Removals, the accepted requests and the friends a QR code added change the list
  // without a page.
  auto dirty = [this](auto&&) { mFriendsDirty = true; };
  player->FriendList->ObserveAdd().Subscribe(dirty).AddTo(mPlayerSubscriptions);
  player->FriendList->ObserveRemove().Subscribe(dirty).AddTo(mPlayerSubscriptions);
  player->FriendList->ObserveReplace().Subscribe(dirty).AddTo(mPlayerSubscriptions);
  player->FriendList->ObserveReset().Subscribe(dirty).AddTo(mPlayerSubscriptions);
  auto pending = [this](auto&&) { mPendingDirty = true; };
  player->ApprovalPendingFriends->ObserveAdd().Subscribe(pending).AddTo(mPlayerSubscriptions);
  player->ApprovalPendingFriends->ObserveRemove().Subscribe(pending).AddTo(mPlayerSubscriptions);
  player->ApprovalPendingFriends->ObserveReset().Subscribe(pending).AddTo(mPlayerSubscriptions);
}

void FriendScene::Update() {
  if (!mModel) return;
  // Rows are brought up to date once a frame, however many friends a page applied.
  if (mFriendsDirty) SyncFriendRows();
  if (mPendingDirty) SyncPendingRows();
  const bool loading = mModel->IsLoading();
  // The spinner is for further pages only; while PageIndex is 1 or less, a running load does not
  // show it.
  mLoadingPage.Set(loading && mModel->PageIndex() > 1);
  // Scrolled raised the flag when it asked for the page. Once loading has ended the list is
  // pointed at the remembered index, after the rows were synced above in this same Update.
  if (!loading && mPageRequested) {
    mPageRequested = false;
    mJumpIndex.Set(mRememberedIndex);
  }
  // No page event comes for an empty list, so the answer itself decides.
  if (!loading && mModel->PageIndex() > 1) mLoadedOnce = true;
  // Until a first answer has come, an empty list does not count as having no friends. Afterwards
  // the sign follows the count, so removing the last friend brings it up too.
  mNoFriendsVisible.Set(mLoadedOnce && mModel->FriendCount() == 0);
}

void FriendScene::SyncFriendRows() {
  // Lowered before the work, so a change raised during the sync is taken up by the next Update.
  mFriendsDirty = false;
  auto player = CurrentSocialPlayer();
  if (!player) {
    mFriendRows->Clear();
    return;
  }
  const auto& friends = player->FriendList->Items();
  // The common case is a page appended below the rows drawn: those keep their rows.
  bool prefix = friends.size() >= static_cast<std::size_t>(mFriendRows->Size());
  // Compares ids row by row. With rows 1, 2, 3, the friends 1, 2, 3, 4 only append 4, while 1, 3,
  // 4 differ at index 1 and rebuild the list, as does any list shorter than the rows. A null
  // friend within the compared rows also forces the rebuild, which skips it.
  for (int i = 0; prefix && i < mFriendRows->Size(); ++i) {
    prefix = friends[i] && static_cast<int>(std::get<double>(mFriendRows->Get(i, "friendId"))) == friends[i]->Id;
  }
  if (prefix) {
    for (int i = 0; i < mFriendRows->Size(); ++i) {
      // On rows that stay, only the unread mark is compared again, and it is written only where it
      // differs.
      const bool unread = friends[i]->UnReadMessagesCount > 0;
      if (std::get<bool>(mFriendRows->Get(i, "unread")) != unread) mFriendRows->Update(i, {{"unread", Value(unread)}});
    }
    for (std::size_t i = mFriendRows->Size(); i < friends.size(); ++i) mFriendRows->Append(FriendRow(*friends[i]));
  } else {
    std::vector<Row> rows;
    rows.reserve(friends.size());
    for (const auto& f : friends) {
      if (f) rows.push_back(FriendRow(*f));
    }
    mFriendRows->Reset(rows);
  }
  for (const auto& f : friends) {
    // Each friend id is subscribed and loaded once, however often the rows are synced.
    if (!f || std::find(mIconWatched.begin(), mIconWatched.end(), f->Id) != mIconWatched.end()) continue;
    mIconWatched.push_back(f->Id);
    const int id = f->Id;
    // The handler keeps the id, not the row number, since the rows may have moved by the time the
    // picture arrives. A friend without a row by then is passed over.
    f->Icon.Subscribe([this, id](const platform::ImagePtr& icon) {
      if (!icon) return;
      const int row = RowOfFriend(*mFriendRows, id);
      if (row >= 0) mFriendRows->Update(row, {{"icon", Value(PictureOf(icon))}, {"iconLoaded", Value(true)}});
    }).AddTo(mIconSubscriptions);
    // A download that brings nothing ends the spinner with the default icon.
    LoadFriendIconIfNotLoaded(f, [this, id, life = GetRef<FriendScene>()](platform::ImagePtr icon) {
      // A picture that did arrive is left to the subscription above. life is tested before this is
      // used, as the download can finish after the scene has ended.
      if (icon || !life.Get()) return;
      const int row = RowOfFriend(*mFriendRows, id);
      // iconLoaded is checked so that the default icon does not replace a picture the row already
      // has.
      if (row >= 0 && !std::get<bool>(mFriendRows->Get(row, "iconLoaded"))) {
        mFriendRows->Update(row, {{"icon", Value(ResourceManager::LoadDefaultPlayerIcon())}, {"iconLoaded", Value(true)}});
      }
    });
  }
}

void FriendScene::SyncPendingRows() {
  mPendingDirty = false;
  auto player = CurrentSocialPlayer();
  std::vector<Row> rows;
  if (player) {
    for (const auto& f : player->ApprovalPendingFriends->Items()) {
      if (f) rows.push_back(FriendRow(*f));
    }
  }
  // The request list is rebuilt whole each time, and its button and count follow from the same
  // rows.
  mPendingRows->Reset(rows);
  mPendingCount.Set(static_cast<double>(rows.size()));
  mPendingShown.Set(!rows.empty());
  // Answering the last request closes the open list. The field is set before ShowHeader, which
  // reads it to go back to the normal title.
  if (rows.empty() && mPendingVisible.Get()) {
    mPendingVisible.Set(false);
    ShowHeader();
  }
}

void FriendScene::Scrolled(double position, double size) {
  // Loads only at the very end: 900 of 1000 gives 0.9 and is ignored, 1000 of 1000 gives 1 and
  // goes on. A size of 0 is turned away before the division, and the negated form also turns away
  // NaN.
  if (!(position > 0 && size > 0 && position / size >= 1)) return;
  if (mModel->IsLoading()) {
    Log::i("load previous page is still running.");
    return;
  }
  if (!mModel->HasNext) return;
  // Taken before the load, so it is the index of the first new row: with 20 friends loaded, the
  // list later jumps to row 20. If LoadNextPage returns false, no jump is requested.
  mRememberedIndex = mModel->FriendCount();
  if (mModel->LoadNextPage()) mPageRequested = true;
}

void FriendScene::OpenFriend(int id) {
  mDetail.SetData(id);
  // When the detail model does not hold the requested id after SetData, nothing opens.
  if (mDetail.FriendId() != id) return;
  mDetailIcon.SetModel(id);
  ShowDetail();
}

void FriendScene::ShowDetail() {
  const auto& f = mDetail.Model();
  if (!f) return;
  // The same friend again keeps the card drawn (and its pictures' handles); another friend's
  // card lets go of the previous player first.
  if (mDetailCard && mDetailCard->Model == f) {
    mDetailCard->UpdateData();
  } else {
    // The order matters: assigning mDetailCard destroys the previous view model, so the card must
    // have released it by then, and it is bound again only once the new one exists.
    mCard.Release();
    mDetailCard = mDetail.GetCardViewModel();
    mCard.InitializeView(mDetailCard.get());
  }
  mDetailStatusColor.Set(FriendStatusExtension::StatusColor(f->Status));
  mDetailStatusText.SetKey(FriendStatusExtension::StatusText(f->Status));
  mDetailBlocked.Set(f->BlockStatus == FriendBlockStatus::Block);
  mDetailMessageEnabled.Set(f->BlockStatus == FriendBlockStatus::ReleaseBlock);
  // The balloon starts closed for each friend. A tween still running would write over the 0, so it
  // is stopped first.
  mSettingsTween.Kill();
  mSettingsScale.Set(0);
  mDetailVisible.Set(true);
}

void FriendScene::CloseDetail() {
  mSettingsTween.Kill();
  mSettingsScale.Set(0);
  mDetailVisible.Set(false);
}

void FriendScene::OpenPending() {
  // With no request waiting there is no list to open.
  if (!mPendingShown.Get()) return;
  mPendingVisible.Set(true);
  ShowHeader();
}

void FriendScene::OpenRequest(int id) {
  if (!mPendingVisible.Get()) return;
  if (auto* dialogs = DialogManager::Instance()) dialogs->ShowAcceptFriendRequestDialog(id);
}

// Asks first, removes on yes, then reports the removal in a second dialog. The details stay open
// until that second dialog is answered.
void FriendScene::RemoveFriend() {
  auto* dialog = Dialog::Instance();
  if (!dialog || !mDetailVisible.Get() || !mDetail.Model()) return;
  // Either dialog may be answered after the scene has gone, so each callback looks the scene up
  // again through this Ref.
  const runtime::Ref<FriendScene> self = GetRef<FriendScene>();
  (void)dialog->Show(
      FriendText("DeleteFriend"), FriendText("Yes"), FriendText("No"),
      [self] {
        auto* scene = self.Get();
        if (!scene) return;
        scene->mDetail.RemoveFriend();
        if (auto* d = Dialog::Instance()) {
          (void)d->Show(FriendText("DeletedFriend"), std::string("OK"), std::nullopt, [self] {
            if (auto* s = self.Get()) s->CloseDetail();
          });
        }
      },
      {}, false);
}

void FriendScene::OpenConversation() {
  // The message button is off for a blocked friend, and the same field stops the action here.
  if (!mDetailVisible.Get() || !mDetailMessageEnabled.Get()) return;
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToFriendMessageScene(mDetail.FriendId());
}

// The tween starts from the current scale, so a balloon reversed halfway turns round where it
// stands. The old tween is killed first because both would write mSettingsScale.
void FriendScene::ScaleSettings(bool in) {
  mSettingsTween.Kill();
  mSettingsTween = GetRuntime()
                       .GetTweens()
                       .To<float>([this] { return static_cast<float>(mSettingsScale.Get()); },
                                  [this](float v) { mSettingsScale.Set(v); }, in ? 1.f : 0.f,
                                  in ? kSettingsInSeconds : kSettingsOutSeconds)
                       .SetEase(runtime::Ease::OutSine)
                       .SetTarget(Object().GetRef());
}

void FriendScene::ToggleSettings() {
  if (!mDetailVisible.Get()) return;
  // The scale decides the direction even in mid-movement: at 0.4 a tap opens the balloon, at 0.7
  // it closes it.
  ScaleSettings(mSettingsScale.Get() < 0.5);
}

void FriendScene::Block() {
  // A friend already blocked is not blocked again. The balloon starts to close at once, while the
  // block mark waits for onChangeBlockStatus.
  if (!mDetailVisible.Get() || mDetail.BlockStatus() == FriendBlockStatus::Block) return;
  mDetail.BlockFriend();
  ScaleSettings(false);
}

void FriendScene::Release() {
  if (!mDetailVisible.Get() || mDetail.BlockStatus() == FriendBlockStatus::ReleaseBlock) return;
  mDetail.ReleaseBlockFriend();
  ScaleSettings(false);
}

void FriendScene::ScanCode() {
  // Works only from the open add menu, which is closed before the reader is opened, so it is not
  // still open on return.
  if (!mAddMenuVisible.Get()) return;
  mAddMenuVisible.Set(false);
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToQRCodeReaderFriendInvite();
}

void FriendScene::ShowOwnCode() {
  if (!mAddMenuVisible.Get()) return;
  mAddMenuVisible.Set(false);
  // An empty text leaves the code hidden; the menu has closed by then all the same.
  const std::string text = QrCodeReaderToFriendInviteViewModel::OwnCodeText();
  if (text.empty()) return;
  const platform::Image code = platform::QRCodeGenerator::Generate(text);
  mOwnCode.Set(ImageHandle::FromPixels(code.width, code.height, code.pixels));
  mOwnCodeVisible.Set(true);
}

void FriendScene::Back() {
  // Closes one layer for each press, in a fixed order: own code, add menu, details, request list,
  // and only then the screen. With details open over the request list, the first press closes the
  // details, the second closes the list and restores the title, and the third leaves.
  if (mOwnCodeVisible.Get()) {
    mOwnCodeVisible.Set(false);
    return;
  }
  if (mAddMenuVisible.Get()) {
    mAddMenuVisible.Set(false);
    return;
  }
  if (mDetailVisible.Get()) {
    CloseDetail();
    return;
  }
  if (mPendingVisible.Get()) {
    mPendingVisible.Set(false);
    ShowHeader();
    return;
  }
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToPrevious();
}

// A notice that comes while another is up replaces its text and slides in from wherever noticeY
// stands. The old stay timer has to be killed as well, or it would send the new notice away early.
void FriendScene::ShowNotice(const std::string& text) {
  mNoticeText.Set(text);
  mNoticeVisible.Set(true);
  mNoticeMove.Kill();
  mNoticeStay.Kill();
  const runtime::ObjectRef self = Object().GetRef();
  mNoticeMove = GetRuntime()
                    .GetTweens()
                    .To<float>([this] { return static_cast<float>(mNoticeY.Get()); }, [this](float v) { mNoticeY.Set(v); },
                               0.f, kNoticeMoveSeconds)
                    .SetEase(runtime::Ease::OutQuart)
                    .SetTarget(self)
                    .OnComplete([this, self] {
                      // The stay is counted from the end of the slide: 0.5 seconds in, 2 seconds
                      // at rest, then HideNotice takes 0.5 seconds out.
                      mNoticeStay = GetRuntime().GetTweens().DelayedCall(kNoticeStaySeconds, [this] { HideNotice(); }, true)
                                        .SetTarget(self);
                    });
}

// noticeVisible is lowered only when the slide has reached 1, out of sight; lowering it at the
// start would cut the movement off.
void FriendScene::HideNotice() {
  mNoticeMove.Kill();
  mNoticeMove = GetRuntime()
                    .GetTweens()
                    .To<float>([this] { return static_cast<float>(mNoticeY.Get()); }, [this](float v) { mNoticeY.Set(v); },
                               1.f, kNoticeMoveSeconds)
                    .SetEase(runtime::Ease::InBack)
                    .SetTarget(Object().GetRef())
                    .OnComplete([this] { mNoticeVisible.Set(false); });
}

}  // namespace torv::ui
