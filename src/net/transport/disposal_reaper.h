#pragma once
// One thread that finishes disposed socket workers in the order they were disposed: each is
// drained, its threads joined and its connection closed there, so Dispose returns at once.
// The thread starts with the first worker and lives until process exit, where it finishes
// what is queued and is joined.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace TBNetCore {

// What the reaper finishes.
class Reapable {
 public:
  virtual ~Reapable() = default;
  // Runs on the reaper's thread, once.
  virtual void Reap() = 0;
};

class DisposalReaper {
 public:
  static DisposalReaper& Instance();

  void Add(std::shared_ptr<Reapable> worker);
  // Blocks until nothing is queued or being finished.
  void WaitIdle();

  ~DisposalReaper();
  DisposalReaper(const DisposalReaper&) = delete;
  DisposalReaper& operator=(const DisposalReaper&) = delete;

 private:
  DisposalReaper() = default;
  void Run();

  std::mutex mMutex;
  std::condition_variable mChanged;
  std::deque<std::shared_ptr<Reapable>> mQueue;  // under mMutex
  bool mBusy = false;                            // under mMutex
  bool mStop = false;                            // under mMutex
  std::thread mThread;                           // started under mMutex
};

}  // namespace TBNetCore
