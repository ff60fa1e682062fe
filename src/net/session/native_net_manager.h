#pragma once
// The session manager: holds the server connection for the whole run, on its own scene
// object under the root manager.

#include "runtime/component.h"

class NativeNetManager : public torv::runtime::Component {
 public:
  ~NativeNetManager() override;
  // Ends the session and releases the connection.
  virtual void Dispose();
};
