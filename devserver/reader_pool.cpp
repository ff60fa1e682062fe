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

ReaderPool::Handle ReaderPool::Acquire() {
  // Each thread starts at a slot of its own, so readers rarely meet; a busy slot is passed
  // over for a free one, and only when all are busy does the thread wait for its own.
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t mine = next++;
  const std::size_t n = mSlots.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto& slot = *mSlots[(mine + i) % n];
    std::unique_lock lock(slot.mutex, std::try_to_lock);
    if (lock.owns_lock()) {
      lock.unlock();
      return Handle(slot.mutex, *slot.db);
    }
  }
  auto& slot = *mSlots[mine % n];
  return Handle(slot.mutex, *slot.db);
}

}  // namespace torv::devserver
