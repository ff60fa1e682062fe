/*
 * Pins down the byte-level helpers of ByteUtil: big-endian integer conversion, clamped copying,
 * the XOR mask derived from a key, and gzip packing. The helpers are static and read shared
 * settings, so the fixture configures them before each test, and the expected mask values hold
 * only for the threshold and multiplier set there. Masking is checked first as a derived four-byte
 * value and then as applied to buffers. The gzip tests cover round trips first, then the streams
 * that must be refused.
 */
#include "net/transport/byte_util.h"

#include <gtest/gtest.h>

#include <random>

#include "support/test_deployment.h"

using TBNetCore::ByteUtil;

namespace {

class ByteUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = torv::test::MakeTestDeploymentSettings();
    s.maskThreshold = 1000;
    s.maskMultiplier = 0x01020304;
    ByteUtil::Configure(s);
  }
};

TEST_F(ByteUtilTest, IntegersAreBigEndianBothWays) {
  for (std::int32_t v : {0, 1, 56, 0x01020304, -1, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max()}) {
    auto b = ByteUtil::convertByte(v);
    // The 0xEE filler puts the integer at offset 1, so a reader that ignored its offset would
    // fail.
    std::vector<std::uint8_t> bytes{0xEE, b[0], b[1], b[2], b[3]};
    EXPECT_EQ(ByteUtil::convertInt(bytes, 1), v);
  }
  // A round trip alone would also pass if both directions were little-endian; the literal bytes
  // fix the order.
  EXPECT_EQ(ByteUtil::convertByte(0x01020304), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST_F(ByteUtilTest, CopyByteStopsAtTheEnd) {
  std::vector<std::uint8_t> data{1, 2, 3, 4, 5};
  EXPECT_EQ(ByteUtil::copyByte(data, 1, 3), (std::vector<std::uint8_t>{2, 3, 4}));
  // Only two bytes remain from index 3, so a request for ten yields those two.
  EXPECT_EQ(ByteUtil::copyByte(data, 3, 10), (std::vector<std::uint8_t>{4, 5}));
  EXPECT_TRUE(ByteUtil::copyByte(data, 9, 2).empty());
}

struct MaskCase {
  const char* name;
  std::int32_t key;
  std::array<std::uint8_t, 4> mask;
};

// Deriving from the fixture makes SetUp run for the parameterised cases too.
class MaskBytes : public ByteUtilTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskBytes, FollowTheThresholdAndZeroByteRules) {
  EXPECT_EQ(ByteUtil::MaskBytes(GetParam().key), GetParam().mask);
}

// For example, 1000 is 00 00 03 E8 in big-endian order, and its two zero bytes take the last byte,
// giving E8 E8 03 E8. The 999 case computes in unsigned arithmetic, where overflow wraps modulo
// 2^32.
INSTANTIATE_TEST_SUITE_P(
    Keys, MaskBytes,
    ::testing::Values(
        // Below the threshold the key is multiplied first.
        MaskCase{"KeyOneGivesTheMultiplier", 1, {0x01, 0x02, 0x03, 0x04}},
        MaskCase{"BelowThresholdWraps", 999,
                 {std::uint8_t((999u * 0x01020304u) >> 24), std::uint8_t((999u * 0x01020304u) >> 16),
                  std::uint8_t((999u * 0x01020304u) >> 8), std::uint8_t(999u * 0x01020304u)}},
        // At or above it the key is used as it is, zero bytes taking the last byte's value.
        MaskCase{"AtThresholdAsIs", 1000, {0xE8, 0xE8, 0x03, 0xE8}},
        MaskCase{"AboveThresholdAsIs", 0x1234, {0x34, 0x34, 0x12, 0x34}},
        MaskCase{"LastByteZeroKeepsZeros", 0x00010000, {0x00, 0x01, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ByteUtilTest, EncryptXorsRepeatingMaskAndTwiceRestores) {
  // XOR with zeros exposes the mask itself, and seven bytes show it restarting after the fourth.
  std::vector<std::uint8_t> zeros(7, 0);
  ByteUtil::encrypt(zeros, 1);
  EXPECT_EQ(zeros, (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3}));

  std::mt19937 gen(7);
  for (std::size_t size : {0u, 1u, 3u, 4u, 5u, 1023u}) {
    std::vector<std::uint8_t> data(size);
    for (auto& b : data) b = static_cast<std::uint8_t>(gen());
    auto original = data;
    for (std::int32_t key : {1, 5, 999, 1000, 123456789}) {
      ByteUtil::encrypt(data, key);
      // An empty buffer cannot change. From four bytes on the whole mask is applied, and each of
      // these keys gives a mask with a non-zero byte.
      if (size >= 4) {
        EXPECT_NE(data, original) << "size " << size << " key " << key;
      }
      ByteUtil::encrypt(data, key);
      EXPECT_EQ(data, original) << "size " << size << " key " << key;
    }
  }
}

TEST_F(ByteUtilTest, ZipIsGzipAndRoundTrips) {
  std::string text = R"({"ret":1,"data":{"name":"プレイヤー","list":[1,2,3]}})";
  std::vector<std::uint8_t> raw(text.begin(), text.end());
  auto zipped = ByteUtil::zip(raw);
  ASSERT_TRUE(zipped);
  // A gzip header takes 10 bytes and the trailer 8.
  ASSERT_GE(zipped->size(), 18u);
  EXPECT_EQ((*zipped)[0], 0x1f);  // gzip magic, not a zlib header
  EXPECT_EQ((*zipped)[1], 0x8b);
  EXPECT_EQ(ByteUtil::unzip(*zipped), raw);

  auto empty = ByteUtil::zip(std::vector<std::uint8_t>{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(ByteUtil::unzip(*empty), std::vector<std::uint8_t>{});

  // Two members back to back inflate to both contents.
  auto both = *zipped;
  both.insert(both.end(), zipped->begin(), zipped->end());
  auto twice = raw;
  twice.insert(twice.end(), raw.begin(), raw.end());
  EXPECT_EQ(ByteUtil::unzip(both), twice);
}

TEST_F(ByteUtilTest, UnzipRefusesDamagedTruncatedAndOversizedStreams) {
  std::vector<std::uint8_t> raw(5000, 'a');
  auto zipped = *ByteUtil::zip(raw);
  std::string error;

  auto truncated = zipped;
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(ByteUtil::unzip(truncated.data(), truncated.size(), &error));
  EXPECT_NE(error.find("ends early"), std::string::npos) << error;

  auto noTrailer = zipped;
  // The trailer ends with a four-byte length after the CRC, so this cut removes just the length.
  noTrailer.resize(noTrailer.size() - 4);
  EXPECT_FALSE(ByteUtil::unzip(noTrailer.data(), noTrailer.size(), &error));

  auto damaged = zipped;
  damaged[damaged.size() - 6] ^= 0xFF;  // inside the CRC: the check must catch it
  EXPECT_FALSE(ByteUtil::unzip(damaged.data(), damaged.size(), &error));

  std::vector<std::uint8_t> garbage{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(ByteUtil::unzip(garbage.data(), garbage.size(), &error));
  EXPECT_FALSE(ByteUtil::unzip(nullptr, 0, &error));

  EXPECT_FALSE(ByteUtil::unzip(zipped.data(), zipped.size(), &error, 4096));
  EXPECT_NE(error.find("beyond 4096"), std::string::npos) << error;
  // The limit is inclusive: exactly 5000 output bytes pass.
  EXPECT_EQ(ByteUtil::unzip(zipped.data(), zipped.size(), &error, 5000), raw);
}

}  // namespace
