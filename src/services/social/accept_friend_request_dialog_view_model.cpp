/*
 * Answers one friend request by id and updates the current player's lists once the server agrees.
 * The requester is looked up anew in the pending list at each step rather than kept, so a request
 * that disappeared meanwhile simply yields null. Accept and Reject send the answer through
 * FriendRepository, and their guarded success callbacks change the lists first and then run
 * onDone.
 */
#include "services/social/accept_friend_request_dialog_view_model.h"

#include <utility>

#include "model/account/player.h"

AcceptFriendRequestDialogViewModel::AcceptFriendRequestDialogViewModel(int friendId) : mFriendId(friendId) {}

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
  // Works only while the requester is still pending, so it has to come before
  // RemoveApprovalPendingFriend.
  if (auto f = PendingFriend(); player && f) player->AddFriend(f, true);
}

void AcceptFriendRequestDialogViewModel::Accept(std::function<void()> onDone, std::function<void()> onRefused) {
  FriendRepository::ReplyFriendRequest(mFriendId, FriendRepository::kAccept,
                                       mLifetime.Guard([this, onDone = std::move(onDone)] {
                                         // Taken before the removal, because PendingFriend
                                         // searches only the pending list and would no longer find
                                         // the requester afterwards.
                                         auto f = PendingFriend();
                                         RemoveApprovalPendingFriend();
                                         // With no current player, or the requester no longer
                                         // pending, nobody is added but onDone still runs.
                                         if (auto player = CurrentSocialPlayer(); player && f) player->AddFriend(f, true);
                                         if (onDone) onDone();
                                       }),
                                       mLifetime.Guard([onRefused = std::move(onRefused)] {
                                         if (onRefused) onRefused();
                                       }));
}

void AcceptFriendRequestDialogViewModel::Reject(std::function<void()> onDone, std::function<void()> onRefused) {
  FriendRepository::ReplyFriendRequest(mFriendId, FriendRepository::kReject,
                                       mLifetime.Guard([this, onDone = std::move(onDone)] {
                                         RemoveApprovalPendingFriend();
                                         if (onDone) onDone();
                                       }),
                                       mLifetime.Guard([onRefused = std::move(onRefused)] {
                                         if (onRefused) onRefused();
                                       }));
}
