#include "platform/qr_code_generator.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <stdexcept>

namespace torv::platform {

namespace {
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

std::vector<std::uint32_t> QRCodeGenerator::CreateQRCode(const std::string& content, int w, int h) {
  if (w <= 0 || h <= 0) throw std::invalid_argument("QR picture size must be positive");
  ZXing::BitMatrix matrix;
  try {
    // UTF-8 so a name or a text in Japanese reads back as it was written.
    matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setEncoding(ZXing::CharacterSet::UTF8).encode(content, w, h);
  } catch (const std::exception& e) {
    throw std::invalid_argument(std::string("cannot encode QR code: ") + e.what());
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kWhite);
  // The encoder never draws smaller than the code needs; what falls outside stays white
  // (an unreadable picture is the caller's choice of a too-small size, not a crash).
  const int mw = std::min(w, matrix.width());
  const int mh = std::min(h, matrix.height());
  for (int y = 0; y < mh; ++y) {
    for (int x = 0; x < mw; ++x) {
      if (matrix.get(x, y)) pixels[static_cast<std::size_t>(y) * w + x] = kBlack;
    }
  }
  return pixels;
}

Image QRCodeGenerator::Generate(const std::string& content) { return Generate(content, kSize); }

Image QRCodeGenerator::Generate(const std::string& content, int size) {
  const std::vector<std::uint32_t> pixels = CreateQRCode(content, size, size);
  Image image;
  image.width = size;
  image.height = size;
  image.pixels.reserve(pixels.size() * 4);
  for (std::uint32_t p : pixels) {
    image.pixels.push_back(static_cast<std::uint8_t>(p));
    image.pixels.push_back(static_cast<std::uint8_t>(p >> 8));
    image.pixels.push_back(static_cast<std::uint8_t>(p >> 16));
    image.pixels.push_back(static_cast<std::uint8_t>(p >> 24));
  }
  return image;
}

}  // namespace torv::platform
