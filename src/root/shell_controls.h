#pragma once
// What the root manager asks of the shell that runs the core, handed down by the shell before
// the first frame: the shell sits above the core, so the core holds only this interface. Not
// owned; without one the requests go nowhere.

namespace PavoFramework {

class IShellControls {
 public:
  virtual ~IShellControls() = default;
  virtual void SetVSyncCount(int count) = 0;                // the root manager asks for 0
  virtual void SetRunInBackground(bool run) = 0;            // asks for true
  virtual void SetScreenNeverSleeps(bool neverSleeps) = 0;  // asks for true
};

}  // namespace PavoFramework
