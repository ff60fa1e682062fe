/*
 * Backs the friend screens: list, details, status strip, pending requests, the accept dialog and
 * adding by QR code. The models hold little data of their own; they read and change the lists of
 * the current player, looked up anew on each call. Server work goes through FriendRepository, and
 * its replies update the player or friend first and signal the screen afterwards. Because replies
 * can outlast a screen, callbacks that use this are tied to the model's mLife token, while changes
 * that belong to a player hold that player weakly instead.
 */
#include "services/social/friend_view_models.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/account_model_hooks.h"
#include "model/account/player.h"
#include "model/social/friend_factory.h"

namespace {

// Wraps f so that it runs only while the owner of the life token exists; afterwards the call does
// nothing, which keeps a captured this from being used after destruction. The wrapper's call
// operator is const, so f must be callable as const: a mutable lambda would not compile.
template <class F>
auto WhileAlive(const SocialLife& life, F f) {
  return [weak = std::weak_ptr<int>(life), f = std::move(f)](auto&&... args) {
    if (weak.lock()) f(std::forward<decltype(args)>(args)...);
  };
}

std::shared_ptr<::User> SignedInUser() {
  CommonDataManager* common = CommonDataManager::Instance();
  return common ? common->User() : nullptr;
}

FriendPtr FriendAt(const std::shared_ptr<Player>& player, int index) {
  if (!player || index < 0 || index >= player->FriendList->Count()) return nullptr;
  return (*player->FriendList)[index];
}

}  // namespace

void LoadFriendIconIfNotLoaded(const FriendPtr& f, std::function<void(FriendIconPtr)> callback) {
  if (!f) return;
  if (auto icon = f->Icon.Value()) {
    if (callback) callback(icon);
    return;
  }
  const auto& fetch = AccountModelHooks::Installed().fetchIcon;
  if (f->IsRequestingIcon || !fetch) {
    if (callback) callback(nullptr);
    return;
  }
  // Set before fetch is called, so that a callback run within the call still leaves the flag false
  // at the end.
  f->IsRequestingIcon = true;
  std::weak_ptr<Friend> weak = f;
  fetch(f->IconPath, [weak, callback = std::move(callback)](FriendIconPtr image) {
    auto shown = weak.lock();
    if (!shown) return;
    shown->IsRequestingIcon = false;
    if (image) shown->SetIcon(image);
    if (callback) callback(image);
  });
}

// ---- FriendListItemViewModel ----

torv::Color FriendListItemViewModel::StatusColor() const { return FriendStatusExtension::StatusColor(mFriend->Status); }

void FriendListItemViewModel::LoadIconIfNotLoaded() {
  if (mFriend->Icon.Value()) {
    IconLoaded = true;
    return;
  }
  // A request already under way may belong to another view of the same friend. This row then
  // neither starts one nor hears of its end.
  if (mFriend->IsRequestingIcon) return;
  LoadFriendIconIfNotLoaded(mFriend, WhileAlive(mLife, [this](FriendIconPtr icon) { IconLoaded = icon != nullptr; }));
}

// ---- FriendSceneModel ----

FriendSceneModel::FriendSceneModel() {
  if (APICaller* api = APICaller::Instance()) {
    mSubscriptions.Add(api->OnFriendRequestedSent.Subscribe(WhileAlive(mLife, [this](const FriendPtr& requester) {
      if (auto player = CurrentSocialPlayer()) player->AddApprovalPendingFriends(requester);
      FriendRequestReceived.OnNext(torv::rx::Unit{});
    })));
  }
  if (auto user = SignedInUser()) {
    mSubscriptions.Add(user->onSwitchCurrentPlayer.Subscribe(WhileAlive(mLife, [this](const std::shared_ptr<Player>& p) {
      // The page must go back to 1 before Fetch reads it, and the watch moves to the new player
      // before SwitchPlayer tells the screen.
      mPage = 1;
      mLoading = false;
      WatchPendingOf(p);
      Fetch();
      SwitchPlayer.OnNext(torv::rx::Unit{});
    })));
  }
  // Covers the player who is current at construction; later ones come through the switch
  // subscription.
  WatchPendingOf(CurrentSocialPlayer());
}

FriendSceneModel::~FriendSceneModel() {
  mPendingCount.Dispose();
  mSubscriptions.Dispose();
}

void FriendSceneModel::WatchPendingOf(const std::shared_ptr<Player>& player) {
  mPendingCount.Dispose();
  if (!player) return;
  // Assigned over a subscription disposed just above, so the counts of one player at a time reach
  // the screen.
  mPendingCount = player->ApprovalPendingFriends->ObserveCountChanged().Subscribe(
      WhileAlive(mLife, [this](int count) { ApprovalPendingFriendCountChanged.OnNext(count); }));
}

void FriendSceneModel::Fetch() {
  auto player = CurrentSocialPlayer();
  if (!player) return;
  std::weak_ptr<Player> asked = player;
  mLoading = true;
  FriendRepository::FetchFriendList(mPage, WhileAlive(mLife, [this, asked](std::vector<FriendPtr> friends, bool hasNext) {
    mLoading = false;
    auto p = asked.lock();
    if (!p || p != CurrentSocialPlayer()) return;  // a page of a player no longer shown
    for (const auto& f : friends) {
      // Pages can overlap what is loaded. If friend 5 is in the list and a page brings 5 and 7,
      // then 5 is replaced and 7 added, so no id is listed twice.
      if (p->GetFriend(f->Id)) {
        p->ReplaceFriend(f);
      } else {
        p->AddFriend(f, false);
      }
      FriendDataLoaded.OnNext(torv::rx::Unit{});
    }
    HasNext = hasNext;
    // Reached only when the page was applied; a page dropped above leaves both mPage and HasNext
    // as they were.
    ++mPage;
  }));
  // Asked on every Fetch, so loading page 2 also refreshes the pending requests.
  FriendRepository::FetchRequestSentPlayers([asked](std::vector<FriendPtr> requesters) {
    auto p = asked.lock();
    if (!p) return;
    for (const auto& r : requesters) p->AddApprovalPendingFriends(r);
  });
}

bool FriendSceneModel::LoadNextPage() {
  if (mLoading) {
    Log::i("load previous page is still running.");
    return false;
  }
  if (!HasNext) return false;
  Fetch();
  return true;
}

int FriendSceneModel::FriendCount() const {
  auto player = CurrentSocialPlayer();
  return player ? player->CurrentlyCachedFriendCount() : 0;
}

int FriendSceneModel::FriendId(int index) const {
  auto f = FriendAt(CurrentSocialPlayer(), index);
  return f ? f->Id : 0;
}

std::shared_ptr<FriendListItemViewModel> FriendSceneModel::CreateItemViewModel(int index) const {
  auto f = FriendAt(CurrentSocialPlayer(), index);
  return f ? std::make_shared<FriendListItemViewModel>(f) : nullptr;
}

int FriendSceneModel::CurrentPlayerId() const {
  auto player = CurrentSocialPlayer();
  return player ? player->Id : 0;
}

int FriendSceneModel::ApprovalPendingFriendsCount() const {
  auto player = CurrentSocialPlayer();
  return player ? player->ApprovalPendingFriends->Count() : 0;
}

// ---- FriendDetailViewModel ----

void FriendDetailViewModel::SetData(int id) {
  // The friend already shown raises no signals again.
  if (mModel && mModel->Id == id) return;
  auto player = CurrentSocialPlayer();
  auto found = player ? player->GetFriend(id) : nullptr;
  if (!found) {
    Log::e("Friend is not found. id:" + std::to_string(id));
    return;
  }
  mModel = found;
  onChangeFriend.OnNext(id);
  onChangeBlockStatus.OnNext(found->BlockStatus);
}

torv::Color FriendDetailViewModel::StatusColor() const { return FriendStatusExtension::StatusColor(FriendStatus()); }

void FriendDetailViewModel::RemoveFriend() {
  if (!mModel) return;
  FriendPtr shown = mModel;
  // The player is noted when the request goes out, so the friend is taken from that player's list
  // even if another has become current. Holding it weakly lets the player go in the meantime.
  std::weak_ptr<Player> asked = CurrentSocialPlayer();
  FriendRepository::Delete(
      shown,
      [life = std::weak_ptr<int>(mLife), this, shown, asked] {
        // The removal does not depend on this model; the signal does. A screen closed before the
        // reply still leaves the list correct.
        if (auto p = asked.lock()) p->RemoveFriend(shown);
        if (life.lock()) onSuccessRemoveFriend.OnNext(torv::rx::Unit{});
      },
      WhileAlive(mLife, [this] { onFailedRemoveFriend.OnNext(torv::rx::Unit{}); }));
}

void FriendDetailViewModel::ModifyBlock(FriendBlockStatus status) {
  if (!mModel) return;
  FriendPtr shown = mModel;
  FriendRepository::ModifyBlockStatus(
      shown, status,
      [life = std::weak_ptr<int>(mLife), this, shown, status] {
        // Written to the friend that was shown when asked, not to mModel, which may be another
        // friend by now. It happens even after this model is gone; the signals below do not.
        shown->BlockStatus = status;
        if (!life.lock()) return;
        onChangeBlockStatus.OnNext(status);
        onSuccessModifyBlock.OnNext(torv::rx::Unit{});
      },
      WhileAlive(mLife, [this] { onFailedModifyBlock.OnNext(torv::rx::Unit{}); }));
}

// ---- FriendStatusListViewModel ----

FriendStatusListViewModel::FriendStatusListViewModel() {
  if (APICaller* api = APICaller::Instance()) {
    mReplies = api->OnFriendReply.Subscribe(WhileAlive(mLife, [this](const torv::records::FriendReplyPushResponse& r) {
      auto f = FriendFactory::FromReplyPush(r.data.data);
      if (!f) return;
      auto player = CurrentSocialPlayer();
      if (!player) return;
      player->AddFriend(f, true);
      OnFriendRequestReplyed.OnNext(torv::rx::Unit{});
    }));
  }
}

FriendStatusListViewModel::~FriendStatusListViewModel() { mReplies.Dispose(); }

int FriendStatusListViewModel::DataCount() const {
  auto player = CurrentSocialPlayer();
  return player ? player->CurrentlyCachedFriendCount() : 0;
}

int FriendStatusListViewModel::FriendId(int index) const {
  auto f = FriendAt(CurrentSocialPlayer(), index);
  return f ? f->Id : 0;
}

FriendStatus FriendStatusListViewModel::Status(int index) const {
  auto f = FriendAt(CurrentSocialPlayer(), index);
  return f ? f->Status : FriendStatus::Offline;
}

void FriendStatusListViewModel::LoadIconIfNotLoaded(int index, std::function<void(FriendIconPtr)> callback) {
  LoadFriendIconIfNotLoaded(FriendAt(CurrentSocialPlayer(), index), std::move(callback));
}

// ---- ApprovalPendingFriendsViewModel ----

ApprovalPendingFriendsViewModel::ApprovalPendingFriendsViewModel() {
  if (APICaller* api = APICaller::Instance()) {
    // Signals without storing the requester; FriendSceneModel is what puts it on the pending list.
    mSubscriptions.Add(api->OnFriendRequestedSent.Subscribe(
        WhileAlive(mLife, [this](const FriendPtr&) { ReceiveFriendRequest.OnNext(torv::rx::Unit{}); })));
  }
  if (auto user = SignedInUser()) {
    mSubscriptions.Add(user->onSwitchCurrentPlayer.Subscribe(WhileAlive(mLife, [this](const std::shared_ptr<Player>& p) {
      WatchPendingOf(p);
      SwitchPlayer.OnNext(torv::rx::Unit{});
    })));
  }
  WatchPendingOf(CurrentSocialPlayer());
}

ApprovalPendingFriendsViewModel::~ApprovalPendingFriendsViewModel() {
  mPendingRemovals.Dispose();
  mSubscriptions.Dispose();
}

void ApprovalPendingFriendsViewModel::WatchPendingOf(const std::shared_ptr<Player>& player) {
  mPendingRemovals.Dispose();
  if (!player) return;
  // Follows removals from the pending list whatever their cause, so a rejected request raises
  // AcceptToBeFriend just as an accepted one does.
  mPendingRemovals = player->ApprovalPendingFriends->ObserveRemove().Subscribe(WhileAlive(
      mLife, [this](const torv::rx::CollectionRemoveEvent<FriendPtr>& e) { AcceptToBeFriend.OnNext(e.value->Id); }));
}

// Returns a vector of its own, so the caller can walk it while the player's pending list changes.
std::vector<FriendPtr> ApprovalPendingFriendsViewModel::ApprovalPendingFriends() const {
  auto player = CurrentSocialPlayer();
  return player ? player->ApprovalPendingFriends->Items() : std::vector<FriendPtr>{};
}

int ApprovalPendingFriendsViewModel::FriendId(int index) const {
  const auto pending = ApprovalPendingFriends();
  if (index < 0 || index >= static_cast<int>(pending.size())) return 0;
  return pending[static_cast<std::size_t>(index)]->Id;
}

std::shared_ptr<FriendListItemViewModel> ApprovalPendingFriendsViewModel::CreateItemViewModel(int index) const {
  const auto pending = ApprovalPendingFriends();
  if (index < 0 || index >= static_cast<int>(pending.size())) return nullptr;
  return std::make_shared<FriendListItemViewModel>(pending[static_cast<std::size_t>(index)]);
}

void ApprovalPendingFriendsViewModel::Remove(int playerId) {
  auto player = CurrentSocialPlayer();
  if (player) {
    for (const auto& f : *player->ApprovalPendingFriends) {
      if (f->Id == playerId) {
        player->RemoveApprovalPendingFriends(f);
        // Leaves at once because the removal changes the collection this loop is walking.
        return;
      }
    }
  }
  // Reached when no pending request has this id and also when there is no current player.
  Log::i("can not remove " + std::to_string(playerId) + ".");
}

// ---- AcceptFriendRequestDialogViewModel ----

AcceptFriendRequestDialogViewModel::AcceptFriendRequestDialogViewModel(int friendId) : mFriendId(friendId) {}

// Returned by value, so the caller keeps the friend alive after it leaves the pending list.
FriendPtr AcceptFriendRequestDialogViewModel::PendingFriend() const {
  auto player = CurrentSocialPlayer();
  if (!player) return nullptr;
  for (const auto& f : *player->ApprovalPendingFriends)
    if (f->Id == mFriendId) return f;
  return nullptr;
}

void AcceptFriendRequestDialogViewModel::RemoveApprovalPendingFriend() {
  auto player = CurrentSocialPlayer();
  if (auto f = PendingFriend(); player && f) player->RemoveApprovalPendingFriends(f);
}

void AcceptFriendRequestDialogViewModel::AddFriend() {
  auto player = CurrentSocialPlayer();
  if (auto f = PendingFriend(); player && f) player->AddFriend(f, true);
}

// onDone runs only after the server answered with success. No failure callback is passed, so on a
// refusal the pending list stays unchanged.
void AcceptFriendRequestDialogViewModel::Accept(std::function<void()> onDone) {
  FriendRepository::ReplyFriendRequest(mFriendId, FriendRepository::kAccept,
                                       WhileAlive(mLife, [this, onDone = std::move(onDone)] {
                                         // Looked up before the removal; afterwards the pending
                                         // list would no longer yield the friend to add.
                                         auto f = PendingFriend();
                                         RemoveApprovalPendingFriend();
                                         // If the request had already left the list, f is null:
                                         // nothing is added, but onDone still runs.
                                         if (auto player = CurrentSocialPlayer(); player && f) player->AddFriend(f, true);
                                         if (onDone) onDone();
                                       }),
                                       nullptr);
}

void AcceptFriendRequestDialogViewModel::Reject(std::function<void()> onDone) {
  FriendRepository::ReplyFriendRequest(mFriendId, FriendRepository::kReject,
                                       WhileAlive(mLife, [this, onDone = std::move(onDone)] {
                                         RemoveApprovalPendingFriend();
                                         if (onDone) onDone();
                                       }),
                                       nullptr);
}

// ---- QrCodeReaderToFriendInviteViewModel ----

namespace {

// A whole decimal number in the range of an id, with white space around it allowed.
std::optional<int> ParsePlayerId(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // from_chars does not accept a leading plus sign, so it is skipped here: " +42 " gives 42.
  if (first < last && text[first] == '+') ++first;
  int value = 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + last;
  if (begin == end) return std::nullopt;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // Both tests are needed: ec reports text without digits or a number too large for int, while ptr
  // catches trailing characters, as in "12a", where parsing stops at the a.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// The callback marks the end of the attempt, not its outcome: it runs after unreadable text, after
// a refusal and after a success.
void QrCodeReaderToFriendInviteViewModel::DetectQRCode(const std::string& value, std::function<void()> callback) {
  const auto id = ParsePlayerId(value);
  if (!id) {
    Log::e("Parse player Id failed. detectValue:" + value);
    if (callback) callback();
    return;
  }
  std::weak_ptr<Player> asked = CurrentSocialPlayer();
  // Success and failure each need the callback, and it can be moved only once, so both share it
  // through this pointer.
  auto done = std::make_shared<std::function<void()>>(std::move(callback));
  FriendRepository::AddFriendByQRCode(
      *id,
      [asked, done](FriendPtr added) {
        if (auto p = asked.lock()) p->AddFriend(added, true);
        if (*done) (*done)();
      },
      [done] {
        if (*done) (*done)();
      });
}

// The code is the plain decimal id, which ParsePlayerId reads back: player 42 gives "42". Without
// a current player the text is empty, which DetectQRCode turns down.
std::string QrCodeReaderToFriendInviteViewModel::OwnCodeText() {
  auto player = CurrentSocialPlayer();
  return player ? std::to_string(player->Id) : std::string();
}
