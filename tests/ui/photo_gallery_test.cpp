// Reading a picked photo as the desktop gallery does: real PNG and JPEG files written here with
// Qt's own writers, the EXIF orientation honoured, the longer side brought down to the limit,
// and files that are no photo or far too large refused with their texts.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/qt_photo_gallery.h"

namespace torv::shell {
namespace {

QImage TopRed(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QPainter(&image).fillRect(0, 0, width, height / 2, Qt::red);
  return image;
}

bool Reddish(const platform::Image& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return p[0] > 180 && p[2] < 80;
}

class PhotoGalleryTest : public ::testing::Test {
 protected:
  QString Path(const char* name) { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(PhotoGalleryTest, APngAndAJpegComeAtMostTheLimitOnTheirLongerSide) {
  ASSERT_TRUE(TopRed(3000, 2000).save(Path("wide.jpg"), "JPG", 90));
  ASSERT_TRUE(TopRed(600, 1800).save(Path("tall.png"), "PNG"));
  ASSERT_TRUE(TopRed(300, 200).save(Path("small.png"), "PNG"));
  struct Case {
    const char* file;
    int width, height;
  };
  for (const Case& c : {Case{"wide.jpg", 1024, 683}, Case{"tall.png", 341, 1024}, Case{"small.png", 300, 200}}) {
    const device::PickedPhoto picked = QtPhotoGallery::ReadPhoto(Path(c.file), 1024);
    ASSERT_TRUE(picked.Ok()) << c.file << " " << picked.refusal;
    EXPECT_NEAR(picked.image->width, c.width, 1) << c.file;
    EXPECT_NEAR(picked.image->height, c.height, 1) << c.file;
    EXPECT_TRUE(Reddish(*picked.image, picked.image->width / 2, 2)) << c.file;
  }
}

TEST_F(PhotoGalleryTest, TheExifOrientationTurnsThePictureAsThePhoneHeldIt) {
  // Stored landscape with red on top, tagged "turn 90° clockwise to show": red ends up right.
  QImageWriter writer(Path("turned.jpg"), "jpeg");
  writer.setTransformation(QImageIOHandler::TransformationRotate90);
  ASSERT_TRUE(writer.write(TopRed(400, 200))) << writer.errorString().toStdString();
  const device::PickedPhoto picked = QtPhotoGallery::ReadPhoto(Path("turned.jpg"), 1024);
  ASSERT_TRUE(picked.Ok());
  EXPECT_EQ(picked.image->width, 200);
  EXPECT_EQ(picked.image->height, 400);
  EXPECT_TRUE(Reddish(*picked.image, 190, 200));
  EXPECT_FALSE(Reddish(*picked.image, 10, 200));
}

TEST_F(PhotoGalleryTest, FilesThatAreNoPhotoOrFarTooLargeAreRefusedWithTheirTexts) {
  {
    QFile broken(Path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF\xE0 not really a JPEG");
    QFile text(Path("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("shopping list");
  }
  // Cheap to write, but 25,000 pixels wide: more than any phone photo.
  QImage strip(25000, 2, QImage::Format_Mono);
  strip.fill(0);
  ASSERT_TRUE(strip.save(Path("strip.png"), "PNG"));
  struct Case {
    const char* file;
    const char* refusal;
  };
  for (const Case& c : {Case{"broken.jpg", "PhotoUnreadable"}, Case{"notes.png", "PhotoUnreadable"},
                        Case{"missing.jpg", "PhotoUnreadable"}, Case{"strip.png", "PhotoTooLarge"}}) {
    const device::PickedPhoto picked = QtPhotoGallery::ReadPhoto(Path(c.file), 1024);
    EXPECT_FALSE(picked.Ok()) << c.file;
    EXPECT_FALSE(picked.cancelled) << c.file;
    EXPECT_EQ(picked.refusal, c.refusal) << c.file;
  }
}

}  // namespace
}  // namespace torv::shell
