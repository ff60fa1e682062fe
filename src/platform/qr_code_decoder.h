#pragma once
// Reads the QR code in one camera frame. The reader screen's worker thread owns one and calls
// it over and over, so it is tuned for many quick looks rather than one careful one: codes
// held sideways or upside down are found, the slow exhaustive search is not tried.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace torv::platform {

class QrCodeDecoder {
 public:
  struct Options {
    bool autoRotate = true;
    bool tryHarder = false;
  };

  QrCodeDecoder() : QrCodeDecoder(Options{}) {}
  explicit QrCodeDecoder(Options options) : mOptions(options) {}

  // The text of the first QR code found in a width x height RGBA picture (rows top to bottom,
  // no padding), or nothing when there is none. A buffer that does not hold that many pixels
  // is a caller's fault and throws std::invalid_argument.
  std::optional<std::string> Decode(std::span<const std::uint8_t> rgba, int width, int height) const;

  const Options& GetOptions() const { return mOptions; }

 private:
  Options mOptions;
};

}  // namespace torv::platform
