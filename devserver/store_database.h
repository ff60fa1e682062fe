#pragma once
// The devserver's SQLite database (WAL): one writing connection, taken one call at a time
// under its lock, and a pool of reading connections. Opening it applies the migrations.

#include <memory>
#include <mutex>
#include <string>

#include "devserver/reader_pool.h"
#include "devserver/sqlite_db.h"

namespace torv::devserver {

class StoreDatabase {
 public:
  StoreDatabase(const std::string& path, int readers);

  std::mutex& WriteMutex() { return mMutex; }
  SqliteDb& Writer() { return *mDb; }
  ReaderPool& Readers() { return *mReaders; }

 private:
  std::mutex mMutex;  // the writing connection's
  std::unique_ptr<SqliteDb> mDb;
  std::unique_ptr<ReaderPool> mReaders;
};

}  // namespace torv::devserver
