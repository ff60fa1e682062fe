/*
 * Puts a recording layer around each real BridgeSocket that a controller's factory creates. Init
 * passes the layer itself as the inner worker's receiver, so outgoing instructions run through
 * Send and incoming ones through SocketDataCallback, and both land in one mutex-guarded Shared
 * record. A test reads copies of that record or sleeps on its condition variable until the
 * delivery count grows.
 */
#include "support/observed_socket_workers.h"

#include <utility>

#include "net/transport/bridge_socket.h"

namespace torv::test {

// Sits between the real worker and the session: the worker's threads call this handle, which
// passes each instruction on first and only then records it, so a test woken by the record
// finds the session's own dispatch already queued.
class ObservedSocketWorkers::Worker final : public TBNetCore::ISocketWorker, public TBNetCore::IReceiveHandle {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : mShared(std::move(shared)) {}
  ~Worker() override { mInner->Dispose(); }

  void Init(const std::string& ip, int port, const std::string& token, TBNetCore::IReceiveHandle* handle) override {
    {
      std::lock_guard lock(mShared->mutex);
      // The counter belongs to the shared record, so two attempts on one controller and one on the
      // next are numbered 1, 2, 3.
      mAttempt = ++mShared->attempts;
    }
    mShared->changed.notify_all();
    mHandle = handle;
    mInner->Init(ip, port, token, this);
  }
  bool Send(const std::string& action, const std::string& data) override {
    {
      std::lock_guard lock(mShared->mutex);
      mShared->sent.push_back({mAttempt, action, data});
    }
    return mInner->Send(action, data);
  }
  void Dispose() override { mInner->Dispose(); }

  bool SocketDataCallback(const std::string& action, const std::string& data) override {
    // Runs without the lock, so a handle that calls Send from here does not deadlock on the same
    // mutex. With no handle the result is true.
    const bool result = mHandle ? mHandle->SocketDataCallback(action, data) : true;
    {
      std::lock_guard lock(mShared->mutex);
      mShared->delivered.push_back({mAttempt, action, data});
    }
    mShared->changed.notify_all();
    return result;
  }

 private:
  std::shared_ptr<Shared> mShared;
  std::unique_ptr<TBNetCore::ISocketWorker> mInner = std::make_unique<TBNetCore::BridgeSocket>();
  TBNetCore::IReceiveHandle* mHandle = nullptr;  // set before the inner worker starts
  int mAttempt = 0;
};

void ObservedSocketWorkers::InstallOn(TBNetCore::OnlineNetController& controller) {
  // The lambda and each worker co-own the record, which therefore outlives this object if they do.
  controller.SetSocketWorkerFactory(
      [shared = mShared]() -> std::unique_ptr<TBNetCore::ISocketWorker> { return std::make_unique<Worker>(shared); });
}

int ObservedSocketWorkers::Attempts() const {
  std::lock_guard lock(mShared->mutex);
  return mShared->attempts;
}

std::size_t ObservedSocketWorkers::DeliveryCount() const {
  std::lock_guard lock(mShared->mutex);
  return mShared->delivered.size();
}

std::vector<ObservedSocketWorkers::Instruction> ObservedSocketWorkers::Sent() const {
  std::lock_guard lock(mShared->mutex);
  return mShared->sent;
}

std::vector<ObservedSocketWorkers::Instruction> ObservedSocketWorkers::Deliveries() const {
  std::lock_guard lock(mShared->mutex);
  return mShared->delivered;
}

std::size_t ObservedSocketWorkers::WaitForDeliveries(std::size_t seen, std::chrono::microseconds limit) const {
  std::unique_lock lock(mShared->mutex);
  // With 2 seen and 2 recorded this blocks; a third delivery ends it with 3, a time-out with 2.
  mShared->changed.wait_for(lock, limit, [&] { return mShared->delivered.size() > seen; });
  return mShared->delivered.size();
}

}  // namespace torv::test
