#include "devserver/store.h"

#include <atomic>
#include <chrono>

namespace torv::devserver {
namespace {

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Each entry moves the schema one version up; entries are never edited once shipped, only
// appended, so every existing database can be brought forward.
const char* const kMigrations[] = {
    // 1: accounts, players and their data.
    R"sql(
    CREATE TABLE accounts (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      mail TEXT NOT NULL UNIQUE COLLATE NOCASE,
      password_hash TEXT NOT NULL,
      is_guest INTEGER NOT NULL DEFAULT 0,
      country_code INTEGER NOT NULL DEFAULT 0,
      language TEXT NOT NULL DEFAULT '',
      master_player_id INTEGER NOT NULL DEFAULT 0,
      logined_shop_count INTEGER NOT NULL DEFAULT 0,
      push_token TEXT NOT NULL DEFAULT '',
      push_device TEXT NOT NULL DEFAULT '',
      created_at INTEGER NOT NULL);
    CREATE TABLE players (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
      torv_id TEXT NOT NULL UNIQUE,
      nickname TEXT NOT NULL,
      image_pass TEXT NOT NULL DEFAULT '',
      card_color INTEGER NOT NULL DEFAULT 0,
      background_type INTEGER NOT NULL DEFAULT 1,
      background_index TEXT NOT NULL DEFAULT '1',
      iorder INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL);
    CREATE INDEX players_by_account ON players(account_id, iorder);
    CREATE TABLE play_data (
      player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
      data TEXT NOT NULL,
      updated_at INTEGER NOT NULL);
    CREATE TABLE images (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      kind TEXT NOT NULL,
      path TEXT NOT NULL,
      created_at INTEGER NOT NULL);
    -- Ids start where a real service's would, not at 1.
    INSERT INTO sqlite_sequence(name, seq) VALUES ('accounts', 100000), ('players', 200000);
    )sql",
    // 2: the mail outbox, password resets and device bindings.
    R"sql(
    CREATE TABLE outbox (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      recipient TEXT NOT NULL,
      subject TEXT NOT NULL,
      body TEXT NOT NULL,
      created_at INTEGER NOT NULL);
    CREATE TABLE password_resets (
      token_digest TEXT PRIMARY KEY,
      account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
      expires_at INTEGER NOT NULL);
    CREATE TABLE device_bindings (
      token_digest TEXT PRIMARY KEY,
      account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
      created_at INTEGER NOT NULL);
    )sql",
    // 3: shops with their beacons, machines, messages and coupons; home boards; friends and chat.
    R"sql(
    CREATE TABLE shops (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      name TEXT NOT NULL,
      icon TEXT NOT NULL DEFAULT '',
      qrcode TEXT NOT NULL UNIQUE,
      created_at INTEGER NOT NULL);
    CREATE TABLE shop_beacons (
      beacon_id TEXT PRIMARY KEY,
      uuid TEXT NOT NULL,
      major INTEGER NOT NULL,
      minor INTEGER NOT NULL,
      shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE);
    CREATE TABLE machines (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
      name TEXT NOT NULL,
      code TEXT NOT NULL,
      qrcode TEXT NOT NULL UNIQUE,
      online INTEGER NOT NULL DEFAULT 1);
    CREATE INDEX machines_by_shop ON machines(shop_id);
    -- A home board's id is its beacon number.
    CREATE TABLE boards (
      id INTEGER PRIMARY KEY,
      uuid TEXT NOT NULL,
      name TEXT NOT NULL,
      qrcode TEXT NOT NULL UNIQUE,
      owner_account_id INTEGER NOT NULL DEFAULT 0);
    -- kind 0: a shop machine, 1: a home board.
    CREATE TABLE machine_entries (
      kind INTEGER NOT NULL,
      machine_id INTEGER NOT NULL,
      player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      login_type TEXT NOT NULL DEFAULT 'guest',
      created_at INTEGER NOT NULL,
      PRIMARY KEY (kind, machine_id, player_id));
    CREATE INDEX machine_entries_by_player ON machine_entries(player_id);
    CREATE TABLE shop_visits (
      player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
      visited_at INTEGER NOT NULL,
      last_read_message_id INTEGER NOT NULL DEFAULT 0,
      muted INTEGER NOT NULL DEFAULT 0,
      PRIMARY KEY (player_id, shop_id));
    CREATE TABLE shop_messages (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
      title TEXT NOT NULL,
      content TEXT NOT NULL,
      created_at INTEGER NOT NULL);
    CREATE INDEX shop_messages_by_shop ON shop_messages(shop_id, id);
    CREATE TABLE coupons (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
      image_url TEXT NOT NULL DEFAULT '',
      content TEXT NOT NULL,
      itype INTEGER NOT NULL,
      uses INTEGER NOT NULL,
      expiry_date TEXT NOT NULL);
    CREATE TABLE coupon_holdings (
      coupon_id INTEGER NOT NULL REFERENCES coupons(id) ON DELETE CASCADE,
      player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      remaining INTEGER NOT NULL,
      PRIMARY KEY (player_id, coupon_id));
    -- One row per direction; chat_blocked: player_id does not take chat from friend_id.
    CREATE TABLE friendships (
      player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      friend_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      chat_blocked INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL,
      PRIMARY KEY (player_id, friend_id));
    CREATE TABLE friend_requests (
      from_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      to_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      created_at INTEGER NOT NULL,
      PRIMARY KEY (to_id, from_id));
    CREATE TABLE chat_messages (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      send_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      receive_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      content TEXT NOT NULL,
      type INTEGER NOT NULL,
      status INTEGER NOT NULL DEFAULT 0,
      add_time TEXT NOT NULL);
    CREATE INDEX chat_by_pair ON chat_messages(send_id, receive_id, id);
    CREATE INDEX chat_by_receiver ON chat_messages(receive_id, status);
    INSERT INTO sqlite_sequence(name, seq) VALUES ('shops', 7000), ('machines', 500), ('coupons', 900);
    )sql",
};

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

constexpr const char* kAccountColumns =
    "SELECT id, mail, password_hash, is_guest, country_code, language, master_player_id, logined_shop_count "
    "FROM accounts ";

PlayerRecord ReadPlayer(Statement& s) {
  PlayerRecord p;
  p.id = s.Int(0);
  p.accountId = s.Int(1);
  p.torvId = s.Text(2);
  p.nickname = s.Text(3);
  p.imagePass = s.Text(4);
  p.color = static_cast<int>(s.Int(5));
  p.backgroundType = static_cast<int>(s.Int(6));
  p.backgroundIndex = s.Text(7);
  p.iorder = static_cast<int>(s.Int(8));
  return p;
}

bool IsUniqueViolation(const SqliteError& e) { return std::string(e.what()).find("UNIQUE") != std::string::npos; }

// Runs an UPDATE of one row whose new values may collide with a unique column: `whenTaken`
// for a collision, NotFound when no row matched.
StoreResult RunUniqueUpdate(SqliteDb& db, Statement& statement, StoreResult whenTaken) {
  try {
    statement.Run();
  } catch (const SqliteError& e) {
    if (IsUniqueViolation(e)) return whenTaken;
    throw;
  }
  return db.Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

}  // namespace

Store::Store(const std::string& path, int readers) : mDb(std::make_unique<SqliteDb>(path)) {
  Migrate();
  for (int i = 0; i < std::max(1, readers); ++i) {
    auto slot = std::make_unique<ReaderSlot>();
    slot->db = std::make_unique<SqliteDb>(path);
    mReaders.push_back(std::move(slot));
  }
}

Store::ReadHandle Store::Reader() {
  // Each thread starts at a slot of its own, so readers rarely meet; a busy slot is passed
  // over for a free one, and only when all are busy does the thread wait for its own.
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t mine = next++;
  const std::size_t n = mReaders.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto& slot = *mReaders[(mine + i) % n];
    std::unique_lock lock(slot.mutex, std::try_to_lock);
    if (lock.owns_lock()) {
      lock.unlock();
      return ReadHandle(slot.mutex, *slot.db);
    }
  }
  auto& slot = *mReaders[mine % n];
  return ReadHandle(slot.mutex, *slot.db);
}

int Store::SchemaVersion() { return static_cast<int>(std::size(kMigrations)); }

void Store::Migrate() {
  std::lock_guard lock(mMutex);
  int version = 0;
  {
    auto s = mDb->Prepare("PRAGMA user_version");
    if (s.Step()) version = static_cast<int>(s.Int(0));
  }
  if (version > SchemaVersion()) {
    throw SqliteError("database schema " + std::to_string(version) + " is newer than this server (" +
                      std::to_string(SchemaVersion()) + ")");
  }
  for (int v = version; v < SchemaVersion(); ++v) {
    Transaction tx(*mDb);
    mDb->Exec(kMigrations[v]);
    // PRAGMA takes no bound parameters; the value is our own loop counter.
    mDb->Exec(("PRAGMA user_version=" + std::to_string(v + 1)).c_str());
    tx.Commit();
  }
}

StoreResult Store::InsertPlayerLocked(const PlayerRecord& player, int order, const nlohmann::json& playData,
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
    if (IsUniqueViolation(e)) return StoreResult::TorvIdTaken;
    throw;
  }
  *playerId = mDb->LastInsertId();
  mDb->Prepare("INSERT INTO play_data(player_id, data, updated_at) VALUES (?, ?, ?)")
      .Bind(1, *playerId)
      .Bind(2, playData.dump())
      .Bind(3, NowSeconds())
      .Run();
  return StoreResult::Ok;
}

StoreResult Store::CreateAccount(const AccountRecord& account, const PlayerRecord& firstPlayer,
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
  PlayerRecord first = firstPlayer;
  first.accountId = aid;
  std::int64_t pid = 0;
  if (const auto result = InsertPlayerLocked(first, 1, playData, &pid); result != StoreResult::Ok) return result;
  mDb->Prepare("UPDATE accounts SET master_player_id = ? WHERE id = ?").Bind(1, pid).Bind(2, aid).Run();
  tx.Commit();
  if (accountId) *accountId = aid;
  if (playerId) *playerId = pid;
  return StoreResult::Ok;
}

std::optional<AccountRecord> Store::FindAccountByMail(const std::string& mail) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kAccountColumns) + "WHERE mail = ?").c_str());
  s.Bind(1, mail);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

std::optional<AccountRecord> Store::GetAccount(std::int64_t accountId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kAccountColumns) + "WHERE id = ?").c_str());
  s.Bind(1, accountId);
  if (!s.Step()) return std::nullopt;
  return ReadAccount(s);
}

StoreResult Store::UpdateCredentials(std::int64_t accountId, const std::string& mail, const std::string& passwordHash) {
  std::lock_guard lock(mMutex);
  auto update = mDb->Prepare("UPDATE accounts SET mail = ?, password_hash = ?, is_guest = 0 WHERE id = ?");
  update.Bind(1, mail).Bind(2, passwordHash).Bind(3, accountId);
  return RunUniqueUpdate(*mDb, update, StoreResult::MailTaken);
}

StoreResult Store::DeleteAccount(std::int64_t accountId) {
  ForgetPlayData(0);
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM accounts WHERE id = ?").Bind(1, accountId).Run();
  return mDb->Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

void Store::SetPushToken(std::int64_t accountId, const std::string& token, const std::string& device) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE accounts SET push_token = ?, push_device = ? WHERE id = ?")
      .Bind(1, token)
      .Bind(2, device)
      .Bind(3, accountId)
      .Run();
}

std::string Store::PushTokenOf(std::int64_t accountId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT push_token FROM accounts WHERE id = ?");
  s.Bind(1, accountId);
  return s.Step() ? s.Text(0) : std::string();
}

constexpr const char* kPlayerColumns =
    "SELECT id, account_id, torv_id, nickname, image_pass, card_color, background_type, background_index, iorder "
    "FROM players ";

std::vector<PlayerRecord> Store::Players(std::int64_t accountId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kPlayerColumns) + "WHERE account_id = ? ORDER BY iorder, id").c_str());
  s.Bind(1, accountId);
  std::vector<PlayerRecord> out;
  while (s.Step()) out.push_back(ReadPlayer(s));
  return out;
}

std::optional<PlayerRecord> Store::GetPlayerLocked(std::int64_t playerId) {
  auto s = mDb->Prepare((std::string(kPlayerColumns) + "WHERE id = ?").c_str());
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return ReadPlayer(s);
}

std::optional<PlayerRecord> Store::GetPlayer(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kPlayerColumns) + "WHERE id = ?").c_str());
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return ReadPlayer(s);
}

StoreResult Store::CreatePlayer(const PlayerRecord& player, const nlohmann::json& playData, int maxPlayers,
                                std::int64_t* playerId) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
  int count = 0, lastOrder = 0;
  {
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

StoreResult Store::UpdatePlayer(std::int64_t playerId, const std::string& torvId, const std::string& nickname) {
  std::lock_guard lock(mMutex);
  auto update = mDb->Prepare("UPDATE players SET torv_id = ?, nickname = ? WHERE id = ?");
  update.Bind(1, torvId).Bind(2, nickname).Bind(3, playerId);
  return RunUniqueUpdate(*mDb, update, StoreResult::TorvIdTaken);
}

StoreResult Store::DeletePlayer(std::int64_t playerId, std::int64_t successor) {
  std::lock_guard lock(mMutex);
  Transaction tx(*mDb);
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
  mDb->Prepare("UPDATE accounts SET master_player_id = ? WHERE id = ? AND master_player_id = ?")
      .Bind(1, successor)
      .Bind(2, player->accountId)
      .Bind(3, playerId)
      .Run();
  tx.Commit();
  return StoreResult::Ok;
}

StoreResult Store::SetMasterPlayer(std::int64_t accountId, std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE accounts SET master_player_id = ? WHERE id = ?").Bind(1, playerId).Bind(2, accountId).Run();
  return mDb->Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

void Store::SetIcon(std::int64_t playerId, const std::string& path) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE players SET image_pass = ? WHERE id = ?").Bind(1, path).Bind(2, playerId).Run();
}

void Store::SetCard(std::int64_t playerId, int color, int backgroundType, const std::string& backgroundIndex) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("UPDATE players SET card_color = ?, background_type = ?, background_index = ? WHERE id = ?")
      .Bind(1, color)
      .Bind(2, backgroundType)
      .Bind(3, backgroundIndex)
      .Bind(4, playerId)
      .Run();
}

bool Store::TorvIdExists(const std::string& torvId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT 1 FROM players WHERE torv_id = ?");
  s.Bind(1, torvId);
  return s.Step();
}

std::optional<PlayerRecord> Store::FindPlayerByTorvId(const std::string& torvId) {
  auto db = Reader();
  auto s = db->Prepare((std::string(kPlayerColumns) + "WHERE torv_id = ?").c_str());
  s.Bind(1, torvId);
  if (!s.Step()) return std::nullopt;
  return ReadPlayer(s);
}

std::optional<nlohmann::json> Store::GetPlayData(std::int64_t playerId) {
  auto data = PlayDataOf(playerId);
  if (!data) return std::nullopt;
  return *data;
}

std::shared_ptr<const nlohmann::json> Store::PlayDataOf(std::int64_t playerId) {
  {
    std::shared_lock lock(mPlayDataMutex);
    auto it = mPlayData.find(playerId);
    if (it != mPlayData.end()) return it->second;
  }
  // A write between this read and keeping its result would leave old data kept: each write
  // moves the generation on, and a result read under an older one is not kept.
  const auto generation = mPlayDataGeneration.load();
  std::string text;
  {
    auto db = Reader();
    auto s = db->Prepare("SELECT data FROM play_data WHERE player_id = ?");
    s.Bind(1, playerId);
    if (!s.Step()) return nullptr;
    text = s.Text(0);
  }
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return nullptr;
  auto data = std::make_shared<const nlohmann::json>(std::move(parsed));
  std::unique_lock lock(mPlayDataMutex);
  if (generation != mPlayDataGeneration.load()) return data;
  // A bound on what is kept; the players asked for again are parsed again.
  if (mPlayData.size() >= 50000) mPlayData.clear();
  mPlayData.emplace(playerId, data);
  return data;
}

void Store::ForgetPlayData(std::int64_t playerId) {
  std::unique_lock lock(mPlayDataMutex);
  ++mPlayDataGeneration;
  if (playerId == 0) {
    mPlayData.clear();
  } else {
    mPlayData.erase(playerId);
  }
}

void Store::SetPlayData(std::int64_t playerId, const nlohmann::json& data) {
  // Forgotten after the write as well, so a reader between the two cannot keep the old data.
  ForgetPlayData(playerId);
  struct After {
    Store* store;
    std::int64_t id;
    ~After() { store->ForgetPlayData(id); }
  } after{this, playerId};
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT INTO play_data(player_id, data, updated_at) VALUES (?, ?, ?) "
         "ON CONFLICT(player_id) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at")
      .Bind(1, playerId)
      .Bind(2, data.dump())
      .Bind(3, NowSeconds())
      .Run();
}

void Store::RecordImage(std::int64_t playerId, const std::string& kind, const std::string& path) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO images(player_id, kind, path, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, kind)
      .Bind(3, path)
      .Bind(4, NowSeconds())
      .Run();
}

void Store::AddMail(const std::string& recipient, const std::string& subject, const std::string& body) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO outbox(recipient, subject, body, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, recipient)
      .Bind(2, subject)
      .Bind(3, body)
      .Bind(4, NowSeconds())
      .Run();
}

std::vector<OutboxMail> Store::Outbox() {
  auto db = Reader();
  auto s = db->Prepare("SELECT id, recipient, subject, body, created_at FROM outbox ORDER BY id");
  std::vector<OutboxMail> out;
  while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)});
  return out;
}

void Store::AddPasswordReset(std::int64_t accountId, const std::string& tokenDigest, std::int64_t expiresAt) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO password_resets(token_digest, account_id, expires_at) VALUES (?, ?, ?)")
      .Bind(1, tokenDigest)
      .Bind(2, accountId)
      .Bind(3, expiresAt)
      .Run();
}

void Store::BindDevice(const std::string& tokenDigest, std::int64_t accountId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT INTO device_bindings(token_digest, account_id, created_at) VALUES (?, ?, ?) "
         "ON CONFLICT(token_digest) DO UPDATE SET account_id = excluded.account_id, created_at = excluded.created_at")
      .Bind(1, tokenDigest)
      .Bind(2, accountId)
      .Bind(3, NowSeconds())
      .Run();
}

std::optional<std::int64_t> Store::BoundAccount(const std::string& tokenDigest) {
  auto db = Reader();
  auto s = db->Prepare("SELECT account_id FROM device_bindings WHERE token_digest = ?");
  s.Bind(1, tokenDigest);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

void Store::UnbindDevices(std::int64_t accountId, const std::string& keepDigest) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("DELETE FROM device_bindings WHERE account_id = ? AND token_digest <> ?")
      .Bind(1, accountId)
      .Bind(2, keepDigest)
      .Run();
}

}  // namespace torv::devserver
