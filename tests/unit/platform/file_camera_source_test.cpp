// The camera of a machine without one: PNG pictures played as frames at the asked rate.

#include "platform/file_camera_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/png_codec.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "temp_folder.h"

namespace {

using torv::platform::FileCameraSource;
using torv::platform::Image;

// Fills every byte with the shade, alpha included, so pixels[0] alone tells which picture a frame
// came from. A 40 x 30 picture gets 4800 bytes. The encoder's result is used unchecked, so the
// sizes passed here must be ones it accepts.
void WritePng(const std::string& path, int width, int height, std::uint8_t shade) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, shade)};
  auto png = torv::platform::EncodePng(image);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

// The folder belongs to one test and its camera, while the base class brings the world whose
// runtime clock the tests move by hand. Without a call to Advance no frame falls due.
class FileCameraSourceTest : public torv::test::AppWorldTest {
 protected:
  platform_test::TempFolder folder;
};

TEST_F(FileCameraSourceTest, AStillPictureArrivesOneFrameAfterTheStartAndRepeats) {
  WritePng(folder.File("code.png"), 40, 30, 200);
  FileCameraSource camera(folder.File("code.png"));
  ASSERT_TRUE(camera.HasCamera());
  ASSERT_TRUE(camera.Start(1280, 720, 30));
  EXPECT_TRUE(camera.IsPlaying());
  // Like a real camera before its first frame: no picture, the "unknown" 16 x 16 size.
  EXPECT_EQ(camera.LatestFrame(), nullptr);
  EXPECT_EQ(camera.Width(), 16);
  EXPECT_EQ(camera.Height(), 16);

  // At 30 frames a second one frame takes about 0.033 s, so a step of 0.05 s is enough for the
  // first one.
  world.runtime.Advance(0.05);
  auto first = camera.LatestFrame();
  ASSERT_NE(first, nullptr);
  // The size now follows the picture, not the 1280 x 720 that Start asked for.
  EXPECT_EQ(camera.Width(), 40);
  EXPECT_EQ(camera.Height(), 30);
  EXPECT_EQ(first->image->pixels[0], 200);

  world.runtime.Advance(1.0);
  auto later = camera.LatestFrame();
  // About 30 new frames in that second, each numbered.
  EXPECT_GE(later->number, first->number + 28);
  // Two frames of slack on either side of 30 allow for rounding where clock steps and frame times
  // do not line up.
  EXPECT_LE(later->number, first->number + 32);

  camera.Stop();
  EXPECT_FALSE(camera.IsPlaying());
  // Stopping ends the numbering but keeps the last frame, which is why the pointer can still be
  // followed here.
  const auto stoppedAt = camera.LatestFrame()->number;
  world.runtime.Advance(1.0);
  EXPECT_EQ(camera.LatestFrame()->number, stoppedAt);
}

TEST_F(FileCameraSourceTest, AFolderPlaysItsPicturesInNameOrderAndStartsOver) {
  // The files are written out of order, so shades 1, 2, 3 can only come from sorting by name. The
  // upper-case ending of the third must count as a picture too.
  WritePng(folder.File("b.png"), 8, 8, 2);
  WritePng(folder.File("a.png"), 8, 8, 1);
  WritePng(folder.File("c.PNG"), 8, 8, 3);
  std::ofstream(folder.File("notes.txt")) << "not a picture";
  // This one has the right ending but cannot be decoded. It is skipped with a warning and does not
  // fail the whole start, which leaves three frames.
  std::ofstream(folder.File("broken.png")) << "not a png either";
  torv::test::LogCapture log;
  FileCameraSource camera(folder.Path().string());
  ASSERT_TRUE(camera.Start(640, 480, 10));
  EXPECT_EQ(camera.FrameCount(), 3u);
  EXPECT_TRUE(log.Has(torv::LogLevel::Warning, "broken.png")) << "a picture that cannot be read is named";
  std::vector<int> shades;
  // At 10 frames a second each step of 0.1 s brings one picture, so the fourth step is back at the
  // first file.
  for (int i = 0; i < 5; ++i) {
    world.runtime.Advance(0.1);
    shades.push_back(camera.LatestFrame()->image->pixels[0]);
  }
  EXPECT_EQ(shades, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST_F(FileCameraSourceTest, NothingToShowIsNoCameraOrAFailedStartWithTheReason) {
  // Each path comes from a function, so a case's files are made only when its turn comes in the
  // loop.
  struct Case {
    const char* name;
    std::function<std::string()> make;
    bool hasCamera;
    const char* why;
  } cases[] = {
      {"missing path", [&] { return folder.File("nowhere.png"); }, false, "does not exist"},
      {"empty folder",
       [&] {
         std::filesystem::create_directory(folder.Path() / "empty");
         return (folder.Path() / "empty").string();
       },
       true, "no .png"},
      {"not a PNG",
       [&] {
         std::ofstream(folder.File("photo.png")) << "JFIF";
         return folder.File("photo.png");
       },
       true, "no readable PNG"},
  };
  for (const auto& c : cases) {
    FileCameraSource camera(c.make());
    // Only a path that does not exist means no camera. An empty folder or an unreadable picture
    // still counts as one, and the trouble shows when Start fails.
    EXPECT_EQ(camera.HasCamera(), c.hasCamera) << c.name;
    torv::test::LogCapture log;
    EXPECT_FALSE(camera.Start(1280, 720, 30)) << c.name;
    EXPECT_FALSE(camera.IsPlaying()) << c.name;
    EXPECT_NE(camera.LastError().find(c.why), std::string::npos) << c.name << ": " << camera.LastError();
    // The logged error must contain the same text that LastError returns.
    EXPECT_TRUE(log.Has(torv::LogLevel::Error, camera.LastError())) << c.name;
  }
}

// The camera object stays the same over both runs, so the picture has to be read again by the
// second Start. Size and shade both change, so a kept copy of the old picture could not pass.
TEST_F(FileCameraSourceTest, APictureChangedBetweenOpeningsShowsAtTheNextStart) {
  WritePng(folder.File("code.png"), 8, 8, 10);
  FileCameraSource camera(folder.File("code.png"));
  ASSERT_TRUE(camera.Start(1280, 720, 30));
  world.runtime.Advance(0.1);
  camera.Stop();
  WritePng(folder.File("code.png"), 12, 12, 20);
  ASSERT_TRUE(camera.Start(1280, 720, 30));
  EXPECT_EQ(camera.LatestFrame(), nullptr) << "a new start has no old frame";
  world.runtime.Advance(0.1);
  EXPECT_EQ(camera.Width(), 12);
  EXPECT_EQ(camera.LatestFrame()->image->pixels[0], 20);
}

}  // namespace
