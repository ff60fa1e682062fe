#pragma once
// The phone a unit test runs on: a desktop device whose network reachability a test may change,
// and a preference store in memory. Both outlive every case, because the platform registry
// keeps plain pointers to what is installed; a test world puts both back to their first state
// (ResetTestPhone) when it starts and ends, so each starts online with an empty store.

#include <string>

#include "platform/device_info.h"
#include "platform/memory_preferences.h"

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
  static platform::MemoryPreferences store;
  return store;
}

inline TestDevice& TestPhoneDevice() {
  static TestDevice phone;
  return phone;
}

inline void ResetTestPhone() {
  TestPreferences().DeleteAll();
  TestPhoneDevice().reachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace torv::test
