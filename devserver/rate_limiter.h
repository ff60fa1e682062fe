#pragma once
// Token buckets for sign-in attempts: each key may spend `capacity` attempts at once and gets
// them back evenly over `refillMs`. Time comes from the server's clock, so tests step it.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace torv::devserver {

class TokenBucket {
 public:
  TokenBucket(double capacity, std::int64_t refillMs, std::int64_t now)
      : mCapacity(capacity), mRefillMs(refillMs), mTokens(capacity), mAt(now) {}
  // Whether an attempt may be made now (at least one token left).
  bool HasToken(std::int64_t now);
  // Takes one token; false (and nothing taken) when none is left.
  bool TrySpend(std::int64_t now);
  // Takes one token even below zero, for an attempt already under way.
  void Spend(std::int64_t now);
  bool Full(std::int64_t now);

 private:
  void Refill(std::int64_t now);

  double mCapacity;
  std::int64_t mRefillMs;
  double mTokens;
  std::int64_t mAt;
};

// One bucket per key (a peer address), thread-safe; buckets that have filled up again are
// forgotten, so the table holds only keys that spent something lately.
class RateLimiter {
 public:
  RateLimiter(double capacity, std::int64_t refillMs) : mCapacity(capacity), mRefillMs(refillMs) {}
  bool HasToken(const std::string& key, std::int64_t now);
  void Spend(const std::string& key, std::int64_t now);
  std::size_t Size();

 private:
  void PruneLocked(std::int64_t now);

  double mCapacity;
  std::int64_t mRefillMs;
  std::mutex mMutex;
  std::unordered_map<std::string, TokenBucket> mBuckets;
  std::size_t mPruneAt = 1024;
};

}  // namespace torv::devserver
