#pragma once
// What the friend screens show and do: the friend list loaded page by page, the requests
// waiting for an answer, the accept dialog, a friend's details (remove, block, release),
// the strip of friend status icons, and adding a friend by a scanned player code. Each
// reads the current player when it acts; a reply is applied to the player that asked, even
// when another player has become current meanwhile.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/color.h"
#include "model/account/friend.h"
#include "model/playdata/rank.h"
#include "services/social/friend_repository.h"
#include "platform/image.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

using FriendIconPtr = std::shared_ptr<const torv::platform::Image>;
using SocialLife = std::shared_ptr<int>;

// Hands the friend's icon to `callback`, downloading it first when the friend has none (the
// icon is then kept on the friend). A friend whose download is under way is not asked for
// again; its callback then runs with nothing.
void LoadFriendIconIfNotLoaded(const FriendPtr& f, std::function<void(FriendIconPtr)> callback);

class FriendListItemViewModel {
 public:
  explicit FriendListItemViewModel(FriendPtr f) : mFriend(std::move(f)) {}
  int Id() const { return mFriend->Id; }
  const std::string& Name() const { return mFriend->Name; }
  int UnReadMessageCount() const { return mFriend->UnReadMessagesCount; }
  torv::Color StatusColor() const;
  float Rating() const { return mFriend->Rating; }
  std::string RankString() const { return RankExtension::StringValue(mFriend->Rank); }
  RankGradation RankColor() const { return RankExtension::RankColor(mFriend->Rank); }
  CountryCode Country() const { return mFriend->Country; }
  const torv::rx::ReactiveProperty<FriendIconPtr>& Icon() const { return mFriend->Icon; }
  FriendIconPtr GetIcon() const { return mFriend->Icon.Value(); }
  bool IconLoaded = false;
  void LoadIconIfNotLoaded();

 private:
  FriendPtr mFriend;
  SocialLife mLife = std::make_shared<int>(0);
};

class FriendSceneModel {
 public:
  // Takes pushed requests into the pending list and follows player switches while it lives.
  FriendSceneModel();
  ~FriendSceneModel();
  FriendSceneModel(const FriendSceneModel&) = delete;
  FriendSceneModel& operator=(const FriendSceneModel&) = delete;

  // The next page of friends (friends already loaded are replaced in place, new ones
  // appended) and, alongside, the requests waiting for an answer.
  void Fetch();
  // Fetch when a further page exists and no page is loading; false when nothing was asked.
  bool LoadNextPage();
  bool IsLoading() const { return mLoading; }
  bool HasNext = false;
  int PageIndex() const { return mPage; }

  int FriendCount() const;
  int FriendId(int index) const;
  std::shared_ptr<FriendListItemViewModel> CreateItemViewModel(int index) const;
  int CurrentPlayerId() const;
  int ApprovalPendingFriendsCount() const;

  // One per friend of a page applied.
  torv::rx::Subject<torv::rx::Unit> FriendDataLoaded;
  torv::rx::Subject<int> ApprovalPendingFriendCountChanged;
  torv::rx::Subject<torv::rx::Unit> FriendRequestReceived;
  torv::rx::Subject<torv::rx::Unit> SwitchPlayer;

 private:
  void WatchPendingOf(const std::shared_ptr<Player>& player);

  int mPage = 1;
  bool mLoading = false;
  torv::rx::CompositeDisposable mSubscriptions;
  torv::rx::Disposable mPendingCount;
  SocialLife mLife = std::make_shared<int>(0);
};

class FriendDetailViewModel {
 public:
  FriendDetailViewModel() = default;
  FriendDetailViewModel(const FriendDetailViewModel&) = delete;
  FriendDetailViewModel& operator=(const FriendDetailViewModel&) = delete;

  // Shows the current player's friend with this id; an id not loaded is logged and the
  // shown friend stays.
  void SetData(int id);
  const FriendPtr& Model() const { return mModel; }

  // After the server agreed the friend leaves the list (and the total drops).
  void RemoveFriend();
  void BlockFriend() { ModifyBlock(FriendBlockStatus::Block); }
  void ReleaseBlockFriend() { ModifyBlock(FriendBlockStatus::ReleaseBlock); }

  std::string PlayerName() const { return mModel ? mModel->Name : std::string(); }
  ::FriendStatus FriendStatus() const { return mModel ? mModel->Status : ::FriendStatus::Offline; }
  torv::Color StatusColor() const;
  FriendBlockStatus BlockStatus() const { return mModel ? mModel->BlockStatus : FriendBlockStatus::ReleaseBlock; }
  int FriendId() const { return mModel ? mModel->Id : 0; }

  torv::rx::Subject<int> onChangeFriend;
  torv::rx::Subject<FriendBlockStatus> onChangeBlockStatus;
  torv::rx::Subject<torv::rx::Unit> onSuccessModifyBlock, onFailedModifyBlock;
  torv::rx::Subject<torv::rx::Unit> onSuccessRemoveFriend, onFailedRemoveFriend;

 private:
  void ModifyBlock(FriendBlockStatus status);

  FriendPtr mModel;
  SocialLife mLife = std::make_shared<int>(0);
};

class FriendStatusListViewModel {
 public:
  // Adds the players who accepted this player's requests while it lives.
  FriendStatusListViewModel();
  ~FriendStatusListViewModel();
  FriendStatusListViewModel(const FriendStatusListViewModel&) = delete;
  FriendStatusListViewModel& operator=(const FriendStatusListViewModel&) = delete;

  int DataCount() const;
  int FriendId(int index) const;
  FriendStatus Status(int index) const;
  void LoadIconIfNotLoaded(int index, std::function<void(FriendIconPtr)> callback);

  torv::rx::Subject<torv::rx::Unit> OnFriendRequestReplyed;

 private:
  torv::rx::Disposable mReplies;
  SocialLife mLife = std::make_shared<int>(0);
};

class ApprovalPendingFriendsViewModel {
 public:
  ApprovalPendingFriendsViewModel();
  ~ApprovalPendingFriendsViewModel();
  ApprovalPendingFriendsViewModel(const ApprovalPendingFriendsViewModel&) = delete;
  ApprovalPendingFriendsViewModel& operator=(const ApprovalPendingFriendsViewModel&) = delete;

  std::vector<FriendPtr> ApprovalPendingFriends() const;
  int FriendCount() const { return static_cast<int>(ApprovalPendingFriends().size()); }
  int FriendId(int index) const;
  std::shared_ptr<FriendListItemViewModel> CreateItemViewModel(int index) const;
  // An id not pending is logged and changes nothing.
  void Remove(int playerId);

  torv::rx::Subject<torv::rx::Unit> SwitchPlayer;
  // The id of each requester leaving the pending list.
  torv::rx::Subject<int> AcceptToBeFriend;
  torv::rx::Subject<torv::rx::Unit> ReceiveFriendRequest;

 private:
  void WatchPendingOf(const std::shared_ptr<Player>& player);

  torv::rx::CompositeDisposable mSubscriptions;
  torv::rx::Disposable mPendingRemovals;
  SocialLife mLife = std::make_shared<int>(0);
};

class AcceptFriendRequestDialogViewModel {
 public:
  explicit AcceptFriendRequestDialogViewModel(int friendId);

  // The pending requester with the id; null when none is pending.
  FriendPtr PendingFriend() const;
  int PlayerId() const { return mFriendId; }
  void RemoveApprovalPendingFriend();
  // Into the friend list, raising the total.
  void AddFriend();

  // Answers the request; after the server agreed the requester leaves the pending list
  // (accepted: and joins the friends) and `onDone` runs (the dialog hides). A refusal
  // changes nothing and keeps the dialog.
  void Accept(std::function<void()> onDone);
  void Reject(std::function<void()> onDone);

 private:
  int mFriendId;
  SocialLife mLife = std::make_shared<int>(0);
};

class QrCodeReaderToFriendInviteViewModel {
 public:
  // A scanned player code: a decimal player id becomes a friend at once. The callback runs
  // in every case (the reader goes back to scanning).
  void DetectQRCode(const std::string& value, std::function<void()> callback);

  // The text of the current player's own code: its player id in decimal; empty when nobody
  // is signed in.
  static std::string OwnCodeText();
};
