#pragma once
// A decoded picture as the app keeps it in memory: RGBA, 8 bits per channel, rows from top
// to bottom with no padding.

#include <cstdint>
#include <memory>
#include <vector>

namespace torv::platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  bool IsValid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
  bool operator==(const Image&) const = default;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace torv::platform
