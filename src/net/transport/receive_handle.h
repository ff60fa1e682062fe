#pragma once
// Where the socket worker hands every received instruction that it does not answer itself.

#include <string>

namespace TBNetCore {

class IReceiveHandle {
 public:
  virtual ~IReceiveHandle() = default;
  // Called on the socket's receive worker with the instruction's action and message texts
  // (an absent message arrives as ""). Must return quickly: it runs while the receive queue
  // is locked. The result is not read.
  virtual bool SocketDataCallback(const std::string& action, const std::string& data) = 0;
};

}  // namespace TBNetCore
