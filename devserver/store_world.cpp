// The shop, machine, coupon, message, friend and chat side of the store.

#include <chrono>
#include <cstdio>

#include "devserver/store.h"

namespace torv::devserver {
namespace {

// Whole seconds of the wall clock, so rows written within one second carry equal times; the friend
// queries add the player's id as a second sort key for that reason.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// SqliteError carries no error code, so the case is told by SQLite's message, "UNIQUE constraint
// failed: ...", which Step() puts into the exception. A repeated primary key is worded the same
// way.
bool IsUniqueViolation(const SqliteError& e) { return std::string(e.what()).find("UNIQUE") != std::string::npos; }

// Reads by position, so a query must put id, name, icon and qrcode in columns 0 to 3; further
// columns may follow, as in ShopsWithMessages().
ShopRecord ReadShop(Statement& s) { return ShopRecord{s.Int(0), s.Text(1), s.Text(2), s.Text(3)}; }

// Ends with a space after the alias s, so that a JOIN or WHERE literal can be pasted straight
// behind it.
#define SHOP_COLUMNS "SELECT s.id, s.name, s.icon, s.qrcode FROM shops s "

// Column 6 is not stored in the machines table but counted by the subquery in MACHINE_COLUMNS.
MachineRecord ReadMachine(Statement& s) {
  MachineRecord m;
  m.id = s.Int(0);
  m.shopId = s.Int(1);
  m.name = s.Text(2);
  m.code = s.Text(3);
  m.qrcode = s.Text(4);
  m.online = s.Int(5) != 0;
  m.entries = static_cast<int>(s.Int(6));
  return m;
}

// Machines and home boards share machine_entries and their ids may coincide, so the count must
// test kind as well. With two rows of kind 0 and one of kind 1 for id 501, machine 501 has 2
// entries.
#define MACHINE_COLUMNS \
    "SELECT m.id, m.shop_id, m.name, m.code, m.qrcode, m.online, " \
    "(SELECT COUNT(*) FROM machine_entries e WHERE e.kind = 0 AND e.machine_id = m.id) FROM machines m "

BoardRecord ReadBoard(Statement& s) { return BoardRecord{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)}; }

#define BOARD_COLUMNS "SELECT id, uuid, name, qrcode, owner_account_id FROM boards "

// Leaves `remaining` alone, because that belongs to a holding and not to the coupon; HeldCoupons()
// fills it from column 7.
CouponRecord ReadCoupon(Statement& s) {
  CouponRecord c;
  c.id = s.Int(0);
  c.shopId = s.Int(1);
  c.imageUrl = s.Text(2);
  c.content = s.Text(3);
  c.itype = static_cast<int>(s.Int(4));
  c.uses = static_cast<int>(s.Int(5));
  c.expiryDate = s.Text(6);
  return c;
}

// Stops before FROM so that HeldCoupons() can add a column; each query using it supplies its own
// FROM with the alias c.
#define COUPON_COLUMNS "SELECT c.id, c.shop_id, c.image_url, c.content, c.itype, c.uses, c.expiry_date "

// Takes nine columns, first to first + 8, in the order of PLAYER_FIELDS. A query's own extra
// columns therefore start at first + 9, where Friends() reads the chat block.
PlayerRecord ReadPlayerAt(Statement& s, int first) {
  PlayerRecord p;
  p.id = s.Int(first);
  p.accountId = s.Int(first + 1);
  p.torvId = s.Text(first + 2);
  p.nickname = s.Text(first + 3);
  p.imagePass = s.Text(first + 4);
  p.color = static_cast<int>(s.Int(first + 5));
  p.backgroundType = static_cast<int>(s.Int(first + 6));
  p.backgroundIndex = s.Text(first + 7);
  p.iorder = static_cast<int>(s.Int(first + 8));
  return p;
}

#define PLAYER_FIELDS \
    "p.id, p.account_id, p.torv_id, p.nickname, p.image_pass, p.card_color, p.background_type, " \
    "p.background_index, p.iorder"

ChatRecord ReadChat(Statement& s) {
  return ChatRecord{s.Int(0), s.Int(1), s.Int(2), s.Text(3), static_cast<int>(s.Int(4)), static_cast<int>(s.Int(5)),
                    s.Text(6)};
}

}  // namespace

// The minor number comes first, padded to two digits, then the major padded to five: major 12 and
// minor 3 give "0300012". The widths are minimums, so longer numbers are not cut, and 32 bytes
// hold two ints of any value.
std::string Store::BeaconId(int major, int minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%05d", minor, major);
  return buf;
}

// A qrcode that another shop has breaks the UNIQUE rule and reaches the caller as SqliteError.
std::int64_t Store::AddShop(const std::string& name, const std::string& icon, const std::string& qrcode) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO shops(name, icon, qrcode, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, name)
      .Bind(2, icon)
      .Bind(3, qrcode)
      .Bind(4, NowSeconds())
      .Run();
  // The connection remembers just its latest insert, so this must be read while the lock is still
  // held; another thread's insert could change it otherwise.
  return mDb->LastInsertId();
}

// Returns the new beacon's id, or an empty string when that id is already registered, for
// whichever shop.
std::string Store::AddShopBeacon(std::int64_t shopId, const std::string& uuid, int major, int minor) {
  const std::string id = BeaconId(major, minor);
  std::lock_guard lock(mMutex);
  try {
    mDb->Prepare("INSERT INTO shop_beacons(beacon_id, uuid, major, minor, shop_id) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, id)
        .Bind(2, uuid)
        .Bind(3, major)
        .Bind(4, minor)
        .Bind(5, shopId)
        .Run();
  } catch (const SqliteError& e) {
    // Other failures go on to the caller, such as a shopId that breaks the foreign key, whose
    // message does not contain "UNIQUE".
    if (IsUniqueViolation(e)) return {};
    throw;
  }
  return id;
}

std::int64_t Store::AddMachine(std::int64_t shopId, const std::string& name, const std::string& code,
                               const std::string& qrcode, bool online) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO machines(shop_id, name, code, qrcode, online) VALUES (?, ?, ?, ?, ?)")
      .Bind(1, shopId)
      .Bind(2, name)
      .Bind(3, code)
      .Bind(4, qrcode)
      .Bind(5, online ? 1 : 0)
      .Run();
  return mDb->LastInsertId();
}

// The caller chooses the board's id, so both the id and the qrcode can collide; either one gives
// Taken.
StoreResult Store::AddBoard(const BoardRecord& board) {
  std::lock_guard lock(mMutex);
  try {
    mDb->Prepare("INSERT INTO boards(id, uuid, name, qrcode, owner_account_id) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, board.id)
        .Bind(2, board.uuid)
        .Bind(3, board.name)
        .Bind(4, board.qrcode)
        .Bind(5, board.ownerAccountId)
        .Run();
  } catch (const SqliteError& e) {
    if (IsUniqueViolation(e) || std::string(e.what()).find("constraint") != std::string::npos) return StoreResult::Taken;
    throw;
  }
  return StoreResult::Ok;
}

// The reader is declared before the statement in each of these lookups, so the statement is reset
// before its connection is let go. The record is built from copies of the columns and outlives
// both.
std::optional<ShopRecord> Store::GetShop(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(SHOP_COLUMNS "WHERE s.id = ?");
  s.Bind(1, shopId);
  if (!s.Step()) return std::nullopt;
  return ReadShop(s);
}

// A beacon id is a primary key and names one shop, so the join yields one row at most.
std::optional<ShopRecord> Store::FindShopByBeacon(const std::string& beaconId) {
  auto db = Reader();
  auto s = db->Prepare(SHOP_COLUMNS "JOIN shop_beacons b ON b.shop_id = s.id WHERE b.beacon_id = ?");
  s.Bind(1, beaconId);
  if (!s.Step()) return std::nullopt;
  return ReadShop(s);
}

std::optional<ShopRecord> Store::FindShopByQr(const std::string& qrcode) {
  auto db = Reader();
  auto s = db->Prepare(SHOP_COLUMNS "WHERE s.qrcode = ?");
  s.Bind(1, qrcode);
  if (!s.Step()) return std::nullopt;
  return ReadShop(s);
}

std::vector<MachineRecord> Store::ShopMachines(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(MACHINE_COLUMNS "WHERE m.shop_id = ? ORDER BY m.id");
  s.Bind(1, shopId);
  std::vector<MachineRecord> out;
  while (s.Step()) out.push_back(ReadMachine(s));
  return out;
}

std::optional<MachineRecord> Store::GetMachine(std::int64_t machineId) {
  auto db = Reader();
  auto s = db->Prepare(MACHINE_COLUMNS "WHERE m.id = ?");
  s.Bind(1, machineId);
  if (!s.Step()) return std::nullopt;
  return ReadMachine(s);
}

// The qrcode column is UNIQUE, so looking at the first row is enough.
std::optional<MachineRecord> Store::FindMachineByQr(const std::string& qrcode) {
  auto db = Reader();
  auto s = db->Prepare(MACHINE_COLUMNS "WHERE m.qrcode = ?");
  s.Bind(1, qrcode);
  if (!s.Step()) return std::nullopt;
  return ReadMachine(s);
}

std::optional<BoardRecord> Store::GetBoard(std::int64_t boardId) {
  auto db = Reader();
  auto s = db->Prepare(BOARD_COLUMNS "WHERE id = ?");
  s.Bind(1, boardId);
  if (!s.Step()) return std::nullopt;
  return ReadBoard(s);
}

std::optional<BoardRecord> Store::FindBoardByQr(const std::string& qrcode) {
  auto db = Reader();
  auto s = db->Prepare(BOARD_COLUMNS "WHERE qrcode = ?");
  s.Bind(1, qrcode);
  if (!s.Step()) return std::nullopt;
  return ReadBoard(s);
}

// Enters a player once. The lookup, the count and the insert share one write transaction, so two
// players cannot both take the last place. A player already inside gets Ok even when the machine
// is full, and keeps the first login type and time. An unknown player breaks the foreign key and
// throws; machine_id has no such key, so this method does not notice an id without a machine.
StoreResult Store::Enter(MachineKind kind, std::int64_t machineId, std::int64_t playerId, const std::string& loginType,
                         int maxEntries) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  {
    auto s = mDb->Prepare("SELECT 1 FROM machine_entries WHERE kind = ? AND machine_id = ? AND player_id = ?");
    s.Bind(1, static_cast<int>(kind)).Bind(2, machineId).Bind(3, playerId);
    // Leaving early ends the statement, then the transaction by rollback, then the lock, in that
    // order; nothing was written, so nothing is lost.
    if (s.Step()) return StoreResult::Ok;
  }
  // Zero or less means no limit. With a limit of 2, a count of 1 lets the player in and a count of
  // 2 gives Full.
  if (maxEntries > 0) {
    auto s = mDb->Prepare("SELECT COUNT(*) FROM machine_entries WHERE kind = ? AND machine_id = ?");
    s.Bind(1, static_cast<int>(kind)).Bind(2, machineId);
    if (s.Step() && s.Int(0) >= maxEntries) return StoreResult::Full;
  }
  mDb->Prepare(
         "INSERT INTO machine_entries(kind, machine_id, player_id, login_type, created_at) VALUES (?, ?, ?, ?, ?)")
      .Bind(1, static_cast<int>(kind))
      .Bind(2, machineId)
      .Bind(3, playerId)
      .Bind(4, loginType)
      .Bind(5, NowSeconds())
      .Run();
  tx.Commit();
  return StoreResult::Ok;
}

StoreResult Store::Leave(MachineKind kind, std::int64_t machineId, std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM machine_entries WHERE kind = ? AND machine_id = ? AND player_id = ?")
      .Bind(1, static_cast<int>(kind))
      .Bind(2, machineId)
      .Bind(3, playerId)
      .Run();
  // Counts the rows of the DELETE just run, which holds only under the lock. Leaving twice gives
  // Ok, then NotFound.
  return mDb->Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

bool Store::IsEntered(MachineKind kind, std::int64_t machineId, std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM machine_entries WHERE kind = ? AND machine_id = ? AND player_id = ?");
  s.Bind(1, static_cast<int>(kind)).Bind(2, machineId).Bind(3, playerId);
  return s.Step();
}

std::vector<MachineEntry> Store::Entries() {
  auto db = Reader();
  auto s = db->Prepare("SELECT kind, machine_id, player_id, created_at FROM machine_entries ORDER BY created_at");
  std::vector<MachineEntry> out;
  while (s.Step()) out.push_back({static_cast<MachineKind>(s.Int(0)), s.Int(1), s.Int(2), s.Int(3)});
  return out;
}

// Without HAVING, MIN over no rows would still return one row holding NULL, which Int() reads as
// 0, the kind of a shop machine. HAVING drops that row, so a player entered nowhere gives nullopt.
// A player with entries of both kinds is reported under 0, the lower.
std::optional<MachineKind> Store::EntryKindOf(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT MIN(kind) FROM machine_entries WHERE player_id = ? HAVING COUNT(*) > 0");
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return static_cast<MachineKind>(s.Int(0));
}

// A repeated visit changes the time alone, so the read mark and the mute flag survive. A first
// visit starts with read mark 0, which makes the shop's existing messages count as unread.
void Store::RecordVisit(std::int64_t playerId, std::int64_t shopId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT INTO shop_visits(player_id, shop_id, visited_at) VALUES (?, ?, ?) "
         "ON CONFLICT(player_id, shop_id) DO UPDATE SET visited_at = excluded.visited_at")
      .Bind(1, playerId)
      .Bind(2, shopId)
      .Bind(3, NowSeconds())
      .Run();
}

std::int64_t Store::AddShopMessage(std::int64_t shopId, const std::string& title, const std::string& content) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO shop_messages(shop_id, title, content, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, shopId)
      .Bind(2, title)
      .Bind(3, content)
      .Bind(4, NowSeconds())
      .Run();
  return mDb->LastInsertId();
}

// Lists visited, unmuted shops that have at least one message, the latest message first. With a
// read mark of 10 and messages 8, 11 and 15, a shop shows the title of 15 and 2 unread. Ids come
// from one table for all shops, so comparing the latest ids orders the shops by recency.
std::vector<ShopWithMessages> Store::ShopsWithMessages(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare(
      "SELECT s.id, s.name, s.icon, s.qrcode, "
      "(SELECT title FROM shop_messages m WHERE m.shop_id = s.id ORDER BY m.id DESC LIMIT 1), "
      "(SELECT COUNT(*) FROM shop_messages m WHERE m.shop_id = s.id AND m.id > v.last_read_message_id), "
      "(SELECT MAX(id) FROM shop_messages m WHERE m.shop_id = s.id) AS latest "
      "FROM shop_visits v JOIN shops s ON s.id = v.shop_id "
      "WHERE v.player_id = ? AND v.muted = 0 AND latest IS NOT NULL ORDER BY latest DESC");
  s.Bind(1, playerId);
  std::vector<ShopWithMessages> out;
  while (s.Step()) out.push_back({ReadShop(s), s.Text(4), static_cast<int>(s.Int(5))});
  return out;
}

std::vector<ShopMessageRecord> Store::ShopMessages(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT id, title, content FROM shop_messages WHERE shop_id = ? ORDER BY id DESC");
  s.Bind(1, shopId);
  std::vector<ShopMessageRecord> out;
  while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2)});
  return out;
}

// Moves the read mark to the shop's highest message id, which brings the unread count of
// ShopsWithMessages() to 0. COALESCE covers a shop without messages, since the column does not
// take NULL. Without a visit row nothing is updated.
void Store::MarkShopMessagesRead(std::int64_t playerId, std::int64_t shopId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "UPDATE shop_visits SET last_read_message_id = "
         "COALESCE((SELECT MAX(id) FROM shop_messages WHERE shop_id = ?), 0) WHERE player_id = ? AND shop_id = ?")
      .Bind(1, shopId)
      .Bind(2, playerId)
      .Bind(3, shopId)
      .Run();
}

// On an existing row only the flag changes; the visit time and the read mark stay as they were.
void Store::SetShopMuted(std::int64_t playerId, std::int64_t shopId, bool muted) {
  std::lock_guard lock(mMutex);
  // Muting a shop never visited still keeps its messages away once the player visits.
  mDb->Prepare(
         "INSERT INTO shop_visits(player_id, shop_id, visited_at, muted) VALUES (?, ?, ?, ?) "
         "ON CONFLICT(player_id, shop_id) DO UPDATE SET muted = excluded.muted")
      .Bind(1, playerId)
      .Bind(2, shopId)
      .Bind(3, NowSeconds())
      .Bind(4, muted ? 1 : 0)
      .Run();
}

std::vector<ShopRecord> Store::MutedShops(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare(
      SHOP_COLUMNS "JOIN shop_visits v ON v.shop_id = s.id WHERE v.player_id = ? AND v.muted = 1 ORDER BY s.id");
  s.Bind(1, playerId);
  std::vector<ShopRecord> out;
  while (s.Step()) out.push_back(ReadShop(s));
  return out;
}

// `uses` is what each holder starts with; GiveCoupon() copies it into the holding.
std::int64_t Store::AddCoupon(const CouponRecord& coupon) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT INTO coupons(shop_id, image_url, content, itype, uses, expiry_date) VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, coupon.shopId)
      .Bind(2, coupon.imageUrl)
      .Bind(3, coupon.content)
      .Bind(4, coupon.itype)
      .Bind(5, coupon.uses)
      .Bind(6, coupon.expiryDate)
      .Run();
  return mDb->LastInsertId();
}

std::optional<CouponRecord> Store::GetCoupon(std::int64_t couponId) {
  auto db = Reader();
  auto s = db->Prepare(COUPON_COLUMNS "FROM coupons c WHERE c.id = ?");
  s.Bind(1, couponId);
  if (!s.Step()) return std::nullopt;
  return ReadCoupon(s);
}

std::vector<CouponRecord> Store::ShopCoupons(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(COUPON_COLUMNS "FROM coupons c WHERE c.shop_id = ? ORDER BY c.id");
  s.Bind(1, shopId);
  std::vector<CouponRecord> out;
  while (s.Step()) out.push_back(ReadCoupon(s));
  return out;
}

// Selecting from coupons makes an unknown id insert nothing, and OR IGNORE skips a player who
// already holds the coupon; both return false. A used-up holding keeps its row with 0 remaining,
// so the same coupon cannot be given to that player again.
bool Store::GiveCoupon(std::int64_t couponId, std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT OR IGNORE INTO coupon_holdings(coupon_id, player_id, remaining) "
         "SELECT id, ?, uses FROM coupons WHERE id = ?")
      .Bind(1, playerId)
      .Bind(2, couponId)
      .Run();
  return mDb->Changes() > 0;
}

// Holdings with 0 remaining are listed too; the caller tells them by `remaining`.
std::vector<CouponRecord> Store::HeldCoupons(std::int64_t playerId, std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(COUPON_COLUMNS
                         ", h.remaining FROM coupon_holdings h JOIN coupons c ON c.id = h.coupon_id "
                         "WHERE h.player_id = ? AND c.shop_id = ? ORDER BY c.id");
  s.Bind(1, playerId).Bind(2, shopId);
  std::vector<CouponRecord> out;
  while (s.Step()) {
    out.push_back(ReadCoupon(s));
    out.back().remaining = static_cast<int>(s.Int(7));
  }
  return out;
}

// Takes one use from a holding. From 3 remaining it stores 2 and reports 2; at 0 it gives NoneLeft
// and reports 0. For NotFound the caller's `remaining` is not touched, and null may be passed when
// the number is not wanted.
StoreResult Store::UseCoupon(std::int64_t couponId, std::int64_t playerId, int* remaining) {
  std::lock_guard lock(mMutex);
  // The check and the use are one write transaction: whatever else writes to the database,
  // nothing comes between reading the count and lowering it.
  Transaction tx(*mDb);
  int left = 0;
  {
    auto s = mDb->Prepare("SELECT remaining FROM coupon_holdings WHERE coupon_id = ? AND player_id = ?");
    s.Bind(1, couponId).Bind(2, playerId);
    if (!s.Step()) return StoreResult::NotFound;
    left = static_cast<int>(s.Int(0));
  }
  // Set ahead of the check so that NoneLeft also reports a number, never below 0.
  if (remaining) *remaining = std::max(0, left);
  if (left <= 0) return StoreResult::NoneLeft;
  mDb->Prepare("UPDATE coupon_holdings SET remaining = remaining - 1 WHERE coupon_id = ? AND player_id = ? AND remaining > 0")
      .Bind(1, couponId)
      .Bind(2, playerId)
      .Run();
  if (mDb->Changes() != 1) return StoreResult::NoneLeft;
  tx.Commit();
  // Lowered only after the commit, so a failed commit never reports a use that was not stored.
  if (remaining) *remaining = left - 1;
  return StoreResult::Ok;
}

// One direction is enough to ask, because AddFriendship() and RemoveFriendship() write both rows
// together.
bool Store::AreFriends(std::int64_t a, std::int64_t b) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM friendships WHERE player_id = ? AND friend_id = ?");
  s.Bind(1, a).Bind(2, b);
  return s.Step();
}

// Stores the friendship as two rows and clears pending requests both ways, in one transaction, so
// no one-sided friendship is left behind. Existing rows are kept with their time and chat block.
void Store::AddFriendship(std::int64_t a, std::int64_t b) {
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

// One DELETE statement covers both directions and is atomic by itself, so it needs no Transaction.
// The chat blocks disappear with the rows.
bool Store::RemoveFriendship(std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM friendships WHERE (player_id = ? AND friend_id = ?) OR (player_id = ? AND friend_id = ?)")
      .Bind(1, a)
      .Bind(2, b)
      .Bind(3, b)
      .Bind(4, a)
      .Run();
  return mDb->Changes() > 0;
}

// The subquery counts messages the friend sent to this player that still have status 0, not those
// sent the other way. Sorting by id after the time keeps pages stable among friendships of the
// same second. Offset 20 with limit 10 gives rows 21 to 30.
std::vector<FriendRow> Store::Friends(std::int64_t playerId, int offset, int limit) {
  auto db = Reader();
  auto s = db->Prepare("SELECT " PLAYER_FIELDS
                         ", f.chat_blocked, (SELECT COUNT(*) FROM chat_messages c WHERE c.send_id = p.id AND "
                         "c.receive_id = f.player_id AND c.status = 0) "
                         "FROM friendships f JOIN players p ON p.id = f.friend_id WHERE f.player_id = ? "
                         "ORDER BY f.created_at, p.id LIMIT ? OFFSET ?");
  s.Bind(1, playerId).Bind(2, limit).Bind(3, offset);
  std::vector<FriendRow> out;
  while (s.Step()) out.push_back({ReadPlayerAt(s, 0), s.Int(9) != 0, static_cast<int>(s.Int(10))});
  return out;
}

int Store::FriendCount(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT COUNT(*) FROM friendships WHERE player_id = ?");
  s.Bind(1, playerId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Asking again keeps the first request and its time, so it does not move in the order of
// FriendRequestsTo().
void Store::AddFriendRequest(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT OR IGNORE INTO friend_requests(from_id, to_id, created_at) VALUES (?, ?, ?)")
      .Bind(1, from)
      .Bind(2, to)
      .Bind(3, NowSeconds())
      .Run();
}

// The direction matters: a request from the other side stays, and false means there was none this
// way.
bool Store::RemoveFriendRequest(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?").Bind(1, from).Bind(2, to).Run();
  return mDb->Changes() > 0;
}

bool Store::HasFriendRequest(std::int64_t from, std::int64_t to) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?");
  s.Bind(1, from).Bind(2, to);
  return s.Step();
}

std::vector<PlayerRecord> Store::FriendRequestsTo(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT " PLAYER_FIELDS
                         " FROM friend_requests r JOIN players p ON p.id = r.from_id WHERE r.to_id = ? "
                         "ORDER BY r.created_at, p.id");
  s.Bind(1, playerId);
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(ReadPlayerAt(s, 0));
  return out;
}

// Changes the player's own row alone, so each side blocks independently of the other. False means
// the two are not friends.
bool Store::SetChatBlocked(std::int64_t playerId, std::int64_t friendId, bool blocked) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE friendships SET chat_blocked = ? WHERE player_id = ? AND friend_id = ?")
      .Bind(1, blocked ? 1 : 0)
      .Bind(2, playerId)
      .Bind(3, friendId)
      .Run();
  return mDb->Changes() > 0;
}

// Players who are not friends have no row and give false, so this does not replace AreFriends().
// The row must be stepped to before its column is read.
bool Store::IsChatBlocked(std::int64_t byPlayer, std::int64_t ofPlayer) {
  auto db = Reader();
  auto s = db->Prepare("SELECT chat_blocked FROM friendships WHERE player_id = ? AND friend_id = ?");
  s.Bind(1, byPlayer).Bind(2, ofPlayer);
  return s.Step() && s.Int(0) != 0;
}

// The caller sets the status; a message stored with 0 counts as unread in Friends() until
// MarkChatRead() sets it to 1.
std::int64_t Store::AddChatMessage(const ChatRecord& message) {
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

// The inner query picks the newest messages and the outer one puts them back in reading order.
// With ids 1 to 5 and limit 3, it takes 5, 4, 3 and returns 3, 4, 5; sorting upward with a limit
// alone would give the oldest three.
std::vector<ChatRecord> Store::Conversation(std::int64_t a, std::int64_t b, int limit) {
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

// Marks one direction only: what `from` sent to `to`. The replies keep their status.
void Store::MarkChatRead(std::int64_t from, std::int64_t to) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE chat_messages SET status = 1 WHERE send_id = ? AND receive_id = ? AND status = 0")
      .Bind(1, from)
      .Bind(2, to)
      .Run();
}

// Finds players whose id contains the text, leaving out `except`. An empty text gives the pattern
// "%%", which matches every id.
std::vector<PlayerRecord> Store::SearchPlayers(const std::string& torvIdPart, int country, std::int64_t except,
                                               int offset, int limit) {
  // LIKE's wildcards in the searched text are matched as themselves.
  std::string pattern = "%";
  for (char c : torvIdPart) {
    // The backslash is escaped as well, being the ESCAPE character itself. Searching for "a_1"
    // builds "%a\_1%", so the underscore no longer stands for any character.
    if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  pattern.push_back('%');
  auto db = Reader();
  auto s = db->Prepare("SELECT " PLAYER_FIELDS
                         " FROM players p JOIN accounts a ON a.id = p.account_id "
                         "WHERE p.torv_id LIKE ? ESCAPE '\\' AND (? = 0 OR a.country_code = ?) AND p.id <> ? "
                         "ORDER BY p.id LIMIT ? OFFSET ?");
  // The country is bound twice: once for the test that 0 means any country, once for the
  // comparison. The limit comes before the offset, as in the SQL.
  s.Bind(1, pattern).Bind(2, country).Bind(3, country).Bind(4, except).Bind(5, limit).Bind(6, offset);
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(ReadPlayerAt(s, 0));
  return out;
}

// An unknown player gives 0, the value SearchPlayers() takes as no country filter.
int Store::CountryOf(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT a.country_code FROM players p JOIN accounts a ON a.id = p.account_id WHERE p.id = ?");
  s.Bind(1, playerId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace torv::devserver
