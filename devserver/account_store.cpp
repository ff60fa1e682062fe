/*
 * Stores accounts, their players, and the play data, images, mails, password resets and device
 * bindings around them in a SQLite database. Writes go through the one connection mDb while mMutex
 * is held; the public lookups use a connection from Reader() and don't take that mutex. Methods
 * ending in Locked leave the locking to their caller. Changes that span several rows run in a
 * Transaction whose Commit comes last, so an early return leaves nothing half written. Player
 * owners and parsed play data are also cached in memory, and the writes that make an entry stale
 * forget it around the write.
 */
#include "devserver/account_store.h"

#include "devserver/store_rows.h"

namespace torv::devserver {
namespace {

// Reads by position, so the indexes must follow the column order of kAccountColumns: 0 is id, 6 is
// master_player_id, 7 is logined_shop_count. A column added in the middle of that list shifts
// every index after it. The statement must already stand on a row, meaning Step() returned true.
AccountRecord ReadAccount(Statement& s) {
  AccountRecord a;
  a.id = s.Int(0);
  a.mail = s.Text(1);
  a.passwordHash = s.Text(2);
  a.isGuest = s.Int(3) != 0;
  a.countryCode = static_cast<int>(s.Int(4));
  a.language = s.Text(5);
  a.masterPlayerId = s.Int(6);
  a.loginedShopCount = static_cast<int>(s.Int(7));
  return a;
}

// Ends in a space because callers append their WHERE clause directly.
constexpr const char* kAccountColumns =
    "SELECT id, mail, password_hash, is_guest, country_code, language, master_player_id, logined_shop_count "
    "FROM accounts ";

// TORV_PLAYER_FIELDS is joined in as a string literal by the preprocessor; ReadPlayerRow depends
// on its column order.
constexpr const char* kPlayerColumns = "SELECT " TORV_PLAYER_FIELDS " FROM players p ";

}  // namespace

// Writes the player row and its play data row. The caller must hold mMutex and have a transaction
// open, since a failure at the second insert has to undo the first. The account comes from
// player.accountId, so that must be set beforehand, and playerId must not be null.
StoreResult AccountStore::InsertPlayerLocked(const PlayerRecord& player, int order, const nlohmann::json& playData,
                                      std::int64_t* playerId) {
  try {
    mDb->Prepare(
           "INSERT INTO players(account_id, torv_id, nickname, image_pass, card_color, background_type, "
           "background_index, iorder, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, player.accountId)
        .Bind(2, player.torvId)
        .Bind(3, player.nickname)
        .Bind(4, player.imagePass)
        .Bind(5, player.color)
        .Bind(6, player.backgroundType)
        .Bind(7, player.backgroundIndex)
        .Bind(8, order)
        .Bind(9, NowSeconds())
        .Run();
  } catch (const SqliteError& e) {
    // A clash on a unique column is an expected answer and becomes a result; other database errors
    // carry on as exceptions.
    if (IsUniqueViolation(e)) return StoreResult::TorvIdTaken;
    throw;
  }
  *playerId = mDb->LastInsertId();
  // Stands outside the try block, so a clash on this table is not mistaken for a taken torv id.
  // The new player id was fetched before this insert because SQLite remembers just the latest
  // inserted row of a connection.
  mDb->Prepare("INSERT INTO play_data(player_id, data, updated_at) VALUES (?, ?, ?)")
      .Bind(1, *playerId)
      .Bind(2, playData.dump())
      .Bind(3, NowSeconds())
      .Run();
  return StoreResult::Ok;
}

// Account and first player point at each other, so it takes three steps: insert the account
// without a master player, insert the player with the new account id, then set that player as
// master. A taken torv id returns before the commit, so the account row does not stay behind
// either. The output pointers may be null and are written only after the commit.
StoreResult AccountStore::CreateAccount(const AccountRecord& account, const PlayerRecord& firstPlayer,
                                 const nlohmann::json& playData, std::int64_t* accountId, std::int64_t* playerId) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  try {
    mDb->Prepare(
           "INSERT INTO accounts(mail, password_hash, is_guest, country_code, language, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, account.mail)
        .Bind(2, account.passwordHash)
        .Bind(3, account.isGuest ? 1 : 0)
        .Bind(4, account.countryCode)
        .Bind(5, account.language)
        .Bind(6, NowSeconds())
        .Run();
  } catch (const SqliteError& e) {
    if (IsUniqueViolation(e)) return StoreResult::MailTaken;
    throw;
  }
  const std::int64_t aid = mDb->LastInsertId();
  // Works on a copy because the account id did not exist when the caller filled in the player;
  // whatever accountId it held is overwritten.
  PlayerRecord first = firstPlayer;
  first.accountId = aid;
  std::int64_t pid = 0;
  // The first player gets order 1, and CreatePlayer counts on from there.
  if (const auto result = InsertPlayerLocked(first, 1, playData, &pid); result != StoreResult::Ok) return result;
  mDb->Prepare("UPDATE accounts SET master_player_id = ? WHERE id = ?").Bind(1, pid).Bind(2, aid).Run();
  tx.Commit();
  if (accountId) *accountId = aid;
  if (playerId) *playerId = pid;
  return StoreResult::Ok;
}

std::optional<AccountRecord> AccountStore::FindAccountByMail(const std::string& mail) {
  auto db = Reader();
  // The joined SQL text is a temporary that ends with this statement. As db is declared before s,
  // the statement is destroyed before the reader is given back.
  auto s = db->Prepare((std::string(kAccountColumns) + "WHERE mail = ?").c_str());
  s.Bind(1, mail);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::optional<AccountRecord> AccountStore::GetAccount(std::int64_t accountId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kAccountColumns) + "WHERE id = ?").c_str());
  s.Bind(1, accountId);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

// Also clears is_guest, so giving a guest a mail and password turns it into a regular account
// under the same id, with its players kept.
StoreResult AccountStore::UpdateCredentials(std::int64_t accountId, const std::string& mail, const std::string& passwordHash) {
  std::lock_guard lock(mMutex);
  auto update = mDb->Prepare("UPDATE accounts SET mail = ?, password_hash = ?, is_guest = 0 WHERE id = ?");
  update.Bind(1, mail).Bind(2, passwordHash).Bind(3, accountId);
  return RunUniqueUpdate(*mDb, update, StoreResult::MailTaken);
}

StoreResult AccountStore::DeleteAccount(std::int64_t accountId) {
  ForgetPlayData(0);
  // Its players go with it; forgotten after the write as well, so that a reader between the
  // two cannot keep an owner that is gone.
  ForgetOwner(0);
  // Declared before the lock, so it is destroyed after it: the second forgetting happens once the
  // delete is done and the mutex released, and also when the delete throws.
  struct After {
    AccountStore* store;
    ~After() { store->ForgetOwner(0); }
  } after{this};
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM accounts WHERE id = ?").Bind(1, accountId).Run();
  // SQLite's change count leaves out rows removed by foreign key actions, so zero means that no
  // account had this id.
  return mDb->Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

void AccountStore::SetPushToken(std::int64_t accountId, const std::string& token, const std::string& device) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE accounts SET push_token = ?, push_device = ? WHERE id = ?")
      .Bind(1, token)
      .Bind(2, device)
      .Bind(3, accountId)
      .Run();
}

// An unknown account gives an empty string, which callers can't tell from an empty stored token.
std::string AccountStore::PushTokenOf(std::int64_t accountId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT push_token FROM accounts WHERE id = ?");
  s.Bind(1, accountId);
  return s.Step() ? s.Text(0) : std::string();
}

std::vector<PlayerRecord> AccountStore::Players(std::int64_t accountId) {
  auto db = Reader();
  // The id breaks ties, so players with equal iorder still come in a stable order.
  auto s = db->Prepare((std::string(kPlayerColumns) + "WHERE account_id = ? ORDER BY iorder, id").c_str());
  s.Bind(1, accountId);
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(ReadPlayerRow(s));
  return out;
}

// Reads through mDb instead of Reader(), so inside a transaction it sees that transaction's own
// uncommitted changes. The caller must hold mMutex.
std::optional<PlayerRecord> AccountStore::GetPlayerLocked(std::int64_t playerId) {
  auto s = mDb->Prepare((std::string(kPlayerColumns) + "WHERE id = ?").c_str());
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return ReadPlayerRow(s);
}

std::optional<PlayerRecord> AccountStore::GetPlayer(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kPlayerColumns) + "WHERE id = ?").c_str());
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return ReadPlayerRow(s);
}

// Counting and inserting share one lock and one transaction, so two calls at once can't both take
// the last free place.
StoreResult AccountStore::CreatePlayer(const PlayerRecord& player, const nlohmann::json& playData, int maxPlayers,
                                std::int64_t* playerId) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  int count = 0, lastOrder = 0;
  {
    // The count and the highest order are fetched separately because deletions leave gaps: with
    // orders 1 and 3 the count is 2, yet the new player gets 4. MAX over no rows is NULL, which
    // COALESCE turns into 0, so a first player gets 1.
    auto s = mDb->Prepare("SELECT COUNT(*), COALESCE(MAX(iorder), 0) FROM players WHERE account_id = ?");
    s.Bind(1, player.accountId);
    if (s.Step()) {
      count = static_cast<int>(s.Int(0));
      lastOrder = static_cast<int>(s.Int(1));
    }
  }
  if (count >= maxPlayers) return StoreResult::PlayerLimit;
  std::int64_t pid = 0;
  if (const auto result = InsertPlayerLocked(player, lastOrder + 1, playData, &pid); result != StoreResult::Ok) {
    return result;
  }
  tx.Commit();
  if (playerId) *playerId = pid;
  return StoreResult::Ok;
}

StoreResult AccountStore::UpdatePlayer(std::int64_t playerId, const std::string& torvId, const std::string& nickname) {
  std::lock_guard lock(mMutex);
  auto update = mDb->Prepare("UPDATE players SET torv_id = ?, nickname = ? WHERE id = ?");
  update.Bind(1, torvId).Bind(2, nickname).Bind(3, playerId);
  return RunUniqueUpdate(*mDb, update, StoreResult::TorvIdTaken);
}

// Refuses to remove an account's last player. The successor is stored as given, so the caller must
// choose a remaining player of the same account.
StoreResult AccountStore::DeletePlayer(std::int64_t playerId, std::int64_t successor) {
  ForgetOwner(playerId);
  // Destroyed last, after the transaction and the lock, so the owner is forgotten again once the
  // delete is committed. It runs on the early returns too, where it merely costs a fresh lookup.
  struct After {
    AccountStore* store;
    std::int64_t id;
    ~After() { store->ForgetOwner(id); }
  } after{this, playerId};
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  // Fetched before the delete because its accountId is still needed afterwards for the master
  // player.
  auto player = GetPlayerLocked(playerId);
  if (!player) return StoreResult::NotFound;
  int count = 0;
  {
    auto s = mDb->Prepare("SELECT COUNT(*) FROM players WHERE account_id = ?");
    s.Bind(1, player->accountId);
    if (s.Step()) count = static_cast<int>(s.Int(0));
  }
  if (count <= 1) return StoreResult::LastPlayer;
  mDb->Prepare("DELETE FROM players WHERE id = ?").Bind(1, playerId).Run();
  ForgetPlayData(playerId);
  // The last condition moves the master only if it was the deleted player. With master 7, deleting
  // 8 matches no row and 7 stays; deleting 7 with successor 9 makes 9 the master.
  mDb->Prepare("UPDATE accounts SET master_player_id = ? WHERE id = ? AND master_player_id = ?")
      .Bind(1, successor)
      .Bind(2, player->accountId)
      .Bind(3, playerId)
      .Run();
  tx.Commit();
  return StoreResult::Ok;
}

StoreResult AccountStore::SetMasterPlayer(std::int64_t accountId, std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE accounts SET master_player_id = ? WHERE id = ?").Bind(1, playerId).Bind(2, accountId).Run();
  // SQLite counts matched rows even if the value stays the same, so setting the current master
  // again still gives Ok.
  return mDb->Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

void AccountStore::SetIcon(std::int64_t playerId, const std::string& path) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE players SET image_pass = ? WHERE id = ?").Bind(1, path).Bind(2, playerId).Run();
}

void AccountStore::SetCard(std::int64_t playerId, int color, int backgroundType, const std::string& backgroundIndex) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE players SET card_color = ?, background_type = ?, background_index = ? WHERE id = ?")
      .Bind(1, color)
      .Bind(2, backgroundType)
      .Bind(3, backgroundIndex)
      .Bind(4, playerId)
      .Run();
}

// Only a snapshot: another player may take the id before the caller inserts. The unique column
// decides in the end, and the insert or update then reports TorvIdTaken.
bool AccountStore::TorvIdExists(const std::string& torvId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM players WHERE torv_id = ?");
  s.Bind(1, torvId);
  return s.Step();
}

std::optional<PlayerRecord> AccountStore::FindPlayerByTorvId(const std::string& torvId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kPlayerColumns) + "WHERE torv_id = ?").c_str());
  s.Bind(1, torvId);
  if (!s.Step()) return std::nullopt;
  return ReadPlayerRow(s);
}

// Returns a copy the caller may change, whereas PlayDataOf hands out the shared cached object
// without copying.
std::optional<nlohmann::json> AccountStore::GetPlayData(std::int64_t playerId) {
  auto data = PlayDataOf(playerId);
  if (!data) return std::nullopt;
  return *data;
}

// Answers from the cache if it can, else from the database. An unknown player is not cached, so
// one created later under that id is found.
std::optional<std::int64_t> AccountStore::PlayerOwner(std::int64_t playerId) {
  if (auto owner = mOwners.Find(playerId)) return owner;
  // As with play data: an answer read while a removal went on is not kept.
  const auto generation = mOwners.Generation();
  std::int64_t owner = 0;
  {
    auto db = Reader();
    auto s = db->Prepare("SELECT account_id FROM players WHERE id = ?");
    s.Bind(1, playerId);
    if (!s.Step()) return std::nullopt;
    owner = s.Int(0);
  }
  mOwners.Keep(playerId, owner, generation);
  return owner;
}

void AccountStore::ForgetOwner(std::int64_t playerId) { mOwners.Forget(playerId); }

// Gives null both when there is no row and when the stored text is not valid JSON; neither case is
// cached, so the next call reads again.
std::shared_ptr<const nlohmann::json> AccountStore::PlayDataOf(std::int64_t playerId) {
  if (auto data = mPlayData.Find(playerId)) return *data;
  // A write between this read and keeping its result would leave old data kept: each write
  // moves the generation on, and a result read under an older one is not kept.
  const auto generation = mPlayData.Generation();
  std::string text;
  {
    auto db = Reader();
    auto s = db->Prepare("SELECT data FROM play_data WHERE player_id = ?");
    s.Bind(1, playerId);
    if (!s.Step()) return nullptr;
    text = s.Text(0);
  }
  // The false argument turns off parse exceptions; bad text comes back as a discarded value
  // instead.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return nullptr;
  // Const because several callers may hold the same object at once. A write drops the cache entry
  // instead of altering the object, so holders keep reading the version they were given.
  auto data = std::make_shared<const nlohmann::json>(std::move(parsed));
  // Example: a reader takes generation 5 and reads the old text, then SetPlayData finishes its
  // write and its second forgetting moves the generation to 6. The result, offered under 5, is not
  // kept.
  mPlayData.Keep(playerId, data, generation);
  return data;
}

void AccountStore::ForgetPlayData(std::int64_t playerId) { mPlayData.Forget(playerId); }

void AccountStore::SetPlayData(std::int64_t playerId, const nlohmann::json& data) {
  // Forgotten after the write as well, so a reader between the two cannot keep the old data.
  ForgetPlayData(playerId);
  // Declared before the lock so that its destructor runs after the write and the unlock, even if
  // the write throws.
  struct After {
    AccountStore* store;
    std::int64_t id;
    ~After() { store->ForgetPlayData(id); }
  } after{this, playerId};
  std::lock_guard lock(mMutex);
  // Replaces the whole document and merges nothing, so data must be complete. A player without a
  // row gets one.
  mDb->Prepare(
         "INSERT INTO play_data(player_id, data, updated_at) VALUES (?, ?, ?) "
         "ON CONFLICT(player_id) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at")
      .Bind(1, playerId)
      .Bind(2, data.dump())
      .Bind(3, NowSeconds())
      .Run();
}

// Adds a row per call and leaves the player's image_pass alone; SetIcon sets that.
void AccountStore::RecordImage(std::int64_t playerId, const std::string& kind, const std::string& path) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO images(player_id, kind, path, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, kind)
      .Bind(3, path)
      .Bind(4, NowSeconds())
      .Run();
}

// Nothing is sent here; the mail is just stored for Outbox() to list, oldest first.
void AccountStore::AddMail(const std::string& recipient, const std::string& subject, const std::string& body) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO outbox(recipient, subject, body, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, recipient)
      .Bind(2, subject)
      .Bind(3, body)
      .Bind(4, NowSeconds())
      .Run();
}

std::vector<OutboxMail> AccountStore::Outbox() {
  auto db = Reader();
  auto s = db->Prepare("SELECT id, recipient, subject, body, created_at FROM outbox ORDER BY id");
  std::vector<OutboxMail> out;
  while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)});
  return out;
}

void AccountStore::AddPasswordReset(std::int64_t accountId, const std::string& tokenDigest, std::int64_t expiresAt) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO password_resets(token_digest, account_id, expires_at) VALUES (?, ?, ?)")
      .Bind(1, tokenDigest)
      .Bind(2, accountId)
      .Bind(3, expiresAt)
      .Run();
}

// A digest belongs to one account at a time: binding it again moves it to the new account and
// renews created_at.
void AccountStore::BindDevice(const std::string& tokenDigest, std::int64_t accountId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT INTO device_bindings(token_digest, account_id, created_at) VALUES (?, ?, ?) "
         "ON CONFLICT(token_digest) DO UPDATE SET account_id = excluded.account_id, created_at = excluded.created_at")
      .Bind(1, tokenDigest)
      .Bind(2, accountId)
      .Bind(3, NowSeconds())
      .Run();
}

std::optional<std::int64_t> AccountStore::BoundAccount(const std::string& tokenDigest) {
  auto db = Reader();
  auto s = db->Prepare("SELECT account_id FROM device_bindings WHERE token_digest = ?");
  s.Bind(1, tokenDigest);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

// Removes the account's bindings except keepDigest. With digests A, B and C bound and B kept, A
// and C go; a digest not bound to this account spares none.
void AccountStore::UnbindDevices(std::int64_t accountId, const std::string& keepDigest) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM device_bindings WHERE account_id = ? AND token_digest <> ?")
      .Bind(1, accountId)
      .Bind(2, keepDigest)
      .Run();
}

}  // namespace torv::devserver
