#pragma once
// What a decoded QR text means to the reader screen. One reader serves machine entry and
// adding a friend; each purpose is a subclass that handles the text and says when it is done.
// The camera permission is asked once, when the view model is made; the answer is kept, so a
// screen that subscribes afterwards still hears it.

#include <functional>
#include <optional>
#include <string>

#include "platform/permission_service.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class QRCodeReaderViewModelBase {
 public:
  explicit QRCodeReaderViewModelBase(
      torv::platform::IPermissionService& permissionService = torv::platform::PermissionServiceFactory::GetService());
  virtual ~QRCodeReaderViewModelBase();
  QRCodeReaderViewModelBase(const QRCodeReaderViewModelBase&) = delete;
  QRCodeReaderViewModelBase& operator=(const QRCodeReaderViewModelBase&) = delete;

  // The one answer of the permission request (replayed to late subscribers).
  torv::rx::Observable<bool> PermissionRequest() const;
  torv::rx::Observable<torv::rx::Unit> PermissionGiven() const;
  torv::rx::Observable<torv::rx::Unit> PermissionDenied() const;

  // Handles one decoded text; `callback` runs once when handling is over, whatever the outcome
  // (not when the server answers with a failure notice instead of a reply: the request queue
  // shows that one itself).
  virtual void DetectQRCode(const std::string& value, std::function<void()> callback) = 0;

  // The language key of the message shown once the callback ran.
  virtual std::string DoneMessageKey() const = 0;

 protected:
  torv::platform::IPermissionService& _permissionService;
  // Guards the replies a subclass waits for: they do nothing once the reader is gone.
  torv::rx::Lifetime mLifetime;

 private:
  torv::rx::BehaviorSubject<std::optional<bool>> mPermission{std::nullopt};
  torv::rx::Disposable mPermissionRequest;
};
