/*
 * Reaps workers one at a time on a single thread that the first Add starts. The queue and both
 * flags change only under the mutex, and one condition variable serves both sides: it tells the
 * thread of work or a stop, and WaitIdle of idleness.
 */
#include "net/transport/disposal_reaper.h"

namespace TBNetCore {

DisposalReaper& DisposalReaper::Instance() {
  static DisposalReaper reaper;
  return reaper;
}

void DisposalReaper::Add(std::shared_ptr<Reapable> worker) {
  {
    std::lock_guard lock(mMutex);
    mQueue.push_back(std::move(worker));
    if (!mThread.joinable()) mThread = std::thread(&DisposalReaper::Run, this);
  }
  mChanged.notify_all();
}

void DisposalReaper::WaitIdle() {
  std::unique_lock lock(mMutex);
  mChanged.wait(lock, [this] { return mQueue.empty() && !mBusy; });
}

DisposalReaper::~DisposalReaper() {
  {
    std::lock_guard lock(mMutex);
    mStop = true;
  }
  mChanged.notify_all();
  if (mThread.joinable()) mThread.join();
}

void DisposalReaper::Run() {
  std::unique_lock lock(mMutex);
  for (;;) {
    mChanged.wait(lock, [this] { return !mQueue.empty() || mStop; });
    if (mQueue.empty()) return;  // stopping, nothing left
    std::shared_ptr<Reapable> worker = std::move(mQueue.front());
    mQueue.pop_front();
    // Set before unlocking: the queue may already look empty while this worker is still being
    // reaped.
    mBusy = true;
    lock.unlock();
    worker->Reap();
    worker.reset();  // the last reference may go here: outside the lock
    lock.lock();
    mBusy = false;
    mChanged.notify_all();
  }
}

}  // namespace TBNetCore
