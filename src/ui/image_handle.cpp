/*
 * Makes handles whose id alone decides equality: a shipped file's id comes from its name, while
 * in-memory data takes a fresh number on each call, so the same bytes passed twice give unequal
 * handles. Input that holds no usable picture yields the empty handle.
 */
#include "ui/image_handle.h"

#include <atomic>

#include "base/log.h"

namespace torv::ui {

ImageHandle ImageHandle::Shipped(std::string relativeName) {
  ImageHandle h;
  if (relativeName.empty()) return h;
  h.mId = "shipped/" + relativeName;
  h.mShippedName = std::move(relativeName);
  return h;
}

namespace {
std::string NextMemoryId() {
  static std::atomic<std::uint64_t> next{1};
  return "mem/" + std::to_string(next++);
}
}  // namespace

ImageHandle ImageHandle::FromEncoded(std::vector<std::uint8_t> bytes) {
  ImageHandle h;
  if (bytes.empty()) return h;
  auto data = std::make_shared<ImageData>();
  data->encoded = std::move(bytes);
  h.mData = std::move(data);
  h.mId = NextMemoryId();
  return h;
}

ImageHandle ImageHandle::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  ImageHandle h;
  // The product is taken in size_t, so large sizes do not overflow int; 2 x 3 pixels need exactly
  // 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    // Zero by zero without pixels counts as plain "no image" and is not logged.
    if (width != 0 || height != 0 || !rgba.empty()) {
      Log::w("image pixels do not match their size; no image");
    }
    return h;
  }
  auto data = std::make_shared<ImageData>();
  data->width = width;
  data->height = height;
  data->rgba = std::move(rgba);
  h.mData = std::move(data);
  h.mId = NextMemoryId();
  return h;
}

}  // namespace torv::ui
