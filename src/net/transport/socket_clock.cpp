/*
 * Lets threads sleep until a millisecond deadline or a wake, in real time or in time moved by
 * hand. An alarm holds its state mutex while it checks the wake flag and the clock, then sleeps
 * through the clock's Block, which gives that mutex up while asleep. The manual clock keeps one
 * record per tracked alarm, fed through the Track and Note hooks, and judges idleness from those
 * records alone.
 */
#include "net/transport/socket_clock.h"

#include <algorithm>

namespace TBNetCore {

SocketClock::Alarm::Alarm(std::shared_ptr<SocketClock> clock)
    : mClock(std::move(clock)), mState(std::make_shared<State>()) {
  std::lock_guard lock(mState->mutex);
  mClock->Track(mState);
}

SocketClock::Alarm::~Alarm() {
  std::lock_guard lock(mState->mutex);
  mClock->Untrack(mState.get());
}

bool SocketClock::Alarm::WaitUntil(std::int64_t deadlineMs) {
  State& s = *mState;
  std::unique_lock lock(s.mutex);
  if (!s.woken && mClock->NowMs() < deadlineMs) {
    // A wait that would end at once skips this report, so its record is not marked as waiting.
    mClock->NoteWaiting(&s, true, deadlineMs);
    while (!s.woken && mClock->NowMs() < deadlineMs) mClock->Block(s, lock, deadlineMs);
  }
  mClock->NoteWaiting(&s, false, 0);
  // Read and cleared under one lock: several wakes before a wait count as one, and a pending wake
  // gives true even when the deadline has passed too.
  const bool woken = s.woken;
  s.woken = false;
  return woken;
}

void SocketClock::Alarm::Wake() {
  {
    std::lock_guard lock(mState->mutex);
    mState->woken = true;
    mClock->NoteWoken(mState.get());
  }
  // The flag was set under the lock, so notifying after its release loses nothing and spares the
  // woken thread a second wait for the mutex.
  mState->changed.notify_all();
}

std::int64_t SteadySocketClock::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::shared_ptr<SteadySocketClock> SteadySocketClock::Shared() {
  static const std::shared_ptr<SteadySocketClock> clock = std::make_shared<SteadySocketClock>();
  return clock;
}

void SteadySocketClock::Block(Alarm::State& state, std::unique_lock<std::mutex>& lock, std::int64_t deadlineMs) {
  if (deadlineMs == kNever) {
    state.changed.wait(lock);
    return;
  }
  // A far deadline waits in day-long steps, so the time point never overflows.
  constexpr std::int64_t kDay = 24 * 3600 * 1000;
  const std::int64_t now = NowMs();
  // Returning early is fine because WaitUntil loops: a deadline 200,000,000 ms ahead takes two
  // steps of 86,400,000 and one of 27,200,000.
  const std::int64_t until = deadlineMs - now > kDay ? now + kDay : deadlineMs;
  state.changed.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::milliseconds(until)));
}

std::int64_t ManualSocketClock::NowMs() const {
  std::lock_guard lock(mMutex);
  return mNow;
}

void ManualSocketClock::Advance(std::int64_t ms) {
  std::int64_t target;
  {
    std::lock_guard lock(mMutex);
    target = mNow + std::max<std::int64_t>(ms, 0);
  }
  AdvanceTo(target);
}

void ManualSocketClock::AdvanceTo(std::int64_t ms) {
  // Collected under the clock's mutex but locked only after its release: WaitUntil reads the clock
  // while holding an alarm's lock, so nesting them the other way round could deadlock.
  std::vector<std::shared_ptr<Alarm::State>> waiting;
  {
    std::lock_guard lock(mMutex);
    if (ms <= mNow) return;
    mNow = ms;
    for (const Waiter& w : mWaiters) {
      if (auto state = w.state.lock()) waiting.push_back(std::move(state));
    }
  }
  mIdleChanged.notify_all();
  // Each alarm's lock is taken before it is notified: a thread that read the old time under
  // that lock is then inside its wait and gets the notice.
  for (const auto& state : waiting) {
    { std::lock_guard lock(state->mutex); }
    state->changed.notify_all();
  }
}

void ManualSocketClock::Block(Alarm::State& state, std::unique_lock<std::mutex>& lock, std::int64_t) {
  // The deadline is not needed here, since WaitUntil compares it with the clock again after every
  // notice.
  state.changed.wait(lock);
}

ManualSocketClock::Waiter* ManualSocketClock::FindLocked(const Alarm::State* key) {
  auto it = std::find_if(mWaiters.begin(), mWaiters.end(), [&](const Waiter& w) { return w.key == key; });
  return it == mWaiters.end() ? nullptr : &*it;
}

void ManualSocketClock::Track(const std::shared_ptr<Alarm::State>& state) {
  {
    std::lock_guard lock(mMutex);
    mWaiters.push_back(Waiter{state, state.get()});
  }
  mIdleChanged.notify_all();
}

void ManualSocketClock::Untrack(const Alarm::State* state) {
  {
    std::lock_guard lock(mMutex);
    mWaiters.erase(std::remove_if(mWaiters.begin(), mWaiters.end(), [&](const Waiter& w) { return w.key == state; }),
                   mWaiters.end());
  }
  mIdleChanged.notify_all();
}

void ManualSocketClock::NoteWaiting(const Alarm::State* state, bool waiting, std::int64_t deadlineMs) {
  {
    std::lock_guard lock(mMutex);
    if (Waiter* w = FindLocked(state)) {
      w->waiting = waiting;
      w->deadline = deadlineMs;
      // WaitUntil uses up the alarm's own flag in the same locked section, so the two stay in
      // step.
      if (!waiting) w->woken = false;
    }
  }
  mIdleChanged.notify_all();
}

void ManualSocketClock::NoteWoken(const Alarm::State* state) {
  std::lock_guard lock(mMutex);
  if (Waiter* w = FindLocked(state)) w->woken = true;
}

bool ManualSocketClock::IdleLocked() const {
  // With no alarms this is true. A waiter with deadline 1500 is idle at 1499; at 1500 it is not,
  // until its thread waits again for a later moment or its alarm is destroyed.
  return std::all_of(mWaiters.begin(), mWaiters.end(),
                     [&](const Waiter& w) { return w.waiting && !w.woken && w.deadline > mNow; });
}

bool ManualSocketClock::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mMutex);
  return mIdleChanged.wait_for(lock, limit, [&] { return IdleLocked(); });
}

}  // namespace TBNetCore
