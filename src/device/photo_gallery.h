#pragma once
// The phone's photo gallery as the app asks it for one picture: the platform's picker opens,
// the person picks or cancels, and the answer comes back on the main thread. The shell
// installs its gallery for the run; without one there is nothing to pick from.

#include <functional>
#include <string>

#include "platform/image.h"

namespace torv::device {

// What a pick ended with: a picture, a cancel, or a file the gallery would not take (too
// large, not a picture, broken), with the language key of the text that says so.
struct PickedPhoto {
  platform::ImagePtr image;
  bool cancelled = false;
  std::string refusal;

  bool Ok() const { return image && image->IsValid(); }
};

class IPhotoGallery {
 public:
  virtual ~IPhotoGallery() = default;
  // Opens the picker; `done` runs once, on the main thread, with the picture scaled down to at
  // most `maxSize` pixels on its longer side (never up). A second pick while one is open
  // replaces it: the first one's `done` is told of a cancel.
  virtual void PickImage(int maxSize, std::function<void(PickedPhoto)> done) = 0;
};

struct PhotoGalleries {
  // For the run; the caller keeps `gallery` alive while installed or takes it back.
  static void Install(IPhotoGallery* gallery);
  static void Uninstall(const IPhotoGallery* gallery);
  static IPhotoGallery* Installed();
};

}  // namespace torv::device
