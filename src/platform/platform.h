#pragma once
// The one place the app finds what the phone provides. The shell (or a test) installs the
// implementations at start; the core only ever talks to the interfaces.

#include "platform/camera_source.h"
#include "platform/device_info.h"
#include "platform/file_system.h"
#include "platform/http_client.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"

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

  // The keychain for secrets; null until installed (a shell without one installs nothing,
  // and callers then keep no secret at all).
  static ISecureStore* SecureStore();
  static void InstallSecureStore(ISecureStore* store);

  // The HTTP client; the frame loop pumps it. InstallHttp(nullptr) removes it again.
  static IHttpClient& Http();
  static bool HasHttp();
  static void InstallHttp(IHttpClient* client);

  // The camera the QR reader uses; a device without one (nothing installed) has NoCamera.
  static ICameraSource& Camera();
  static void InstallCamera(ICameraSource* camera);
};

}  // namespace torv::platform
