// The adjust frame's arithmetic on a picture whose four quarters have four colours: where the
// frame's corners land after moves, zooms and quarter turns is read off the rendered colours.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "device/photo_crop.h"

namespace torv::device {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// Red top left, green top right, blue bottom left, yellow bottom right.
platform::ImagePtr Quarters(int width, int height) {
  auto image = std::make_shared<platform::Image>();
  image->width = width;
  image->height = height;
  image->pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& c = y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kYellow);
      std::uint8_t* p = &image->pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(c[0]);
      p[1] = static_cast<std::uint8_t>(c[1]);
      p[2] = static_cast<std::uint8_t>(c[2]);
      p[3] = 255;
    }
  }
  return image;
}

Rgb At(const platform::Image& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

std::string Name(const Rgb& c) {
  if (c == kRed) return "red";
  if (c == kGreen) return "green";
  if (c == kBlue) return "blue";
  if (c == kYellow) return "yellow";
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

TEST(PhotoCropTest, QuarterTurnsMoveTheQuartersClockwise) {
  struct Case {
    int turns;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {0, kRed, kGreen, kBlue, kYellow},
      {1, kBlue, kRed, kYellow, kGreen},
      {2, kYellow, kBlue, kGreen, kRed},
      {3, kGreen, kYellow, kRed, kBlue},
      {4, kRed, kGreen, kBlue, kYellow},
  };
  for (const auto& c : cases) {
    PhotoCrop crop(64, 64);
    crop.SetPicture(Quarters(400, 300));
    for (int i = 0; i < c.turns; ++i) crop.Rotate();
    const platform::Image out = crop.Render();
    ASSERT_EQ(out.width, 64);
    ASSERT_EQ(out.height, 64);
    EXPECT_EQ(Name(At(out, 4, 4)), Name(c.topLeft)) << c.turns << " turns";
    EXPECT_EQ(Name(At(out, 59, 4)), Name(c.topRight)) << c.turns << " turns";
    EXPECT_EQ(Name(At(out, 4, 59)), Name(c.bottomLeft)) << c.turns << " turns";
    EXPECT_EQ(Name(At(out, 59, 59)), Name(c.bottomRight)) << c.turns << " turns";
  }
}

TEST(PhotoCropTest, ThePictureAlwaysCoversTheFrameHoweverFarItIsDragged) {
  // A wide picture in a square frame: only sideways moves have room.
  PhotoCrop crop(100, 100);
  crop.SetPicture(Quarters(400, 200));
  crop.Move(1e6, 1e6);  // as far right and down as it goes: the frame shows the left edge
  platform::Image out = crop.Render();
  EXPECT_EQ(Name(At(out, 2, 2)), "red");
  EXPECT_EQ(Name(At(out, 97, 97)), "blue");
  crop.Move(-1e6, 0);
  out = crop.Render();
  EXPECT_EQ(Name(At(out, 2, 2)), "green");
  EXPECT_EQ(Name(At(out, 97, 97)), "yellow");
  // No pixel of the frame falls outside the picture.
  for (int y : {0, 99}) {
    for (int x : {0, 99}) {
      auto [u, v] = crop.SourcePointOf(x, y);
      EXPECT_GE(u, 0);
      EXPECT_LE(u, 400);
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 200);
    }
  }
}

TEST(PhotoCropTest, ZoomStaysBetweenCoveringTheFrameAndItsLimitAndKeepsTheCentre) {
  PhotoCrop crop(100, 100);
  crop.SetPicture(Quarters(200, 200));
  crop.Zoom(0.25);
  EXPECT_DOUBLE_EQ(crop.ZoomLevel(), 1.0);
  crop.Zoom(100);
  EXPECT_DOUBLE_EQ(crop.ZoomLevel(), PhotoCrop::kMaxZoom);
  auto [u, v] = crop.SourcePointOf(49, 49);
  EXPECT_NEAR(u, 100, 1);
  EXPECT_NEAR(v, 100, 1);
  // Nonsense from a gesture changes nothing.
  crop.Zoom(0);
  crop.Zoom(-2);
  crop.Move(std::numeric_limits<double>::quiet_NaN(), 3);
  EXPECT_DOUBLE_EQ(crop.ZoomLevel(), PhotoCrop::kMaxZoom);
  EXPECT_NEAR(crop.SourcePointOf(49, 49).first, 100, 1);
}

TEST(PhotoCropTest, TheSameDragAsTheEndToEndWalkGivesItsColours) {
  // 1600 x 1200 read at most 1024 wide: 1024 x 768; a quarter turn, twice the size, 64 frame
  // pixels to the right in a 256-pixel icon frame.
  PhotoCrop crop(256, 256);
  crop.SetPicture(Quarters(1024, 768));
  crop.Rotate();
  crop.Zoom(2);
  crop.Move(64, 0);
  const platform::Image out = crop.Render();
  EXPECT_EQ(Name(At(out, 32, 32)), "blue");
  EXPECT_EQ(Name(At(out, 150, 32)), "blue");
  EXPECT_EQ(Name(At(out, 224, 32)), "red");
  EXPECT_EQ(Name(At(out, 32, 224)), "yellow");
  EXPECT_EQ(Name(At(out, 224, 224)), "green");
}

TEST(PhotoCropTest, WithoutAPictureTheFrameIsTransparentAndGesturesAreIgnored) {
  PhotoCrop crop(10, 6);
  crop.Move(5, 5);
  crop.Rotate();
  crop.Zoom(2);
  const platform::Image out = crop.Render();
  EXPECT_FALSE(crop.HasPicture());
  ASSERT_TRUE(out.IsValid());
  for (std::uint8_t byte : out.pixels) ASSERT_EQ(byte, 0);
}

}  // namespace
}  // namespace torv::device
