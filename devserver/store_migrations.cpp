/*
 * Holds the schema as a list of SQL scripts and brings a database forward by running the ones it
 * lacks. The number of scripts already applied is stored in the database itself, as SQLite's
 * user_version, and so doubles as the index of the next one. Apply() reads it, refuses a number
 * beyond the end of the list, then runs each remaining script in a transaction of its own together
 * with the new number. A step therefore lands whole or not at all, and a later start resumes after
 * the last one that was committed.
 */
#include "devserver/store_migrations.h"

#include <iterator>
#include <string>

namespace torv::devserver {
namespace {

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

}  // namespace

// The list's length is the version: three entries give 3, so appending a script raises it with no
// other constant to keep in step.
int StoreMigrations::Version() { return static_cast<int>(std::size(kMigrations)); }

// Handles a new, an older and a current database alike. A new one reads 0 and runs entries 0, 1
// and 2; one at 2 runs entry 2 alone; one at 3 starts no transaction. When a step throws, that
// step is rolled back, the earlier ones stay, and the error goes to the caller.
void StoreMigrations::Apply(SqliteDb& db) {
  int version = 0;
  {
    // SQLite keeps this integer for the application's use and starts it at 0 in a new database.
    // The inner scope ends the statement before the migrations begin, so no read is left open on
    // the connection.
    auto s = db.Prepare("PRAGMA user_version");
    if (s.Step()) version = static_cast<int>(s.Int(0));
  }
  // A higher number means scripts this list does not hold have changed the tables, so their layout
  // is unknown here. A database at 4 is refused when Version() is 3, before anything is written;
  // without the check the loop would simply not run and the opening would seem to succeed.
  if (version > Version()) {
    throw SqliteError("database schema " + std::to_string(version) + " is newer than this server (" +
                      std::to_string(Version()) + ")");
  }
  // Here v is both the version the database has and the index of the script that leads to the
  // next: at v = 1 the entry marked 2 runs, and 2 is then recorded.
  for (int v = version; v < Version(); ++v) {
    // SQLite rolls back table changes and user_version alike, so both belong in this transaction.
    // If they were written apart, a crash between them would leave the old number beside new
    // tables, and the next start would fail on CREATE TABLE.
    Transaction tx(db);
    // A script holds many statements, which Exec runs in turn; Prepare would compile just the
    // first.
    db.Exec(kMigrations[v]);
    // PRAGMA takes no bound parameters; the value is our own loop counter.
    db.Exec(("PRAGMA user_version=" + std::to_string(v + 1)).c_str());
    // Must follow the version number: leaving the loop body without it makes the destructor undo
    // the whole step.
    tx.Commit();
  }
}

}  // namespace torv::devserver
