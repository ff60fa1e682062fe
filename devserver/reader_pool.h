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
    // The connection of the thread's batch, which holds it already.
    explicit Handle(SqliteDb& db) : mDb(&db) {}
    SqliteDb* operator->() const { return mDb; }

   private:
    std::unique_lock<std::mutex> mLock;
    SqliteDb* mDb;
  };

  // Reads of one request that belong together. While a batch lives, the reads its thread makes
  // through this pool use one connection inside one read transaction, so that they cost one
  // transaction's locking instead of one each, and see one state of the database. Only for
  // reads: a write made meanwhile would not be seen by the reads after it.
  class Batch {
   public:
    explicit Batch(ReaderPool& pool);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    friend class ReaderPool;
    ReaderPool* mPool;
    Batch* mOuter;
    std::unique_lock<std::mutex> mLock;
    SqliteDb* mDb = nullptr;
    bool mBegun = false;
  };

  ReaderPool(const std::string& path, int count);
  Handle Acquire();

 private:
  struct Slot;
  // A free slot; the thread's own one when all are busy.
  Slot& Pick();

  struct Slot {
    std::mutex mutex;
    std::unique_ptr<SqliteDb> db;
  };
  std::vector<std::unique_ptr<Slot>> mSlots;
};

}  // namespace torv::devserver
