/*
 * Keeps one gallery pointer in the per-run state without owning it; a later install replaces the
 * earlier one.
 */
#include "device/photo_gallery.h"

#include "runtime/run_state.h"

namespace torv::device {

namespace {
struct Installation {
  IPhotoGallery* gallery = nullptr;
};
Installation& Run() { return runtime::PerRun<Installation>(); }
}  // namespace

void PhotoGalleries::Install(IPhotoGallery* gallery) { Run().gallery = gallery; }
void PhotoGalleries::Uninstall(const IPhotoGallery* gallery) {
  // Taking back a gallery that was already replaced leaves its successor installed.
  if (Run().gallery == gallery) Run().gallery = nullptr;
}
IPhotoGallery* PhotoGalleries::Installed() { return Run().gallery; }

}  // namespace torv::device
