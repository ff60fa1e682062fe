/*
 * Refuses a file by its size on disk, then by the format and dimensions its reader reports, and
 * only then decodes it and copies the pixels into a tightly packed RGBA image. The result carries
 * either a refusal key or an image.
 */
#include "platform/photo_file_reader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <memory>

#include "base/log.h"

namespace torv::shell {

namespace {
device::PickedPhoto Refused(const char* key) {
  device::PickedPhoto picked;
  picked.refusal = key;
  return picked;
}
}  // namespace

device::PickedPhoto ReadPhotoFile(const QString& path, int maxSize) {
  const QFileInfo info(path);
  if (!info.isFile()) return Refused("PhotoUnreadable");
  if (info.size() > kMaxPhotoFileBytes) return Refused("PhotoTooLarge");
  QImageReader reader(path);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return Refused("PhotoUnreadable");
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return Refused("PhotoUnreadable");
  // Both the sides and the area are capped: 20000 x 5000 is 100 million pixels and passes, while
  // 20000 x 7000 is 140 million and is refused.
  if (size.width() > kMaxPhotoSide || size.height() > kMaxPhotoSide ||
      static_cast<qint64>(size.width()) * size.height() > kMaxPhotoPixels) {
    return Refused("PhotoTooLarge");
  }
  // Scaled while reading (a JPEG decodes straight to a fraction of its size); the box is
  // square, so the EXIF turn applied afterwards does not change the scale.
  if (maxSize > 0 && (size.width() > maxSize || size.height() > maxSize)) {
    // With maxSize 1000, a 4000 x 3000 photo is read as 1000 x 750. Smaller photos are not
    // enlarged, and a maxSize of zero or less keeps the full size.
    reader.setScaledSize(size.scaled(maxSize, maxSize, Qt::KeepAspectRatio));
  }
  QImage image = reader.read();
  if (image.isNull()) {
    Log::w("photo not read: " + reader.errorString().toStdString());
    return Refused("PhotoUnreadable");
  }
  image = image.convertToFormat(QImage::Format_RGBA8888);
  auto out = std::make_shared<platform::Image>();
  out->width = image.width();
  out->height = image.height();
  out->pixels.resize(static_cast<std::size_t>(out->width) * out->height * 4);
  const std::size_t row = static_cast<std::size_t>(out->width) * 4;
  // Copied line by line, so the result does not depend on how QImage pads its rows.
  for (int y = 0; y < out->height; ++y) std::memcpy(out->pixels.data() + y * row, image.constScanLine(y), row);
  device::PickedPhoto picked;
  picked.image = std::move(out);
  return picked;
}

}  // namespace torv::shell
