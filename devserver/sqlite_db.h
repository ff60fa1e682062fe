#pragma once
// A small owner of one SQLite connection and its prepared statements. Every value reaches
// SQL through a bound parameter; statement text is always a literal of this program.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace torv::devserver {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  // A statement of its own, finalized with this object.
  Statement(sqlite3* db, const char* sql);
  // A statement kept by its connection: reset and handed back when this object ends.
  Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, const std::string& value);
  Statement& Bind(int index, const char* value) { return Bind(index, std::string(value)); }
  Statement& BindBlob(int index, const std::vector<unsigned char>& value);
  Statement& BindNull(int index);

  // Advances to the next row; false when the statement is done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  std::int64_t Int(int column) const;
  double Double(int column) const;
  std::string Text(int column) const;
  std::vector<unsigned char> Blob(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* mDb;
  sqlite3_stmt* mStmt = nullptr;
  bool* mInUse = nullptr;  // set for a kept statement
};

class SqliteDb {
 public:
  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void Exec(const char* sql);
  // Statements are compiled once per connection and kept: the same text is bound and run
  // again without being parsed again. (A text already in use, as in a nested query, gets a
  // statement of its own.)
  Statement Prepare(const char* sql);
  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(mDb); }
  int Changes() const { return sqlite3_changes(mDb); }
  sqlite3* Handle() const { return mDb; }

 private:
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  sqlite3* mDb = nullptr;
  std::unordered_map<std::string, Kept> mKept;
};

// Commits on Commit(), rolls back when left without it (an exception on the way).
class Transaction {
 public:
  explicit Transaction(SqliteDb& db) : mDb(db) { mDb.Prepare("BEGIN IMMEDIATE").Run(); }
  ~Transaction() {
    if (!mDone) {
      try {
        mDb.Prepare("ROLLBACK").Run();
      } catch (...) {
      }
    }
  }
  void Commit() {
    mDb.Prepare("COMMIT").Run();
    mDone = true;
  }

 private:
  SqliteDb& mDb;
  bool mDone = false;
};

}  // namespace torv::devserver
