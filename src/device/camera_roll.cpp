/*
 * Passes a pick to the installed gallery and turns its answer into one of the two callbacks,
 * storing the refusal before onPickUpError runs so that the screen can read it from there.
 */
#include "device/camera_roll.h"

#include "base/log.h"

namespace torv::device {

std::unique_ptr<CameraRoll> CameraRoll::Instance() {
  return std::make_unique<NativeCameraRoll>(PhotoGalleries::Installed());
}

void NativeCameraRoll::PickUp() {
  mLastRefusal.clear();
  if (!gallery) {
    Log::w("no photo gallery on this device");
    mLastRefusal = "PhotoNoGallery";
    if (onPickUpError) onPickUpError();
    return;
  }
  // The gallery may answer after the roll is gone (its screen closed meanwhile).
  rx::LifetimeWatch alive = mLifetime.Watch();
  gallery->PickImage(kMaxSize, [this, alive](PickedPhoto picked) {
    // Checked before any member is touched, because `this` may already be destroyed.
    if (!alive.Alive()) return;
    if (!picked.Ok()) {
      mLastRefusal = picked.cancelled ? std::string() : picked.refusal;
      if (!mLastRefusal.empty()) Log::w("photo refused: " + mLastRefusal);
      if (onPickUpError) onPickUpError();
      return;
    }
    if (onPickUp) onPickUp(std::move(picked.image));
  });
}

}  // namespace torv::device
