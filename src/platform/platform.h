#pragma once
// The one place the app finds what the phone provides. The shell (or a test) installs the
// implementations at start; the core only ever talks to the interfaces.

#include "platform/device_info.h"
#include "platform/file_system.h"
#include "platform/preferences.h"

namespace torv::platform {

class Platform {
 public:
  static IPreferences& Preferences();
  static IFileSystem& Files();
  static IDeviceInfo& Device();

  // Installs implementations; the caller keeps them alive for as long as they are installed.
  // A null pointer leaves that service as it was.
  static void Install(IPreferences* preferences, IFileSystem* files, IDeviceInfo* device);
  static bool IsInstalled();
};

}  // namespace torv::platform
