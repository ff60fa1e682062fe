#pragma once
// What the phone tells about itself and the few things it does for the app.

#include <string>

namespace torv::platform {

// The device languages the app distinguishes; names as the runtime reports them.
enum class SystemLanguage {
  Unknown, Japanese, English, Chinese, ChineseSimplified, ChineseTraditional, Korean, Spanish,
  French, German, Italian, Portuguese, Russian, Thai, Other
};

// How the phone reaches the internet, as the runtime reports it.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;

  // A stable identifier of this installation, made once and kept.
  virtual std::string UniqueIdentifier() const = 0;
  virtual SystemLanguage Language() const = 0;
  virtual bool IsNetReachable() const = 0;
  // The kind of connection; devices that only know "reachable or not" report it as a local
  // network.
  virtual NetworkReachability Reachability() const {
    return IsNetReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }
  virtual std::string PlatformName() const = 0;  // "Android", "IPhonePlayer", "Desktop"
  virtual std::string AppVersion() const = 0;    // "1.2.3"

  // Each hands the address to the device's browser or mail program; false when none took it
  // (none installed, or an address refused), so the screen can say so.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual bool ComposeMail(const std::string& to, const std::string& subject, const std::string& body) = 0;
};

}  // namespace torv::platform
