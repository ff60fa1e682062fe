// The camera roll over a gallery written from what the app expects of one: it answers later,
// once, with a picture, a cancel or a refusal.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "device/camera_roll.h"
#include "support/app_world.h"

namespace torv::device {
namespace {

// Keeps the callback instead of answering, so the test decides when the reply comes, even after
// the roll is gone.
class HeldGallery final : public IPhotoGallery {
 public:
  void PickImage(int maxSize, std::function<void(PickedPhoto)> done) override {
    askedSize = maxSize;
    pending = std::move(done);
  }
  void Answer(PickedPhoto photo) {
    // Moved out before it runs, so a new PickImage made from inside the callback would keep the
    // one it stores.
    auto done = std::move(pending);
    if (done) done(std::move(photo));
  }
  int askedSize = 0;
  std::function<void(PickedPhoto)> pending;
};

class CameraRollTest : public test::AppWorldTest {
 protected:
  void SetUp() override { PhotoGalleries::Install(&gallery); }
  HeldGallery gallery;
};

TEST_F(CameraRollTest, APickedPictureCancelsAndRefusalsReachTheirCallbacks) {
  auto picture = std::make_shared<platform::Image>();
  picture->width = picture->height = 2;
  // 2 x 2 pixels of four bytes each make 16 bytes.
  picture->pixels.assign(16, 7);
  struct Case {
    PickedPhoto answer;
    bool picked;
    std::string refusal;
  };
  const Case cases[] = {
      {{picture, false, ""}, true, ""},
      {{nullptr, true, ""}, false, ""},
      {{nullptr, false, "PhotoTooLarge"}, false, "PhotoTooLarge"},
      // A picture that says it is one but holds no pixels is no pick.
      {{std::make_shared<platform::Image>(), false, ""}, false, ""},
  };
  // Each answer leads to exactly one of the two callbacks. A cancel also arrives as an error, and
  // only the empty refusal text tells it from a real refusal such as "PhotoTooLarge".
  for (const auto& c : cases) {
    auto roll = CameraRoll::Instance();
    int picks = 0, errors = 0;
    roll->onPickUp = [&](platform::ImagePtr image) {
      ++picks;
      EXPECT_EQ(image, picture);
    };
    roll->onPickUpError = [&] { ++errors; };
    roll->PickUp();
    EXPECT_EQ(gallery.askedSize, CameraRoll::kMaxSize);
    gallery.Answer(c.answer);
    EXPECT_EQ(picks, c.picked ? 1 : 0);
    EXPECT_EQ(errors, c.picked ? 0 : 1);
    EXPECT_EQ(roll->LastRefusal(), c.refusal);
  }
}

TEST_F(CameraRollTest, AnAnswerAfterTheRollIsGoneIsDropped) {
  int calls = 0;
  {
    // The roll is held by this pointer alone in the test and goes at the end of the block, while
    // the gallery still holds the callback. The counter is declared outside, so it can still be
    // checked afterwards.
    auto roll = CameraRoll::Instance();
    roll->onPickUp = [&](platform::ImagePtr) { ++calls; };
    roll->onPickUpError = [&] { ++calls; };
    roll->PickUp();
  }
  gallery.Answer({nullptr, true, ""});
  EXPECT_EQ(calls, 0);
}

TEST_F(CameraRollTest, WithoutAGalleryThePickFailsAtOnceAndSaysWhy) {
  // With no gallery there is nobody to answer later, so the error has to come from within PickUp
  // itself.
  PhotoGalleries::Uninstall(&gallery);
  auto roll = CameraRoll::Instance();
  int errors = 0;
  roll->onPickUpError = [&] { ++errors; };
  roll->PickUp();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(roll->LastRefusal(), "PhotoNoGallery");
}

}  // namespace
}  // namespace torv::device
