#pragma once
// A downloaded picture (an icon, a coupon's image) as a screen's image value.

#include "platform/image.h"
#include "ui/image_handle.h"

namespace torv::ui {

// Nothing for a missing or broken picture, so the screen keeps its placeholder.
inline ImageHandle PictureOf(const platform::ImagePtr& image) {
  if (!image || !image->IsValid()) return {};
  return ImageHandle::FromPixels(image->width, image->height, image->pixels);
}

}  // namespace torv::ui
