#pragma once
// A small owner of one SQLite connection and its prepared statements. Every value reaches
// SQL through a bound parameter; statement text is always a literal of this program.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace torv::devserver {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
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
};

class SqliteDb {
 public:
  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void Exec(const char* sql);
  Statement Prepare(const char* sql) { return Statement(mDb, sql); }
  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(mDb); }
  int Changes() const { return sqlite3_changes(mDb); }
  sqlite3* Handle() const { return mDb; }

 private:
  sqlite3* mDb = nullptr;
};

// Commits on Commit(), rolls back when left without it (an exception on the way).
class Transaction {
 public:
  explicit Transaction(SqliteDb& db) : mDb(db) { mDb.Exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!mDone) {
      try {
        mDb.Exec("ROLLBACK");
      } catch (...) {
      }
    }
  }
  void Commit() {
    mDb.Exec("COMMIT");
    mDone = true;
  }

 private:
  SqliteDb& mDb;
  bool mDone = false;
};

}  // namespace torv::devserver
