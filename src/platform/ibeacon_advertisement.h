#pragma once
// Reading iBeacon frames out of Bluetooth LE advertisements. An iBeacon is manufacturer
// data of company 0x004C whose payload is type 0x02, length 0x15, then a 16-byte UUID, a
// big-endian major, a big-endian minor and the calibrated transmit power. Pure functions,
// so radio code stays thin and every byte layout is testable without a radio.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace torv::platform {

struct IBeaconAdvertisement {
  std::string uuid;  // upper-case, 8-4-4-4-12
  int major = 0;
  int minor = 0;
  int txPower = 0;  // dBm at one metre
  bool operator==(const IBeaconAdvertisement&) const = default;
};

constexpr std::uint16_t kAppleCompanyId = 0x004C;

// The manufacturer data of one company, without the company id (as radio stacks hand it over).
std::optional<IBeaconAdvertisement> DecodeIBeaconManufacturerData(std::uint16_t companyId,
                                                                  std::span<const std::uint8_t> data);

// A whole advertising payload (length-type-value structures); the first iBeacon in it.
// A structure that runs past the end stops the walk.
std::optional<IBeaconAdvertisement> DecodeIBeaconAdvertisement(std::span<const std::uint8_t> payload);

// One ranging round as the app's report text: "uuid,major,minor" per beacon, joined by
// commas, in the given order; empty when there is none.
std::string FormatBeaconReport(const std::vector<IBeaconAdvertisement>& beacons);

}  // namespace torv::platform
