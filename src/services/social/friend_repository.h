#pragma once
// The friend actions of the current player: the list page by page, the requests waiting for
// an answer, answering them, adding by a scanned player id, removing, and blocking chat.
// Replies that never come (a refusal notice, a lost connection) run no callback; the request
// queue shows the failure.

#include <functional>
#include <memory>
#include <vector>

#include "model/account/friend.h"

using FriendPtr = std::shared_ptr<Friend>;
class Player;

struct FriendRepository {
  // Answers to a friend request.
  static constexpr int kAccept = 1;
  static constexpr int kReject = 2;

  // `page` counts from 1; hasNext when the server has a further page.
  static void FetchFriendList(int page, std::function<void(std::vector<FriendPtr>, bool hasNext)> callback);
  static void FetchRequestSentPlayers(std::function<void(std::vector<FriendPtr>)> callback);
  static void ReplyFriendRequest(int playerId, int statusCode, std::function<void()> onSuccess,
                                 std::function<void()> onFail);
  static void AddFriendByQRCode(int playerId, std::function<void(FriendPtr)> onSuccess, std::function<void()> onFail);
  // The server answers 1 (done) or 2 (refused: not a friend); any other answer runs neither.
  static void Delete(const FriendPtr& f, std::function<void()> onSuccess, std::function<void()> onFailed);
  static void ModifyBlockStatus(const FriendPtr& f, FriendBlockStatus status, std::function<void()> onSuccess,
                                std::function<void()> onFailed);
};

// The signed-in user's current player; null when nobody is signed in.
std::shared_ptr<Player> CurrentSocialPlayer();
// The current player's loaded friend at index; null outside the list or when nobody is signed in.
FriendPtr CurrentFriendAt(int index);
