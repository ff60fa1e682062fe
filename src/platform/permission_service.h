#pragma once
// Asking for the camera. Each service answers RequestCameraPermission with a stream that
// yields one bool (may the app use the camera?) and completes. The QR reader asks once when
// it is made and acts on the answer.

#include <functional>
#include <memory>

#include "runtime/rx/observable.h"

namespace torv::platform {

class ICameraSource;

class IPermissionService {
 public:
  virtual ~IPermissionService() = default;
  virtual rx::Observable<bool> RequestCameraPermission() = 0;
};

// What a phone's permission dialog is to the app: whether it is allowed now, and a way to
// ask the person (the answer shows in IsAllowed afterwards).
class ICameraPermissionHost {
 public:
  virtual ~ICameraPermissionHost() = default;
  virtual bool IsAllowed() const = 0;
  virtual void Ask() = 0;
};

// Phones that ask at run time: allowed already → true at once; otherwise it asks, and yields
// on the next frame whether the person allowed it by then.
class AndroidPermissionService : public IPermissionService {
 public:
  explicit AndroidPermissionService(std::shared_ptr<ICameraPermissionHost> host) : mHost(std::move(host)) {}
  rx::Observable<bool> RequestCameraPermission() override;

 private:
  std::shared_ptr<ICameraPermissionHost> mHost;
};

// The same over the platform's camera authorization.
class iOSPermissionService : public AndroidPermissionService {
 public:
  using AndroidPermissionService::AndroidPermissionService;
};

// A desktop has no permission dialog: the camera may be used when there is one.
class DefaultPermissionService : public IPermissionService {
 public:
  // `hasCamera` is asked at each request (a camera may be plugged in between).
  explicit DefaultPermissionService(std::function<bool()> hasCamera) : mHasCamera(std::move(hasCamera)) {}
  rx::Observable<bool> RequestCameraPermission() override;

 private:
  std::function<bool()> mHasCamera;
};

// The one service the readers use. Without one set, GetService makes the desktop's default
// over the installed camera.
class PermissionServiceFactory {
 public:
  static IPermissionService& GetService();
  // The caller keeps `service` alive while it is set; null goes back to the default.
  static void SetService(IPermissionService* service);
};

}  // namespace torv::platform
