#pragma once
// The time source of the socket worker's threads, in milliseconds, with the one way they
// wait: until a moment comes or until another thread wakes them. The app uses the steady
// clock; tests drive a manual one, whose Advance wakes the waiters it concerns and whose
// WaitUntilIdle tells when every waiting thread has acted on the new time.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace TBNetCore {

class SocketClock {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  virtual ~SocketClock() = default;

  // Monotonic milliseconds from an arbitrary origin; only differences matter.
  virtual std::int64_t NowMs() const = 0;

  // One thread's wait on a clock. A Wake that comes while the thread is busy is kept for its
  // next wait, so a thread that checks its condition and then waits never misses a change
  // made in between.
  class Alarm {
   public:
    explicit Alarm(std::shared_ptr<SocketClock> clock);
    ~Alarm();
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    // Returns once the clock reaches deadlineMs (kNever: only a wake ends the wait) or a wake
    // is pending. True when a wake ended it; the wake is then used up.
    bool WaitUntil(std::int64_t deadlineMs);
    void Wake();

    SocketClock& Clock() const { return *mClock; }

    struct State {
      std::mutex mutex;
      std::condition_variable changed;
      bool woken = false;  // under mutex
    };

   private:
    std::shared_ptr<SocketClock> mClock;
    std::shared_ptr<State> mState;
  };

 protected:
  // How a thread blocks until its deadline, with the alarm's lock held: the steady clock
  // waits with a time-out, the manual clock until Advance or a wake notifies the alarm.
  virtual void Block(Alarm::State& state, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs) = 0;
  // Bookkeeping hooks for clocks that watch their waiters; called with the alarm's lock held.
  virtual void Track(const std::shared_ptr<Alarm::State>&) {}
  virtual void Untrack(const Alarm::State*) {}
  virtual void NoteWaiting(const Alarm::State*, bool /*waiting*/, std::int64_t /*deadlineMs*/) {}
  virtual void NoteWoken(const Alarm::State*) {}
};

// The app's clock: std::chrono::steady_clock.
class SteadySocketClock final : public SocketClock {
 public:
  std::int64_t NowMs() const override;
  static std::shared_ptr<SteadySocketClock> Shared();

 protected:
  void Block(Alarm::State& state, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs) override;
};

// Time moves only when a test says so.
class ManualSocketClock final : public SocketClock {
 public:
  // Any non-zero start: the heartbeat's books use 0 for "not started".
  explicit ManualSocketClock(std::int64_t startMs = 1'000'000) : mNow(startMs) {}

  std::int64_t NowMs() const override;
  // Moves time forward and wakes every thread waiting on this clock; the ones whose moment
  // has come act, the others wait again.
  void Advance(std::int64_t ms);
  void AdvanceTo(std::int64_t ms);

  // Blocks until every thread that has an alarm on this clock is waiting with its moment
  // still ahead and no wake pending, i.e. has done everything the current time asks of it.
  // A thread blocked elsewhere (a socket write, a handler) is not idle. The real-time limit
  // only keeps a broken test from hanging; false when it ran out.
  bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));

 protected:
  void Block(Alarm::State& state, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs) override;
  void Track(const std::shared_ptr<Alarm::State>& state) override;
  void Untrack(const Alarm::State* state) override;
  void NoteWaiting(const Alarm::State* state, bool waiting, std::int64_t deadlineMs) override;
  void NoteWoken(const Alarm::State* state) override;

 private:
  struct Waiter {
    std::weak_ptr<Alarm::State> state;
    const Alarm::State* key = nullptr;
    bool waiting = false;
    bool woken = false;
    std::int64_t deadline = 0;
  };
  bool IdleLocked() const;
  Waiter* FindLocked(const Alarm::State* key);

  mutable std::mutex mMutex;  // taken after an alarm's lock, never before
  std::condition_variable mIdleChanged;
  std::int64_t mNow;  // under mMutex
  std::vector<Waiter> mWaiters;
};

}  // namespace TBNetCore
