// PNG decoding takes bytes from the file server and from the phone's gallery; no byte
// string may crash it, hang it or make it allocate beyond its limits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  // Small limits keep each run fast; the limit check itself is what the fuzzer should hit.
  torv::platform::PngLimits limits;
  limits.maxSide = 1024;
  limits.maxPixels = 1024 * 1024;
  auto image = torv::platform::DecodePng(std::span<const std::uint8_t>(data, size), &error, limits);
  if (image) {
    // A decoded image must be self-consistent.
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
  }
  return 0;
}
