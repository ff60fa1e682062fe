// The QR generator and decoder against each other and against pictures the way a camera
// sees them: a code small in a large grey frame, turned, blurred, two codes at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/png_codec.h"
#include "platform/qr_code_decoder.h"
#include "platform/qr_code_generator.h"

namespace {

using torv::platform::Image;
using torv::platform::QrCodeDecoder;
using torv::platform::QRCodeGenerator;

Image ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TORV_SOURCE_DIR) / "tests/fixtures/qr" / name, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto image = torv::platform::DecodePng(bytes);
  EXPECT_TRUE(image) << name;
  return image.value_or(Image{});
}

// A 1280 x 720 camera frame: noisy mid-grey with the picture pasted at (x, y).
Image CameraFrame(const Image& code, int x, int y, unsigned seed = 7) {
  Image frame{1280, 720, std::vector<std::uint8_t>(1280 * 720 * 4)};
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    const auto v = static_cast<std::uint8_t>(110 + random() % 40);
    frame.pixels[i] = frame.pixels[i + 1] = frame.pixels[i + 2] = v;
    frame.pixels[i + 3] = 255;
  }
  for (int row = 0; row < code.height; ++row) {
    std::copy_n(code.pixels.begin() + static_cast<std::ptrdiff_t>(row) * code.width * 4, code.width * 4,
                frame.pixels.begin() + (static_cast<std::ptrdiff_t>(y + row) * 1280 + x) * 4);
  }
  return frame;
}

std::optional<std::string> Decode(const Image& image, QrCodeDecoder::Options options = {}) {
  return QrCodeDecoder(options).Decode(image.pixels, image.width, image.height);
}

TEST(QRCodeGeneratorTest, WhatItDrawsReadsBackAsWritten) {
  const std::string cases[] = {
      "TVPRO-0001",
      "1042",                                                  // a player id, as a friend code
      "ダーツバー 渋谷",                                        // UTF-8 survives the round trip
      "https://example.test/a/very/long/path?with=query&and=more#fragment-" + std::string(300, 'x'),
  };
  for (const auto& text : cases) {
    const Image image = QRCodeGenerator::Generate(text);
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 256);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(Decode(image), text);
    // Shown to another phone's camera in the middle of a frame, it reads too.
    EXPECT_EQ(Decode(CameraFrame(image, 500, 230)), text);
  }
}

TEST(QRCodeGeneratorTest, PixelsAreOpaqueBlackOrWhiteWithAQuietZone) {
  const auto pixels = QRCodeGenerator::CreateQRCode("TVSHOP-BULLSEYE", 256, 256);
  ASSERT_EQ(pixels.size(), 256u * 256u);
  for (auto p : pixels) ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << std::hex << p;
  // The encoder's default margin leaves the border white: a reader needs it to find the code.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(pixels[i], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[static_cast<std::size_t>(i) * 256], 0xFFFFFFFFu);
  }
  const Image image = QRCodeGenerator::Generate("TVSHOP-BULLSEYE");
  EXPECT_EQ(image.pixels[0], 255);  // white, R first
  EXPECT_EQ(image.pixels[3], 255);  // opaque
}

TEST(QRCodeGeneratorTest, TextTooLongForAnyCodeOrNoSizeIsRefused) {
  EXPECT_THROW(QRCodeGenerator::CreateQRCode(std::string(8000, 'a'), 256, 256), std::invalid_argument);
  EXPECT_THROW(QRCodeGenerator::CreateQRCode("x", 0, 256), std::invalid_argument);
}

TEST(QrCodeDecoderTest, DefaultsAreTheReadersQuickLook) {
  const QrCodeDecoder decoder;
  EXPECT_TRUE(decoder.GetOptions().autoRotate);
  EXPECT_FALSE(decoder.GetOptions().tryHarder);
}

TEST(QrCodeDecoderTest, FramesWithoutACodeOrTooBlurredToReadGiveNothing) {
  Image blank = CameraFrame(Image{0, 0, {}}, 0, 0);
  EXPECT_FALSE(Decode(blank));
  EXPECT_FALSE(Decode(ReadFixture("blurred-unreadable.png")));
}

TEST(QrCodeDecoderTest, PhotoLikePicturesRead) {
  struct Case {
    const char* fixture;
    const char* text;
  } cases[] = {
      {"rotated-30.png", "TVPRO-0001"},        // held at an angle
      {"upside-down.png", "TVPRO-0002"},       // the phone turned round
      {"slightly-blurred.png", "TVPRO-0001"},  // a little out of focus still reads
      {"foreign-url.png", "https://example.test/not-a-torv-code"},  // the decoder reads any code
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(ReadFixture(c.fixture)), c.text) << c.fixture;
}

TEST(QrCodeDecoderTest, TwoCodesInViewGiveOneOfThem) {
  const auto text = Decode(ReadFixture("two-codes.png"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(*text == "TVPRO-0001" || *text == "TVPRO-0002") << *text;
}

TEST(QrCodeDecoderTest, ABufferShorterThanItsSizeIsRefusedNotRead) {
  std::vector<std::uint8_t> shortBuffer(16 * 16 * 4 - 1);
  EXPECT_THROW(QrCodeDecoder().Decode(shortBuffer, 16, 16), std::invalid_argument);
  EXPECT_THROW(QrCodeDecoder().Decode({}, 0, 0), std::invalid_argument);
}

}  // namespace
