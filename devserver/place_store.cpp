/*
 * Runs SQL that stores and finds shops, beacons, machines, boards, player entries and shop visits.
 * The writing methods hold mMutex while they use mDb, so that an insert and the id or change count
 * read after it belong together. The lookups work on a handle from Reader() and do not take that
 * lock here. Rows become records through small readers that go by column position, so each SELECT
 * list and its reader have to change together. A lookup that matches no row gives an empty
 * optional or an empty list, not an error.
 */
#include "devserver/place_store.h"

#include <cstdio>

#include "devserver/store_rows.h"

namespace torv::devserver {
namespace {

// Columns are taken by position and must stay in the order of MACHINE_COLUMNS; the seventh is the
// result of its counting subquery.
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

// A macro, so that the compiler joins it to the WHERE literal that follows; the trailing space
// keeps the two apart. The subquery counts kind 0, which is MachineKind::ShopMachine, so a board
// with the same number does not add to a machine's count.
#define MACHINE_COLUMNS \
    "SELECT m.id, m.shop_id, m.name, m.code, m.qrcode, m.online, " \
    "(SELECT COUNT(*) FROM machine_entries e WHERE e.kind = 0 AND e.machine_id = m.id) FROM machines m "

// Fills the fields in declaration order, so reordering BoardRecord or BOARD_COLUMNS alone would
// mix up the values.
BoardRecord ReadBoard(Statement& s) { return BoardRecord{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)}; }

#define BOARD_COLUMNS "SELECT id, uuid, name, qrcode, owner_account_id FROM boards "

}  // namespace

std::string PlaceStore::BeaconId(int major, int minor) {
  char buf[32];
  // The minor comes first: major 123 with minor 4 gives "0400123". Without the padding, minor 1
  // with major 23 and minor 12 with major 3 would both give "123". The widths are minimums, so
  // larger numbers lengthen the id, and 32 bytes still hold two full ints.
  std::snprintf(buf, sizeof buf, "%02d%05d", minor, major);
  return buf;
}

std::int64_t PlaceStore::AddShop(const std::string& name, const std::string& icon, const std::string& qrcode) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO shops(name, icon, qrcode, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, name)
      .Bind(2, icon)
      .Bind(3, qrcode)
      .Bind(4, NowSeconds())
      .Run();
  // Read while the lock is still held; otherwise another insert on this connection could replace
  // the id first.
  return mDb->LastInsertId();
}

void PlaceStore::SetShopIcon(std::int64_t shopId, const std::string& icon) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE shops SET icon = ? WHERE id = ?").Bind(1, icon).Bind(2, shopId).Run();
}

// The id is built from major and minor alone, so beacons that differ just in uuid get the same id.
std::string PlaceStore::AddShopBeacon(std::int64_t shopId, const std::string& uuid, int major, int minor) {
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
    // A uniqueness clash is an expected answer and becomes an empty string; other database errors
    // go on to the caller.
    if (IsUniqueViolation(e)) return {};
    throw;
  }
  return id;
}

std::int64_t PlaceStore::AddMachine(std::int64_t shopId, const std::string& name, const std::string& code,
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

// The caller chooses board.id; unlike shops and machines, no new id is handed back.
StoreResult PlaceStore::AddBoard(const BoardRecord& board) {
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
    // Taken covers more than duplicates: an error whose text mentions "constraint" ends here too,
    // so the result does not prove that the id is in use.
    if (IsUniqueViolation(e) || std::string(e.what()).find("constraint") != std::string::npos) return StoreResult::Taken;
    throw;
  }
  return StoreResult::Ok;
}

std::optional<ShopRecord> PlaceStore::GetShop(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(TORV_SHOP_COLUMNS "WHERE s.id = ?");
  s.Bind(1, shopId);
  if (!s.Step()) return std::nullopt;
  return ReadShopRow(s);
}

std::optional<ShopRecord> PlaceStore::FindShopByBeacon(const std::string& beaconId) {
  auto db = Reader();
  // The join continues the macro's FROM clause and relies on its alias s for the shops table.
  auto s = db->Prepare(TORV_SHOP_COLUMNS "JOIN shop_beacons b ON b.shop_id = s.id WHERE b.beacon_id = ?");
  s.Bind(1, beaconId);
  if (!s.Step()) return std::nullopt;
  return ReadShopRow(s);
}

std::optional<ShopRecord> PlaceStore::FindShopByQr(const std::string& qrcode) {
  auto db = Reader();
  auto s = db->Prepare(TORV_SHOP_COLUMNS "WHERE s.qrcode = ?");
  s.Bind(1, qrcode);
  if (!s.Step()) return std::nullopt;
  return ReadShopRow(s);
}

// An unknown shop and a shop without machines both give an empty list.
std::vector<MachineRecord> PlaceStore::ShopMachines(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(MACHINE_COLUMNS "WHERE m.shop_id = ? ORDER BY m.id");
  s.Bind(1, shopId);
  std::vector<MachineRecord> out;
  while (s.Step()) out.push_back(ReadMachine(s));
  return out;
}

std::optional<MachineRecord> PlaceStore::GetMachine(std::int64_t machineId) {
  auto db = Reader();
  auto s = db->Prepare(MACHINE_COLUMNS "WHERE m.id = ?");
  s.Bind(1, machineId);
  if (!s.Step()) return std::nullopt;
  return ReadMachine(s);
}

std::optional<MachineRecord> PlaceStore::FindMachineByQr(const std::string& qrcode) {
  auto db = Reader();
  auto s = db->Prepare(MACHINE_COLUMNS "WHERE m.qrcode = ?");
  s.Bind(1, qrcode);
  if (!s.Step()) return std::nullopt;
  return ReadMachine(s);
}

std::optional<BoardRecord> PlaceStore::GetBoard(std::int64_t boardId) {
  auto db = Reader();
  auto s = db->Prepare(BOARD_COLUMNS "WHERE id = ?");
  s.Bind(1, boardId);
  if (!s.Step()) return std::nullopt;
  return ReadBoard(s);
}

std::optional<BoardRecord> PlaceStore::FindBoardByQr(const std::string& qrcode) {
  auto db = Reader();
  auto s = db->Prepare(BOARD_COLUMNS "WHERE qrcode = ?");
  s.Bind(1, qrcode);
  if (!s.Step()) return std::nullopt;
  return ReadBoard(s);
}

// Checks and insert share one lock and one transaction, so two players entering through this store
// cannot both get the last place. With maxEntries 2, a newcomer is inserted while one player is
// there and gets Full once two are.
StoreResult PlaceStore::Enter(MachineKind kind, std::int64_t machineId, std::int64_t playerId, const std::string& loginType,
                         int maxEntries) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  {
    // This comes before the limit check so that a player who is already in gets Ok even at a full
    // machine. The stored login type and time stay as they were. The block also ends the statement
    // before the insert.
    auto s = mDb->Prepare("SELECT 1 FROM machine_entries WHERE kind = ? AND machine_id = ? AND player_id = ?");
    s.Bind(1, static_cast<int>(kind)).Bind(2, machineId).Bind(3, playerId);
    if (s.Step()) return StoreResult::Ok;
  }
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

StoreResult PlaceStore::Leave(MachineKind kind, std::int64_t machineId, std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM machine_entries WHERE kind = ? AND machine_id = ? AND player_id = ?")
      .Bind(1, static_cast<int>(kind))
      .Bind(2, machineId)
      .Bind(3, playerId)
      .Run();
  // The change count belongs to the DELETE above because the lock is still held; zero means the
  // player was not entered there.
  return mDb->Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

bool PlaceStore::IsEntered(MachineKind kind, std::int64_t machineId, std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM machine_entries WHERE kind = ? AND machine_id = ? AND player_id = ?");
  s.Bind(1, static_cast<int>(kind)).Bind(2, machineId).Bind(3, playerId);
  return s.Step();
}

std::vector<MachineEntry> PlaceStore::Entries() {
  auto db = Reader();
  // The times are whole seconds, so entries made in the same second come in no fixed order.
  auto s = db->Prepare("SELECT kind, machine_id, player_id, created_at FROM machine_entries ORDER BY created_at");
  std::vector<MachineEntry> out;
  while (s.Step()) out.push_back({static_cast<MachineKind>(s.Int(0)), s.Int(1), s.Int(2), s.Int(3)});
  return out;
}

std::optional<MachineKind> PlaceStore::EntryKindOf(std::int64_t playerId) {
  auto db = Reader();
  // MIN without GROUP BY would return a row holding NULL even when nothing matches, which would
  // read as a kind. HAVING drops that row, so a failed Step means the player is not entered. A
  // player entered at both kinds is reported as ShopMachine, the lower value.
  auto s = db->Prepare("SELECT MIN(kind) FROM machine_entries WHERE player_id = ? HAVING COUNT(*) > 0");
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return static_cast<MachineKind>(s.Int(0));
}

void PlaceStore::RecordVisit(std::int64_t playerId, std::int64_t shopId) {
  std::lock_guard lock(mMutex);
  // Keeps one row per player and shop: a repeat visit just moves visited_at forward to the
  // present. The ON CONFLICT target needs a unique index or primary key over exactly these two
  // columns.
  mDb->Prepare(
         "INSERT INTO shop_visits(player_id, shop_id, visited_at) VALUES (?, ?, ?) "
         "ON CONFLICT(player_id, shop_id) DO UPDATE SET visited_at = excluded.visited_at")
      .Bind(1, playerId)
      .Bind(2, shopId)
      .Bind(3, NowSeconds())
      .Run();
}

}  // namespace torv::devserver
