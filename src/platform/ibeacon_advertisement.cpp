/*
 * Turns raw Bluetooth LE bytes into beacon values, and those into report text.
 * DecodeIBeaconAdvertisement() walks a whole payload and passes manufacturer data on to
 * DecodeIBeaconManufacturerData(), which can also be called directly when the company id is
 * already split off. Nothing is kept between calls, and bytes that do not fit the layout give
 * nullopt.
 */
#include "platform/ibeacon_advertisement.h"

namespace torv::platform {

namespace {
constexpr std::uint8_t kIBeaconType = 0x02;
constexpr std::uint8_t kIBeaconLength = 0x15;
constexpr std::uint8_t kManufacturerSpecific = 0xFF;

std::string UuidText(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10; with 32 hex digits that makes the 36 characters
    // reserved.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}
}  // namespace

std::optional<IBeaconAdvertisement> DecodeIBeaconManufacturerData(std::uint16_t companyId,
                                                                  std::span<const std::uint8_t> data) {
  if (companyId != kAppleCompanyId) return std::nullopt;
  // Type, length, then exactly the 21 bytes the length announces; a longer frame is some
  // other layout that happens to start alike.
  if (data.size() != 2u + kIBeaconLength) return std::nullopt;
  if (data[0] != kIBeaconType || data[1] != kIBeaconLength) return std::nullopt;
  IBeaconAdvertisement ad;
  ad.uuid = UuidText(data.subspan(2, 16));
  ad.major = (data[18] << 8) | data[19];
  ad.minor = (data[20] << 8) | data[21];
  // The power is a signed byte: 0xC5 means -59, not 197.
  ad.txPower = static_cast<std::int8_t>(data[22]);
  return ad;
}

std::optional<IBeaconAdvertisement> DecodeIBeaconAdvertisement(std::span<const std::uint8_t> payload) {
  std::size_t at = 0;
  while (at < payload.size()) {
    // The length counts the type byte but not itself. An iBeacon structure has length 26: type,
    // two company bytes and 23 bytes of data.
    const std::size_t length = payload[at];
    if (length == 0) break;  // the rest is padding
    if (at + 1 + length > payload.size()) break;
    auto structure = payload.subspan(at + 1, length);
    if (structure[0] == kManufacturerSpecific && structure.size() >= 3) {
      // The company id is little-endian, unlike major and minor: bytes 4C 00 give 0x004C.
      const auto company = static_cast<std::uint16_t>(structure[1] | (structure[2] << 8));
      if (auto ad = DecodeIBeaconManufacturerData(company, structure.subspan(3))) return ad;
    }
    at += 1 + length;
  }
  return std::nullopt;
}

std::string FormatBeaconReport(const std::vector<IBeaconAdvertisement>& beacons) {
  std::string report;
  for (const auto& b : beacons) {
    if (!report.empty()) report.push_back(',');
    report += b.uuid + "," + std::to_string(b.major) + "," + std::to_string(b.minor);
  }
  return report;
}

}  // namespace torv::platform
