/*
 * Stores friendships, friend requests and chat messages, and finds players by part of their public
 * id. A friendship is two rows, one per direction, and each row holds its owner's side of it, such
 * as that player's block of the other's chat. A request is a single directed row, which
 * AddFriendship removes when it makes the pair friends. Unread counts are derived from messages
 * with status 0, which MarkChatRead sets to 1. Writes go through mDb under mMutex, and queries use
 * a handle from Reader().
 */
#include "devserver/social_store.h"

#include "devserver/store_rows.h"

namespace torv::devserver {
namespace {

// The fields are filled by position, so the column order of the query in Conversation must match
// the member order of ChatRecord.
ChatRecord ReadChat(Statement& s) {
  return ChatRecord{s.Int(0), s.Int(1), s.Int(2), s.Text(3), static_cast<int>(s.Int(4)), static_cast<int>(s.Int(5)),
                    s.Text(6)};
}

}  // namespace

// Looking at one direction is enough, because AddFriendship and RemoveFriendship handle both rows
// together.
bool SocialStore::AreFriends(std::int64_t a, std::int64_t b) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM friendships WHERE player_id = ? AND friend_id = ?");
  s.Bind(1, a).Bind(2, b);
  return s.Step();
}

// For players 4 and 7 the loop writes 4 to 7 and then 7 to 4, and deletes a request in each
// direction. The transaction keeps half a friendship from being stored. Rows that already exist
// are ignored, so repeating the call keeps their date and chat block.
void SocialStore::AddFriendship(std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    mDb->Prepare("INSERT OR IGNORE INTO friendships(player_id, friend_id, created_at) VALUES (?, ?, ?)")
        .Bind(1, x)
        .Bind(2, y)
        .Bind(3, NowSeconds())
        .Run();
    mDb->Prepare("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?").Bind(1, x).Bind(2, y).Run();
  }
  tx.Commit();
}

// Both rows go in one statement, and each side's chat block goes with them; the chat messages
// stay.
bool SocialStore::RemoveFriendship(std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM friendships WHERE (player_id = ? AND friend_id = ?) OR (player_id = ? AND friend_id = ?)")
      .Bind(1, a)
      .Bind(2, b)
      .Bind(3, b)
      .Bind(4, a)
      .Run();
  return mDb->Changes() > 0;
}

// The player fields fill columns 0 to 8, which puts the block at 9 and the unread count at 10; a
// change to TORV_PLAYER_FIELDS moves both. The player id breaks ties between equal dates, so that
// the order is the same from page to page. The limit is bound before the offset, as in the SQL.
std::vector<FriendRow> SocialStore::Friends(std::int64_t playerId, int offset, int limit) {
  auto db = Reader();
  auto s = db->Prepare("SELECT " TORV_PLAYER_FIELDS
                         ", f.chat_blocked, (SELECT COUNT(*) FROM chat_messages c WHERE c.send_id = p.id AND "
                         "c.receive_id = f.player_id AND c.status = 0) "
                         "FROM friendships f JOIN players p ON p.id = f.friend_id WHERE f.player_id = ? "
                         "ORDER BY f.created_at, p.id LIMIT ? OFFSET ?");
  s.Bind(1, playerId).Bind(2, limit).Bind(3, offset);
  std::vector<FriendRow> out;
  while (s.Step()) out.push_back({ReadPlayerRow(s, 0), s.Int(9) != 0, static_cast<int>(s.Int(10))});
  return out;
}

int SocialStore::FriendCount(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT COUNT(*) FROM friendships WHERE player_id = ?");
  s.Bind(1, playerId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// A repeated request is ignored and keeps its first date, and with it its place in
// FriendRequestsTo.
void SocialStore::AddFriendRequest(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT OR IGNORE INTO friend_requests(from_id, to_id, created_at) VALUES (?, ?, ?)")
      .Bind(1, from)
      .Bind(2, to)
      .Bind(3, NowSeconds())
      .Run();
}

bool SocialStore::RemoveFriendRequest(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?").Bind(1, from).Bind(2, to).Run();
  return mDb->Changes() > 0;
}

bool SocialStore::HasFriendRequest(std::int64_t from, std::int64_t to) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?");
  s.Bind(1, from).Bind(2, to);
  return s.Step();
}

std::vector<PlayerRecord> SocialStore::FriendRequestsTo(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT " TORV_PLAYER_FIELDS
                         " FROM friend_requests r JOIN players p ON p.id = r.from_id WHERE r.to_id = ? "
                         "ORDER BY r.created_at, p.id");
  s.Bind(1, playerId);
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(ReadPlayerRow(s, 0));
  return out;
}

// Touches only playerId's own row; the friend's block of this player is separate. False means
// there is no such friendship, as setting the value it already has still counts as a change.
bool SocialStore::SetChatBlocked(std::int64_t playerId, std::int64_t friendId, bool blocked) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE friendships SET chat_blocked = ? WHERE player_id = ? AND friend_id = ?")
      .Bind(1, blocked ? 1 : 0)
      .Bind(2, playerId)
      .Bind(3, friendId)
      .Run();
  return mDb->Changes() > 0;
}

// Without a friendship there is no row, and the answer is false.
bool SocialStore::IsChatBlocked(std::int64_t byPlayer, std::int64_t ofPlayer) {
  auto db = Reader();
  auto s = db->Prepare("SELECT chat_blocked FROM friendships WHERE player_id = ? AND friend_id = ?");
  s.Bind(1, byPlayer).Bind(2, ofPlayer);
  return s.Step() && s.Int(0) != 0;
}

// Takes status and addTime as the caller set them and ignores the id, which the database assigns
// and this returns.
std::int64_t SocialStore::AddChatMessage(const ChatRecord& message) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO chat_messages(send_id, receive_id, content, type, status, add_time) VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, message.sendId)
      .Bind(2, message.receiveId)
      .Bind(3, message.content)
      .Bind(4, message.type)
      .Bind(5, message.status)
      .Bind(6, message.addTime)
      .Run();
  return mDb->LastInsertId();
}

// The inner query picks the newest messages and the outer one turns them round: for ids 1 to 10
// and a limit of 3 it finds 10, 9, 8 and returns 8, 9, 10.
std::vector<ChatRecord> SocialStore::Conversation(std::int64_t a, std::int64_t b, int limit) {
  auto db = Reader();
  auto s = db->Prepare(
      "SELECT * FROM (SELECT id, send_id, receive_id, content, type, status, add_time FROM chat_messages "
      "WHERE (send_id = ? AND receive_id = ?) OR (send_id = ? AND receive_id = ?) ORDER BY id DESC LIMIT ?) "
      "ORDER BY id");
  s.Bind(1, a).Bind(2, b).Bind(3, b).Bind(4, a).Bind(5, limit);
  std::vector<ChatRecord> out;
  while (s.Step()) out.push_back(ReadChat(s));
  return out;
}

// The direction matters: from is the sender and to is the reader. Messages the reader sent keep
// their status. This brings the unread count in Friends back to 0.
void SocialStore::MarkChatRead(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE chat_messages SET status = 1 WHERE send_id = ? AND receive_id = ? AND status = 0")
      .Bind(1, from)
      .Bind(2, to)
      .Run();
}

// The country is bound twice: once to switch the filter off when it is 0, once to compare. An
// empty search text gives the pattern %% and so matches any id.
std::vector<PlayerRecord> SocialStore::SearchPlayers(const std::string& torvIdPart, int country, std::int64_t except,
                                               int offset, int limit) {
  // LIKE's wildcards in the searched text are matched as themselves.
  std::string pattern = "%";
  // The backslash needs escaping as well, being the escape character itself. The text a_1 becomes
  // %a\_1%.
  for (char c : torvIdPart) {
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  pattern.push_back('%');
  auto db = Reader();
  auto s = db->Prepare("SELECT " TORV_PLAYER_FIELDS
                         " FROM players p JOIN accounts a ON a.id = p.account_id "
                         "WHERE p.torv_id LIKE ? ESCAPE '\\' AND (? = 0 OR a.country_code = ?) AND p.id <> ? "
                         "ORDER BY p.id LIMIT ? OFFSET ?");
  s.Bind(1, pattern).Bind(2, country).Bind(3, country).Bind(4, except).Bind(5, limit).Bind(6, offset);
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(ReadPlayerRow(s, 0));
  return out;
}

// The country belongs to the account, not the player. An unknown player gives 0, which
// SearchPlayers takes as no country filter.
int SocialStore::CountryOf(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT a.country_code FROM players p JOIN accounts a ON a.id = p.account_id WHERE p.id = ?");
  s.Bind(1, playerId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace torv::devserver
