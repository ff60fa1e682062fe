#pragma once
// Hands the core's images to QML: every image field value is registered here under its id and
// drawn through "image://torv/<id>". Shipped images are read from the assets folder through
// the platform's files; in-memory ones are decoded from their bytes or taken as RGBA pixels.
// Entries are counted, so a picture no field shows any more is dropped.
//
// A screen laying itself out may ask for the same picture at several sizes in one go; the
// picture is decoded once and each size scaled from it, and the decoded picture is let go
// once the main thread's current turn is over. A picture the core asks for ahead is decoded
// on a thread of its own and kept until it is asked for.

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QQuickImageProvider>
#include <QThreadPool>

#include "ui/view_state.h"

namespace torv::shell {

class ImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kName = "torv";

  ImageProvider();
  ~ImageProvider() override;

  // The URL of the image; counts one more user of it.
  QString Acquire(const ui::ImageHandle& image);
  // One user less of the URL Acquire returned; the last one drops the entry.
  void Release(const QString& url);
  int EntryCount() const;
  // Starts decoding the picture off the main thread; the next request for it takes the result
  // (waiting for it if need be) instead of decoding it again.
  void DecodeAhead(const ui::ImageHandle& image);
  // Pictures decoded ahead and not yet asked for.
  int AheadCount() const;
  // Decoded pictures held: ahead of their first request, or since one in this turn.
  int DecodedCount() const;
  // How often this picture (by the id in its URL) has been decoded, ahead or for a request,
  // since a field first showed it.
  int DecodeCount(const QString& id) const;

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  struct Entry {
    ui::ImageHandle image;
    int users = 0;
  };
  QImage Decode(const ui::ImageHandle& image);

  struct Decoded {
    QImage ready;             // decoded
    QFuture<QImage> pending;  // or being decoded ahead, when `ahead`
    bool ahead = false;
    bool asked = false;       // requested in this turn: let go at its end
  };
  // Under the lock: lets go of the asked-for pictures once the main thread is free again.
  void ForgetAskedSoon();

  mutable QMutex mMutex;
  QHash<QString, Entry> mEntries;
  QHash<QString, Decoded> mDecoded;
  bool mSweepPosted = false;
  QHash<QString, int> mDecodes;
  // Its own threads: the global pool may be busy with Qt Quick's work.
  QThreadPool mDecoders;
};

}  // namespace torv::shell
