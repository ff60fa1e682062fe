#pragma once
// Hands the core's images to QML: every image field value is registered here under its id and
// drawn through "image://torv/<id>". Shipped images are read from the assets folder through
// the platform's files; in-memory ones are decoded from their bytes or taken as RGBA pixels.
// Entries are counted, so a picture no field shows any more is dropped.

#include <QHash>
#include <QMutex>
#include <QQuickImageProvider>

#include "ui/view_state.h"

namespace torv::shell {

class ImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kName = "torv";

  ImageProvider();

  // The URL of the image; counts one more user of it.
  QString Acquire(const ui::ImageHandle& image);
  // One user less of the URL Acquire returned; the last one drops the entry.
  void Release(const QString& url);
  int EntryCount() const;

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  struct Entry {
    ui::ImageHandle image;
    int users = 0;
  };
  QImage Decode(const ui::ImageHandle& image) const;

  mutable QMutex mMutex;
  QHash<QString, Entry> mEntries;
};

}  // namespace torv::shell
