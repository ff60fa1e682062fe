/*
 * Keeps attempt budgets that refill lazily: no timer runs, and each question or spend first
 * credits the time passed since the last one. A key without a bucket counts as full, so asking
 * about it stores nothing; spending creates the bucket and may start a prune. One mutex guards the
 * table and the buckets in it.
 */
#include "devserver/rate_limiter.h"

#include <algorithm>
#include <vector>

namespace torv::devserver {

void TokenBucket::Refill(std::int64_t now) {
  if (now > mAt && mRefillMs > 0) {
    // With capacity 5 and mRefillMs 60000, 12000 ms bring back one token.
    mTokens = std::min(mCapacity, mTokens + mCapacity * static_cast<double>(now - mAt) / static_cast<double>(mRefillMs));
  }
  // A clock that steps back leaves mAt where it is, so no stretch of time is credited twice.
  mAt = std::max(mAt, now);
}

bool TokenBucket::HasToken(std::int64_t now) {
  Refill(now);
  return mTokens >= 1.0;
}

bool TokenBucket::TrySpend(std::int64_t now) {
  if (!HasToken(now)) return false;
  mTokens -= 1.0;
  return true;
}

void TokenBucket::Spend(std::int64_t now) {
  Refill(now);
  mTokens -= 1.0;
}

bool TokenBucket::Full(std::int64_t now) {
  Refill(now);
  return mTokens >= mCapacity;
}

bool RateLimiter::HasToken(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mMutex);
  auto it = mBuckets.find(key);
  return it == mBuckets.end() || it->second.HasToken(now);
}

void RateLimiter::Spend(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mMutex);
  auto it = mBuckets.try_emplace(key, mCapacity, mRefillMs, now).first;
  it->second.Spend(now);
  if (mBuckets.size() >= mPruneAt) PruneLocked(now);
}

std::size_t RateLimiter::Size() {
  std::lock_guard lock(mMutex);
  return mBuckets.size();
}

void RateLimiter::PruneLocked(std::int64_t now) {
  for (auto it = mBuckets.begin(); it != mBuckets.end();) {
    it = it->second.Full(now) ? mBuckets.erase(it) : std::next(it);
  }
  // Pruning again only once the table has doubled keeps the cost per attempt constant.
  mPruneAt = std::max<std::size_t>(1024, mBuckets.size() * 2);
}

}  // namespace torv::devserver
