#pragma once
// Players among themselves: friendships (mutual, one row per direction), friend requests,
// chat between friends (with each side's block), and the player search.

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/account_store.h"
#include "devserver/store_part.h"

namespace torv::devserver {

struct FriendRow {
  PlayerRecord player;
  bool chatBlocked = false;  // this player blocked the friend's chat
  int unread = 0;            // chat messages from the friend not read yet
};

struct ChatRecord {
  std::int64_t id = 0;
  std::int64_t sendId = 0;
  std::int64_t receiveId = 0;
  std::string content;
  int type = 1;
  int status = 0;  // 1 once read
  std::string addTime;
};

class SocialStore : protected StorePart {
 public:
  explicit SocialStore(StoreDatabase& database) : StorePart(database) {}

  bool AreFriends(std::int64_t a, std::int64_t b);
  // Both directions at once; a pending request either way is settled by it.
  void AddFriendship(std::int64_t a, std::int64_t b);
  bool RemoveFriendship(std::int64_t a, std::int64_t b);
  // One page of the player's friends, in the order they became friends.
  std::vector<FriendRow> Friends(std::int64_t playerId, int offset, int limit);
  int FriendCount(std::int64_t playerId);
  void AddFriendRequest(std::int64_t from, std::int64_t to);
  bool RemoveFriendRequest(std::int64_t from, std::int64_t to);
  bool HasFriendRequest(std::int64_t from, std::int64_t to);
  // Players whose requests wait for this player's answer.
  std::vector<PlayerRecord> FriendRequestsTo(std::int64_t playerId);
  bool SetChatBlocked(std::int64_t playerId, std::int64_t friendId, bool blocked);
  bool IsChatBlocked(std::int64_t byPlayer, std::int64_t ofPlayer);
  std::int64_t AddChatMessage(const ChatRecord& message);
  // The conversation of the two players, oldest first, at most `limit` latest messages.
  std::vector<ChatRecord> Conversation(std::int64_t a, std::int64_t b, int limit);
  void MarkChatRead(std::int64_t from, std::int64_t to);
  // Players whose public id contains `torvIdPart` (taken literally), of the country when it is
  // not 0, other than `except`; one page.
  std::vector<PlayerRecord> SearchPlayers(const std::string& torvIdPart, int country, std::int64_t except, int offset,
                                          int limit);
  int CountryOf(std::int64_t playerId);
};

}  // namespace torv::devserver
