/*
 * Wraps one SQLite connection and its statements, turning failures into SqliteError and reusing
 * compiled SQL. Prepare() looks the text up in the connection's map, compiles it on first use and
 * lends it out through a Statement; binding, stepping and column reads go through that object, and
 * its end resets the statement for the next borrower. The in-use flag inside the map entry is
 * shared by both classes, so a Statement must end before its SqliteDb does.
 */
#include "devserver/sqlite_db.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torv::devserver {

Statement::Statement(sqlite3* db, const char* sql) : mDb(db) {
  if (sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) != SQLITE_OK) {
    // Copied before finalizing, because a later SQLite call on the connection may overwrite the
    // error text.
    std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(mStmt);
    throw SqliteError("prepare failed: " + message);
  }
}

// The flag lives in an unordered_map entry, whose address stays the same when other texts are
// added.
Statement::Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse) : mDb(db), mStmt(kept), mInUse(inUse) {
  *mInUse = true;
}

Statement::~Statement() {
  if (mInUse) {
    // Resetting ends an unfinished read but keeps the bound values, so they are cleared
    // separately; otherwise the next borrower could run with a leftover parameter.
    sqlite3_reset(mStmt);
    sqlite3_clear_bindings(mStmt);
    *mInUse = false;
  } else {
    sqlite3_finalize(mStmt);
  }
}

static void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw SqliteError(std::string("bind failed: ") + sqlite3_errmsg(db));
}

Statement& Statement::Bind(int index, std::int64_t value) {
  Check(mDb, sqlite3_bind_int64(mStmt, index, value));
  return *this;
}
Statement& Statement::Bind(int index, double value) {
  Check(mDb, sqlite3_bind_double(mStmt, index, value));
  return *this;
}
Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be gone before Step().
  Check(mDb, sqlite3_bind_text(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}
Statement& Statement::BindBlob(int index, const std::vector<unsigned char>& value) {
  Check(mDb, sqlite3_bind_blob(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}
Statement& Statement::BindNull(int index) {
  Check(mDb, sqlite3_bind_null(mStmt, index));
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(mStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqliteError(std::string("step failed: ") + sqlite3_errmsg(mDb));
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(mStmt, column); }
double Statement::Double(int column) const { return sqlite3_column_double(mStmt, column); }
std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(mStmt, column);
  if (!text) return {};
  // Asked after the text call, the byte count is that of the UTF-8 form; using it keeps embedded
  // zero bytes.
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(mStmt, column)));
}
std::vector<unsigned char> Statement::Blob(int column) const {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(mStmt, column));
  const int size = sqlite3_column_bytes(mStmt, column);
  if (!data || size <= 0) return {};
  return std::vector<unsigned char>(data, data + size);
}
bool Statement::IsNull(int column) const { return sqlite3_column_type(mStmt, column) == SQLITE_NULL; }

namespace {

// The database holds password hashes and reset codes: readable by its owner only. SQLite
// gives its journal files the mode of the database file, so making that one first is enough;
// files left by an older run are narrowed as well.
void MakeOwnerOnly(const std::string& path) {
  // These forms name an in-memory or temporary database or a URI, not a plain path to create.
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    if (::access(file.c_str(), F_OK) == 0) ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
  }
}

}  // namespace

SqliteDb::SqliteDb(const std::string& path) {
  MakeOwnerOnly(path);
  // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep it to one
  // thread at a time.
  if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
    sqlite3_close(mDb);
    mDb = nullptr;
    throw SqliteError("cannot open database: " + message);
  }
  sqlite3_busy_timeout(mDb, 5000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  // Enforcement is set per connection; without it the schema's ON DELETE CASCADE clauses would do
  // nothing.
  Exec("PRAGMA foreign_keys=ON");
}

SqliteDb::~SqliteDb() {
  // Finalized first, since sqlite3_close refuses to close a connection that still has statements.
  for (auto& [sql, kept] : mKept) sqlite3_finalize(kept.stmt);
  sqlite3_close(mDb);
}

Statement SqliteDb::Prepare(const char* sql) {
  auto it = mKept.find(sql);
  if (it == mKept.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      std::string message = sqlite3_errmsg(mDb);
      sqlite3_finalize(stmt);
      throw SqliteError("prepare failed: " + message);
    }
    it = mKept.emplace(sql, Kept{stmt, false}).first;
  }
  if (it->second.inUse) return Statement(mDb, sql);
  return Statement(mDb, it->second.stmt, &it->second.inUse);
}

void SqliteDb::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(mDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw SqliteError(message);
  }
}

}  // namespace torv::devserver
