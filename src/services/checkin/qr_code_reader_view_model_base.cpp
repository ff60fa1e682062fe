/*
 * Turns the platform's camera permission answer into streams a screen can subscribe to at any
 * time. The subject starts out empty, PermissionRequest skips that empty value and ends after the
 * first real answer, and the other two streams split that answer into yes and no.
 */
#include "services/checkin/qr_code_reader_view_model_base.h"

QRCodeReaderViewModelBase::QRCodeReaderViewModelBase(torv::platform::IPermissionService& permissionService)
    : _permissionService(permissionService) {
  mPermissionRequest = _permissionService.RequestCameraPermission().First().Subscribe(
      [this](bool allowed) { mPermission.OnNext(allowed); });
}

// The permission subscription captures this object, so it is cut before the members it writes to
// are destroyed.
QRCodeReaderViewModelBase::~QRCodeReaderViewModelBase() {
  mPermissionRequest.Dispose();
  mLifetime.End();
}

torv::rx::Observable<bool> QRCodeReaderViewModelBase::PermissionRequest() const {
  return mPermission.AsObservable().Where([](const std::optional<bool>& v) { return v.has_value(); })
      .Select([](const std::optional<bool>& v) { return *v; })
      .First();
}

torv::rx::Observable<torv::rx::Unit> QRCodeReaderViewModelBase::PermissionGiven() const {
  return PermissionRequest().Where([](const bool& v) { return v; }).Select([](const bool&) { return torv::rx::Unit{}; });
}

torv::rx::Observable<torv::rx::Unit> QRCodeReaderViewModelBase::PermissionDenied() const {
  return PermissionRequest().Where([](const bool& v) { return !v; }).Select([](const bool&) { return torv::rx::Unit{}; });
}
