#include "devserver/reader_pool.h"

#include <algorithm>
#include <atomic>

namespace torv::devserver {

ReaderPool::ReaderPool(const std::string& path, int count) {
  for (int i = 0; i < std::max(1, count); ++i) {
    auto slot = std::make_unique<Slot>();
    slot->db = std::make_unique<SqliteDb>(path);
    mSlots.push_back(std::move(slot));
  }
}

namespace {

thread_local ReaderPool::Batch* tBatch = nullptr;

}  // namespace

ReaderPool::Slot& ReaderPool::Pick() {
  // Each thread starts at a slot of its own, so readers rarely meet; a busy slot is passed
  // over for a free one, and only when all are busy does the thread wait for its own.
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t mine = next++;
  const std::size_t n = mSlots.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto& slot = *mSlots[(mine + i) % n];
    std::unique_lock lock(slot.mutex, std::try_to_lock);
    if (lock.owns_lock()) return slot;
  }
  return *mSlots[mine % n];
}

ReaderPool::Handle ReaderPool::Acquire() {
  if (Batch* batch = tBatch; batch && batch->mPool == this) {
    // The transaction starts with the batch's first read, not before it is needed.
    if (!batch->mBegun) {
      batch->mDb->Prepare("BEGIN").Run();
      batch->mBegun = true;
    }
    return Handle(*batch->mDb);
  }
  auto& slot = Pick();
  return Handle(slot.mutex, *slot.db);
}

ReaderPool::Batch::Batch(ReaderPool& pool) : mPool(&pool), mOuter(tBatch) {
  // A batch inside another of the same pool simply joins it.
  if (mOuter && mOuter->mPool == &pool) return;
  auto& slot = pool.Pick();
  mLock = std::unique_lock(slot.mutex);
  mDb = slot.db.get();
  tBatch = this;
}

ReaderPool::Batch::~Batch() {
  if (!mDb) return;
  tBatch = mOuter;
  if (!mBegun) return;
  try {
    mDb->Prepare("COMMIT").Run();
  } catch (...) {
    try {
      mDb->Prepare("ROLLBACK").Run();
    } catch (...) {
    }
  }
}

}  // namespace torv::devserver
