#include "ui/picture.h"

#include <unordered_map>
#include <utility>

namespace torv::ui {

namespace {
struct Shown {
  std::weak_ptr<const platform::Image> picture;
  ImageHandle handle;
};
// By the picture's address; the weak pointer tells a picture that died (and whose address
// may be taken again) from the one the handle was made of.
std::unordered_map<const platform::Image*, Shown>& Handles() {
  static std::unordered_map<const platform::Image*, Shown> handles;
  return handles;
}
std::size_t gSweepAt = 64;
}  // namespace

ImageHandle PictureOf(const platform::ImagePtr& image) {
  if (!image || !image->IsValid()) return {};
  auto& handles = Handles();
  auto it = handles.find(image.get());
  if (it != handles.end() && it->second.picture.lock() == image) return it->second.handle;
  if (handles.size() >= gSweepAt) {
    std::erase_if(handles, [](const auto& entry) { return entry.second.picture.expired(); });
    gSweepAt = std::max<std::size_t>(64, handles.size() * 2);
  }
  ImageHandle handle = ImageHandle::FromPixels(image->width, image->height, image->pixels);
  handles[image.get()] = Shown{image, handle};
  return handle;
}

}  // namespace torv::ui
