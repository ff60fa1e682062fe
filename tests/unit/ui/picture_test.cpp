// A picture shown again is the same image value, so the shell does not take in a new copy of
// its pixels each time a screen opens; a different or a new picture is not.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/picture.h"

namespace torv::ui {
namespace {

platform::ImagePtr Picture(std::uint8_t shade) {
  auto image = std::make_shared<platform::Image>();
  image->width = 2;
  image->height = 1;
  image->pixels.assign(8, shade);
  return image;
}

TEST(PictureTest, TheSamePictureKeepsItsHandleWhileItLivesAndANewOneGetsItsOwn) {
  auto icon = Picture(10);
  const ImageHandle first = PictureOf(icon);
  ASSERT_FALSE(first.Empty());
  EXPECT_EQ(PictureOf(icon), first);
  EXPECT_EQ(PictureOf(icon).Data(), first.Data()) << "one copy of the pixels";

  // Equal pixels in another picture: another picture all the same.
  EXPECT_NE(PictureOf(Picture(10)), first);

  // A picture that died and one made after it (perhaps at the same address) do not share.
  const std::string oldId = first.Id();
  icon.reset();
  auto next = Picture(20);
  EXPECT_NE(PictureOf(next).Id(), oldId);
  EXPECT_EQ(PictureOf(next).Data()->rgba, std::vector<std::uint8_t>(8, 20));

  EXPECT_TRUE(PictureOf(nullptr).Empty());
  EXPECT_TRUE(PictureOf(std::make_shared<platform::Image>()).Empty()) << "no pixels: the placeholder stays";
}

TEST(PictureTest, ManyShortLivedPicturesDoNotPileUp) {
  auto kept = Picture(1);
  const ImageHandle keptHandle = PictureOf(kept);
  std::vector<std::weak_ptr<const ImageData>> copies;
  for (int i = 0; i < 1000; ++i) {
    auto passing = Picture(static_cast<std::uint8_t>(i));
    copies.push_back(PictureOf(passing).Data());
  }
  // The copies of pictures that are gone are let go as new ones come, the kept one's is not.
  const auto alive = std::count_if(copies.begin(), copies.end(), [](const auto& c) { return !c.expired(); });
  EXPECT_LT(alive, 200);
  EXPECT_EQ(PictureOf(kept), keptHandle);
}

}  // namespace
}  // namespace torv::ui
