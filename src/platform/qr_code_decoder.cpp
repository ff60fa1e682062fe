/*
 * Checks that the buffer covers the stated size, then has ZXing search it in place for a single QR
 * code and returns its text.
 */
#include "platform/qr_code_decoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <stdexcept>

namespace torv::platform {

std::optional<std::string> QrCodeDecoder::Decode(std::span<const std::uint8_t> rgba, int width, int height) const {
  // The sides are widened before multiplying, so the product is not formed in int: 640x480 needs
  // 1228800 bytes, and a longer buffer passes.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::invalid_argument("QR frame of " + std::to_string(width) + "x" + std::to_string(height) +
                                " holds " + std::to_string(rgba.size()) + " bytes");
  }
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryRotate(mOptions.autoRotate);
  hints.setTryHarder(mOptions.tryHarder);
  hints.setMaxNumberOfSymbols(1);
  // RGBX skips the fourth byte, so alpha has no effect on the search.
  ZXing::ImageView view(rgba.data(), width, height, ZXing::ImageFormat::RGBX);
  ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

}  // namespace torv::platform
