#pragma once
// The seam between the app and one connection attempt's socket worker: what the session
// asks of a worker, and the factory that makes one per attempt. The real worker is
// BridgeSocket; tests put a scripted fake in its place.

#include <functional>
#include <memory>
#include <string>

#include "net/transport/receive_handle.h"

namespace TBNetCore {

class ISocketWorker {
 public:
  virtual ~ISocketWorker() = default;

  // Starts connecting to ip:port; everything received (and every local failure notice) goes
  // to `handle`, from the worker's own threads.
  virtual void Init(const std::string& ip, int port, const std::string& token, IReceiveHandle* handle) = 0;
  // Queues one instruction. True when it was queued, not when it was written.
  virtual bool Send(const std::string& action, const std::string& data) = 0;
  // Ends the attempt: nothing is delivered to the handle afterwards.
  virtual void Dispose() = 0;
};

using SocketWorkerFactory = std::function<std::unique_ptr<ISocketWorker>()>;

}  // namespace TBNetCore
