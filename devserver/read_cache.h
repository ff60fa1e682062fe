#pragma once
// What the store's readers keep of a row, by its id, so that asking again takes no SQL until a
// write forgets it. A value read while a write went on is not kept: every Forget moves a
// generation on, and a value read under an older generation is handed back but not kept.
// Thread-safe.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace torv::devserver {

template <class Value>
class ReadCache {
 public:
  // At `bound` values everything is let go; the rows asked for again are read again.
  explicit ReadCache(std::size_t bound) : mBound(bound) {}

  std::optional<Value> Find(std::int64_t id) const {
    std::shared_lock lock(mMutex);
    auto it = mValues.find(id);
    if (it == mValues.end()) return std::nullopt;
    return it->second;
  }
  // Taken before the row is read, and handed to Keep with what was read.
  std::uint64_t Generation() const { return mGeneration.load(); }
  void Keep(std::int64_t id, Value value, std::uint64_t readUnder) {
    std::unique_lock lock(mMutex);
    if (readUnder != mGeneration.load()) return;
    if (mValues.size() >= mBound) mValues.clear();
    mValues.emplace(id, std::move(value));
  }
  // 0: every row's.
  void Forget(std::int64_t id) {
    std::unique_lock lock(mMutex);
    ++mGeneration;
    if (id == 0) {
      mValues.clear();
    } else {
      mValues.erase(id);
    }
  }

 private:
  const std::size_t mBound;
  mutable std::shared_mutex mMutex;
  std::unordered_map<std::int64_t, Value> mValues;
  std::atomic<std::uint64_t> mGeneration{0};
};

}  // namespace torv::devserver
