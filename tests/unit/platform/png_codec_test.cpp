/*
 * Checks the PNG encoder and decoder by round trips, by small fixture files in other colour
 * formats and by damaged or oversized input. Decoded pictures always arrive as four bytes per
 * pixel, in the order red, green, blue, alpha. The chunk helpers build files by hand whose
 * checksums are right but whose header makes a false claim, so that the size limits are tested and
 * not the checksum. A refused picture gives no value and, where the caller passes a string, a
 * reason.
 */
#include "platform/png_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torv::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A missing fixture gives an empty vector, so the caller has to check for that before decoding.
Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TORV_SOURCE_DIR) / "tests/unit/platform/png_fixtures" / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Red follows the column, green the row and blue the checker pattern, so swapped axes or channels
// change the result. The first column is fully transparent but keeps its colours: the pixel at x
// 0, y 1 is 0, 60, 255, 0. A codec that dropped the colour of invisible pixels would fail the
// round trip.
Image Checker(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                                               static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0),
                                               static_cast<std::uint8_t>(x == 0 ? 0 : 200)});
    }
  }
  return image;
}

// PNG stores its numbers high byte first, so 10 becomes 00 00 00 0A.
void PutBigEndian(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The chunk starts with its four-letter type, so it needs at least four bytes. The length leaves
// the type out, while the checksum covers both type and data: a bare IEND has length 0 but still
// gets a checksum over its name.
void PutChunk(Bytes& png, Bytes chunk) {
  PutBigEndian(png, static_cast<std::uint32_t>(chunk.size() - 4));
  png.insert(png.end(), chunk.begin(), chunk.end());
  PutBigEndian(png, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
}

// A well-formed PNG whose header announces the given size while its pixel data is a few
// bytes: what a hostile file looks like that wants the decoder to allocate gigabytes.
Bytes ClaimingSize(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr = {'I', 'H', 'D', 'R'};
  PutBigEndian(ihdr, width);
  PutBigEndian(ihdr, height);
  // Eight bits per sample and colour type 6, which is RGBA, followed by the standard compression,
  // filter and no interlacing. At four bytes per pixel, 6000 x 6000 would claim 144 million bytes.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PutChunk(png, ihdr);
  PutChunk(png, {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  PutChunk(png, {'I', 'E', 'N', 'D'});
  return png;
}

TEST(PngCodec, EncodedImageDecodesToTheSamePixels) {
  const Image image = Checker(5, 3);
  std::string error;
  const auto png = EncodePng(image, &error);
  ASSERT_TRUE(png) << error;
  EXPECT_TRUE(HasPngSignature(*png));
  const auto back = DecodePng(*png, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, image);
}

TEST(PngCodec, OtherColourTypesArriveAsRgba) {
  struct Case {
    const char* file;
    int width, height;
    Bytes pixels;
  };
  // Grey must be copied into all three colours with full alpha. Palette entries must be looked up
  // and keep their own alpha, here 255, 128 and 0.
  const Case cases[] = {
      {"grey_2x2.png", 2, 2, {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
      {"palette_alpha_3x1.png", 3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes file = ReadFixture(c.file);
    ASSERT_FALSE(file.empty());
    std::string error;
    const auto image = DecodePng(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(PngCodec, RefusesDataItCannotTrust) {
  const Bytes good = *EncodePng(Checker(16, 16));
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes flipped = good;
  const std::string text(good.begin(), good.end());
  const auto idat = text.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // The type name takes four bytes, so this offset hits the third byte of the chunk's data.
  flipped[idat + 6] ^= 0x5A;  // inside the compressed pixels: the chunk checksum no longer holds
  const std::string html = "<html><body>Not Found</body></html>";

  struct Case {
    const char* name;
    Bytes bytes;
    const char* errorPart;
  };
  const Case cases[] = {
      {"empty", {}, "not PNG"},
      {"html page", Bytes(html.begin(), html.end()), "not PNG"},
      {"signature only", Bytes(good.begin(), good.begin() + 8), ""},
      {"truncated", truncated, ""},
      {"corrupt pixels", flipped, ""},
      {"zero width", ClaimingSize(0, 10), ""},
      {"side too long", ClaimingSize(9000, 1), "too large"},
      {"too many pixels", ClaimingSize(6000, 6000), "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new string for each case, so a message cannot be left over from the one before.
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

TEST(PngCodec, LimitsCanBeTightened) {
  const Bytes png = *EncodePng(Checker(20, 10));
  // The limits are the longest side and the number of pixels, and both are inclusive: 20 x 10 just
  // fits 20 and 200. One less on either is refused. The error pointer may be null.
  EXPECT_TRUE(DecodePng(png, nullptr, PngLimits{20, 200}));
  EXPECT_FALSE(DecodePng(png, nullptr, PngLimits{19, 200}));
  EXPECT_FALSE(DecodePng(png, nullptr, PngLimits{20, 199}));
}

TEST(PngCodec, EncodeRefusesAnInconsistentImage) {
  Image image = Checker(4, 4);
  // Leaves 63 bytes where 4 x 4 pixels need 64. The encoder has to compare the two before it reads
  // the rows, or it would run past the end.
  image.pixels.pop_back();
  std::string error;
  EXPECT_FALSE(EncodePng(image, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(EncodePng(Image{}, &error));
}

TEST(PngCodec, SignatureNeedsAllEightBytes) {
  const Bytes png = *EncodePng(Checker(1, 1));
  EXPECT_TRUE(HasPngSignature(png));
  // The seven bytes given are all correct, so this fails on length alone; the check must not read
  // an eighth.
  EXPECT_FALSE(HasPngSignature(std::span(png).first(7)));
  EXPECT_FALSE(HasPngSignature(Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace torv::platform
