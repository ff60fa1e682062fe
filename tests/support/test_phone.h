#pragma once
// The phone a unit test runs on: a desktop device whose network reachability a test may change,
// and a preference store in memory. Both outlive every case, because the platform registry
// keeps plain pointers to what is installed; both return to their first state with the rest
// of the process-wide state, so each test world starts online with an empty store.

#include <string>

#include "platform/device_info.h"
#include "platform/memory_preferences.h"
#include "runtime/process_state.h"

namespace torv::test {

class TestDevice : public platform::IDeviceInfo {
 public:
  platform::NetworkReachability reachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string UniqueIdentifier() const override { return "unit-device"; }
  platform::SystemLanguage Language() const override { return platform::SystemLanguage::English; }
  bool IsNetReachable() const override { return reachability != platform::NetworkReachability::NotReachable; }
  platform::NetworkReachability Reachability() const override { return reachability; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }
};

inline platform::MemoryPreferences& TestPreferences() {
  static platform::MemoryPreferences& prefs = []() -> platform::MemoryPreferences& {
    static platform::MemoryPreferences store;
    runtime::ProcessState::OnReset([] { store.DeleteAll(); });
    return store;
  }();
  return prefs;
}

inline TestDevice& TestPhoneDevice() {
  static TestDevice& device = []() -> TestDevice& {
    static TestDevice phone;
    runtime::ProcessState::OnReset([] { phone.reachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork; });
    return phone;
  }();
  return device;
}

}  // namespace torv::test
