#pragma once
// Draws the QR code a player shows to someone else (the player's own code, a friend's code):
// black modules on white with the encoder's usual error correction and quiet zone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace torv::platform {

class QRCodeGenerator {
 public:
  static constexpr int kSize = 256;

  // `content` as a w x h array of RGBA pixels (0xAABBGGRR in memory order R, G, B, A).
  // Text that does not fit a QR code, or a size of zero, throws std::invalid_argument.
  static std::vector<std::uint32_t> CreateQRCode(const std::string& content, int w, int h);

  // A kSize x kSize RGBA picture of `content`.
  static Image Generate(const std::string& content);
  static Image Generate(const std::string& content, int size);
};

}  // namespace torv::platform
