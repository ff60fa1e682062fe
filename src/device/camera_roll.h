#pragma once
// Picking a photo for a player's icon or card: CameraRoll opens the gallery and hands the
// picked picture (at most kMaxSize pixels on its longer side) to onPickUp, or calls
// onPickUpError when nothing came of it, a cancel included. Why it failed, when the gallery
// refused the file, is in LastRefusal() for the screen to say.

#include <functional>
#include <memory>
#include <string>

#include "device/photo_gallery.h"
#include "platform/image.h"
#include "runtime/rx/lifetime.h"

namespace torv::device {

class CameraRoll {
 public:
  using OnPickUp = std::function<void(platform::ImagePtr)>;
  using OnPickUpError = std::function<void()>;
  static constexpr int kMaxSize = 1024;

  virtual ~CameraRoll() = default;
  // A new roll over the run's gallery each time.
  static std::unique_ptr<CameraRoll> Instance();

  OnPickUp onPickUp;
  OnPickUpError onPickUpError;

  virtual void PickUp() = 0;
  virtual void Dispose() {}
  // The gallery's reason for the last failed pick, as a language key; empty after a cancel
  // or a success.
  const std::string& LastRefusal() const { return mLastRefusal; }

 protected:
  std::string mLastRefusal;
};

class NativeCameraRoll final : public CameraRoll {
 public:
  explicit NativeCameraRoll(IPhotoGallery* gallery) : gallery(gallery) {}
  ~NativeCameraRoll() override { mLifetime.End(); }

  void PickUp() override;

  IPhotoGallery* gallery;

 private:
  rx::Lifetime mLifetime;
};

}  // namespace torv::device
