#pragma once
// PNG reading and writing for the pictures the app downloads, caches and uploads. Input
// comes from the network and from files, so decoding refuses what it cannot trust instead
// of crashing or allocating without bound.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/image.h"

namespace torv::platform {

// The largest picture decoded at all. Photos from a phone camera stay well inside it.
struct PngLimits {
  int maxSide = 8192;
  std::uint64_t maxPixels = 32ull * 1024 * 1024;
};

// True when the bytes begin with the 8-byte PNG signature.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

// Any PNG (palette, grey, 16-bit, interlaced ...) converted to RGBA8; nothing and the
// reason in `error` when the data is not a usable PNG or exceeds `limits`.
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                               const PngLimits& limits = {});

// RGBA8 PNG bytes; nothing (and `error`) when the image is not valid.
std::optional<std::vector<std::uint8_t>> EncodePng(const Image& image, std::string* error = nullptr);

}  // namespace torv::platform
