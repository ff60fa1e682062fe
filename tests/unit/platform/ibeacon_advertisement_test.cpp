// iBeacon frames as radios hand them over: whole advertising payloads and manufacturer data
// of one company, the beacons that must be read and the look-alikes that must not.

#include "platform/ibeacon_advertisement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using torv::platform::DecodeIBeaconAdvertisement;
using torv::platform::DecodeIBeaconManufacturerData;
using torv::platform::FormatBeaconReport;
using torv::platform::IBeaconAdvertisement;
using Bytes = std::vector<std::uint8_t>;

// Flags, then manufacturer data of Apple (0x004C little-endian): iBeacon type and length,
// the demo shop's UUID, major 101, minor 10, -59 dBm at one metre.
const Bytes kDemoShop = {0x02, 0x01, 0x06, 0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15, 0x8E, 0x1F, 0x4E, 0x2A, 0x3C,
                         0x5D, 0x4B, 0x7A, 0x9A, 0x0E, 0x6C, 0x2D, 0x1F, 0x3B, 0x5A, 0x70, 0x00, 0x65, 0x00,
                         0x0A, 0xC5};
// Major and minor are stored high byte first, unlike the company id: 0x00 0x65 gives 101 and 0x00
// 0x0A gives 10. The power is a signed byte, so 0xC5 is 197 - 256 = -59.
const IBeaconAdvertisement kDemoShopBeacon{"8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70", 101, 10, -59};

// Works on a copy, so the shared payload stays intact and a bad case differs from the good one
// only in the bytes named. The index is not checked and must lie inside the data.
Bytes With(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(IBeaconAdvertisementTest, WholeAdvertisingPayloads) {
  // A board: major 345 (0x0159), minor 21, with the flags after the beacon and a name.
  const Bytes board = {0x1A, 0xFF, 0x4C, 0x00, 0x02, 0x15, 0xE2, 0xC5, 0x6D, 0xB5, 0xDF, 0xFB, 0x48, 0xD2, 0xB0,
                       0x60, 0xD0, 0xF5, 0xA7, 0x10, 0x96, 0xE0, 0x01, 0x59, 0x00, 0x15, 0xBE, 0x02, 0x01, 0x06};
  Bytes largest = kDemoShop;
  // Bytes 25 to 28 hold major and minor. Both must come out as 65535, which shows that they are
  // read as unsigned.
  largest[25] = largest[26] = largest[27] = largest[28] = 0xFF;
  // The same beacon behind another company's data in the same payload.
  Bytes afterOther = {0x06, 0xFF, 0x06, 0x00, 0x01, 0x09, 0x20};
  // The decoder has to step over the first structure by its length byte: 6 bytes follow it, so the
  // beacon's flags start at index 7.
  afterOther.insert(afterOther.end(), kDemoShop.begin(), kDemoShop.end());
  struct Case {
    const char* name;
    Bytes payload;
    std::optional<IBeaconAdvertisement> want;
  };
  // The length byte 0x1A promises 26 bytes: one for the type, two for the company id and 23 of
  // beacon data. With the last byte cut off, 0x1A claims more than is there, while 0x19 fits the
  // payload but leaves the beacon a byte short. Both must be refused, and neither may be read past
  // its end.
  const Case cases[] = {
      {"demo shop", kDemoShop, kDemoShopBeacon},
      {"board", board, IBeaconAdvertisement{"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", 345, 21, -66}},
      {"largest major and minor", largest, IBeaconAdvertisement{kDemoShopBeacon.uuid, 65535, 65535, -59}},
      {"after another company", afterOther, kDemoShopBeacon},
      {"other company id (Microsoft)", With(kDemoShop, 5, 0x06), std::nullopt},
      {"company id byte order swapped", With(With(kDemoShop, 5, 0x00), 6, 0x4C), std::nullopt},
      {"wrong type (not an iBeacon frame)", With(kDemoShop, 7, 0x03), std::nullopt},
      {"wrong inner length", With(kDemoShop, 8, 0x14), std::nullopt},
      {"not manufacturer data (service data)", With(kDemoShop, 4, 0x16), std::nullopt},
      {"short: minor and power cut off", Bytes(kDemoShop.begin(), kDemoShop.end() - 3), std::nullopt},
      {"structure shorter than it says", With(Bytes(kDemoShop.begin(), kDemoShop.end() - 1), 3, 0x1A), std::nullopt},
      {"structure one byte too short", With(Bytes(kDemoShop.begin(), kDemoShop.end() - 1), 3, 0x19), std::nullopt},
      {"empty", Bytes{}, std::nullopt},
      {"zero padding", Bytes(31, 0x00), std::nullopt},
      {"flags only", Bytes{0x02, 0x01, 0x06}, std::nullopt},
      {"length byte only", Bytes{0x1A}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeIBeaconAdvertisement(c.payload), c.want);
  }
}

TEST(IBeaconAdvertisementTest, ManufacturerDataAsRadioStacksHandItOver) {
  // Skips the three flag bytes, the length, the type and the two bytes of company id, which is
  // passed as a separate argument here. That leaves 23 bytes.
  const Bytes data(kDemoShop.begin() + 7, kDemoShop.end());
  EXPECT_EQ(DecodeIBeaconManufacturerData(0x004C, data), kDemoShopBeacon);
  // The data alone looks like a beacon, so the company id has to be checked as well.
  EXPECT_EQ(DecodeIBeaconManufacturerData(0x0059, data), std::nullopt);
  Bytes longer = data;
  // The length must match exactly: 24 bytes are refused here, and 22 just below.
  longer.push_back(0x00);
  EXPECT_EQ(DecodeIBeaconManufacturerData(0x004C, longer), std::nullopt);
  EXPECT_EQ(DecodeIBeaconManufacturerData(0x004C, Bytes(data.begin(), data.end() - 1)), std::nullopt);
  EXPECT_EQ(DecodeIBeaconManufacturerData(0x004C, Bytes{0x02}), std::nullopt);
  EXPECT_EQ(DecodeIBeaconManufacturerData(0x004C, Bytes{}), std::nullopt);
}

TEST(IBeaconAdvertisementTest, ARoundBecomesTheReportText) {
  EXPECT_EQ(FormatBeaconReport({}), "");
  EXPECT_EQ(FormatBeaconReport({kDemoShopBeacon}), "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70,101,10");
  // The power is left out, and a comma parts beacons as well as fields, so a reader has to take
  // the values in groups of three.
  EXPECT_EQ(FormatBeaconReport({kDemoShopBeacon, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", 345, 21, -66}}),
            "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70,101,10,E2C56DB5-DFFB-48D2-B060-D0F5A71096E0,345,21");
}

}  // namespace
