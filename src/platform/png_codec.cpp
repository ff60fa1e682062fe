#include "platform/png_codec.h"

#include <png.h>

#include <cstring>

namespace torv::platform {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error, const PngLimits& limits) {
  if (!HasPngSignature(bytes)) {
    SetError(error, "not PNG data");
    return std::nullopt;
  }
  // The simplified libpng interface keeps its error jumps to itself, so a corrupt file
  // surfaces here as a failed call with a message.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    SetError(error, std::string("bad PNG header: ") + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  const std::uint64_t pixels = static_cast<std::uint64_t>(png.width) * png.height;
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(limits.maxSide) ||
      png.height > static_cast<png_uint_32>(limits.maxSide) || pixels > limits.maxPixels) {
    SetError(error, "PNG too large: " + std::to_string(png.width) + "x" + std::to_string(png.height));
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    SetError(error, std::string("corrupt PNG data: ") + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  png_image_free(&png);
  return image;
}

std::optional<std::vector<std::uint8_t>> EncodePng(const Image& image, std::string* error) {
  if (!image.IsValid()) {
    SetError(error, "invalid image");
    return std::nullopt;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  // The default searches hard for the smallest file, which costs seconds on a phone photo;
  // pictures are written for uploads and the local cache, where speed matters more.
  png.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = 0;
  // First call measures, second writes.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    SetError(error, std::string("cannot encode PNG: ") + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    SetError(error, std::string("cannot encode PNG: ") + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  out.resize(size);
  png_image_free(&png);
  return out;
}

}  // namespace torv::platform
