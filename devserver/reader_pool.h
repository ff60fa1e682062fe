#pragma once
// The store's reading connections. With WAL a reader never waits for the writer; a few
// connections let requests on several threads read at once, each call holding one.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/sqlite_db.h"

namespace torv::devserver {

class ReaderPool {
 public:
  // A reading connection, held for one call.
  class Handle {
   public:
    Handle(std::mutex& m, SqliteDb& db) : mLock(m), mDb(&db) {}
    SqliteDb* operator->() const { return mDb; }

   private:
    std::unique_lock<std::mutex> mLock;
    SqliteDb* mDb;
  };

  ReaderPool(const std::string& path, int count);
  Handle Acquire();

 private:
  struct Slot {
    std::mutex mutex;
    std::unique_ptr<SqliteDb> db;
  };
  std::vector<std::unique_ptr<Slot>> mSlots;
};

}  // namespace torv::devserver
