#pragma once
// Where the socket worker hands every received instruction that it does not answer itself.

#include <string>

namespace TBNetCore {

class IReceiveHandle {
 public:
  virtual ~IReceiveHandle() = default;
  // Called on the socket's receive worker with the instruction's action and message texts
  // (an absent message arrives as ""). It may call back into the worker (raise a notice,
  // replace the handler, dispose it), but should return quickly: Dispose on another thread
  // waits for a call in flight, and later instructions wait behind it. The result is not read.
  virtual bool SocketDataCallback(const std::string& action, const std::string& data) = 0;
};

}  // namespace TBNetCore
