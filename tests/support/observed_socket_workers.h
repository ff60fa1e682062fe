#pragma once
// The real socket worker with a window on it, for tests that run against a real server:
// every connection attempt is counted, what the session queues on each attempt and what the
// worker hands back are kept, and a test can wait (with a limit) until the worker's threads
// hand over something new instead of sleeping for a guessed time. The session still gets
// every instruction itself, before the test hears of it. One instance may watch several
// controllers in turn (a restarted app), counting on.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/transport/online_net_controller.h"
#include "net/transport/socket_worker.h"

namespace torv::test {

class ObservedSocketWorkers {
 public:
  // One instruction either way; `attempt` is 1 for the first attempt.
  struct Instruction {
    int attempt = 0;
    std::string action;
    std::string message;
  };

  // Installs the factory on the controller: each of its attempts gets a real worker, observed.
  void InstallOn(TBNetCore::OnlineNetController& controller);

  // Connection attempts started so far.
  int Attempts() const;
  // What the session queued on the workers, in order.
  std::vector<Instruction> Sent() const;
  // Instructions handed to the session so far, over all attempts.
  std::size_t DeliveryCount() const;
  std::vector<Instruction> Deliveries() const;
  // Waits until more than `seen` instructions were handed over or `limit` has passed; gives
  // the count then.
  std::size_t WaitForDeliveries(std::size_t seen, std::chrono::microseconds limit) const;

 private:
  struct Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    int attempts = 0;
    std::vector<Instruction> sent;
    std::vector<Instruction> delivered;
  };
  class Worker;

  std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
};

}  // namespace torv::test
