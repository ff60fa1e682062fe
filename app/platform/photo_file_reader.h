#pragma once
// A photo file read as the gallery hands it on: PNG or JPEG through Qt's image readers, the
// EXIF orientation applied, scaled down while it is read to at most `maxSize` pixels on its
// longer side. Files too large to be a phone's photo are refused before anything is decoded,
// and files that do not read as a picture are refused too, each with its language key.

#include <QString>

#include "device/photo_gallery.h"

namespace torv::shell {

inline constexpr qint64 kMaxPhotoFileBytes = 64ll << 20;
inline constexpr qint64 kMaxPhotoPixels = 120ll * 1000 * 1000;
inline constexpr int kMaxPhotoSide = 20000;

device::PickedPhoto ReadPhotoFile(const QString& path, int maxSize);

}  // namespace torv::shell
