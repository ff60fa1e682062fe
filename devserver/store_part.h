#pragma once
// What one part of the store (accounts, places, shop offers, social) works with: the shared
// writing connection and its lock, the reading connections, and the outcomes its calls report.
// Every value reaches SQL as a bound parameter.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "devserver/reader_pool.h"
#include "devserver/sqlite_db.h"
#include "devserver/store_database.h"

namespace torv::devserver {

enum class StoreResult { Ok, NotFound, MailTaken, TorvIdTaken, PlayerLimit, LastPlayer, Full, NoneLeft, Taken };

class StorePart {
 protected:
  explicit StorePart(StoreDatabase& database)
      : mMutex(database.WriteMutex()), mDb(&database.Writer()), mReaders(database.Readers()) {}

  ReaderPool::Handle Reader() { return mReaders.Acquire(); }

  static std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  static bool IsUniqueViolation(const SqliteError& e) {
    return std::string(e.what()).find("UNIQUE") != std::string::npos;
  }
  // Runs an UPDATE of one row whose new values may collide with a unique column: `whenTaken`
  // for a collision, NotFound when no row matched.
  static StoreResult RunUniqueUpdate(SqliteDb& db, Statement& statement, StoreResult whenTaken) {
    try {
      statement.Run();
    } catch (const SqliteError& e) {
      if (IsUniqueViolation(e)) return whenTaken;
      throw;
    }
    return db.Changes() > 0 ? StoreResult::Ok : StoreResult::NotFound;
  }

  std::mutex& mMutex;  // held for every write, one call at a time
  SqliteDb* mDb;       // the writing connection
  ReaderPool& mReaders;
};

}  // namespace torv::devserver
