#pragma once
// The heartbeat's timing rules, apart from its thread so they can be driven by a manual clock.
// The heartbeat thread calls Tick when NextTick comes and sends when told to; the reader
// calls Answered for every "heart.back". Fields are atomics because those two threads share
// them.
//
//   not started ──Start──▶ waiting ──interval passed──▶ Send ──▶ waiting ...
//                             └──(oldest unanswered heartbeat older than the time-out)──▶ Timeout
//
// Times are milliseconds of one monotonic clock; only differences matter.

#include <atomic>
#include <cstdint>

namespace TBNetCore {

enum class HeartAction { Wait, Send, Timeout };

class HeartbeatClock {
 public:
  HeartbeatClock(int64_t interval, int64_t timeout)
      : mHeartSendInvite(interval), mHeartTimeout(timeout) {}

  // The first start of a connection sets the reference times; a restart keeps them.
  void Start(int64_t now) {
    int64_t notStarted = 0;
    if (mCurrentSendInvite.compare_exchange_strong(notStarted, now)) mLastHeardSendTime = now;
  }
  // A new heartbeat thread starts with nothing outstanding.
  void MarkAnswered() { hearCallback = true; }
  void Reset() { mCurrentSendInvite = 0; }

  // Send means: a heartbeat is due, and the books already say it was sent now. Keeping the
  // books before the write matters on a fast link, where the answer can be read before the
  // write returns; marking "unanswered" afterwards would lose that answer and fake a time-out.
  // A heartbeat the thread then cannot write (another write is stuck) stays booked as sent
  // and unanswered, which is how a stuck connection still times out.
  HeartAction Tick(int64_t now) {
    if (now - mCurrentSendInvite < mHeartSendInvite) return HeartAction::Wait;
    // The time-out counts from the oldest heartbeat still unanswered, which only moves when
    // a heartbeat goes out after the previous one was answered.
    if (now - mLastHeardSendTime >= mHeartTimeout) return HeartAction::Timeout;
    mCurrentSendInvite = now;
    if (hearCallback.exchange(false)) mLastHeardSendTime = now;
    return HeartAction::Send;
  }

  // When Tick next has something to decide: one interval after the last heartbeat (or the
  // start). Ticking earlier only answers Wait.
  int64_t NextTick() const { return mCurrentSendInvite + mHeartSendInvite; }

  void Answered(int64_t now) {
    hearCallback = true;
    mHeartTime = now - mLastHeardSendTime;
  }

  // The last measured round trip, sent with every heartbeat as "t".
  int64_t RoundTrip() const { return mHeartTime; }
  int64_t Interval() const { return mHeartSendInvite; }
  int64_t Timeout() const { return mHeartTimeout; }

 private:
  std::atomic<int64_t> mLastHeardSendTime{0};
  std::atomic<int64_t> mHeartTime{0};
  const int64_t mHeartSendInvite;
  std::atomic<int64_t> mCurrentSendInvite{0};
  const int64_t mHeartTimeout;
  std::atomic<bool> hearCallback{true};
};

}  // namespace TBNetCore
