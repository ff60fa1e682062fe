/*
 * Turns image handles into counted URLs and answers QML's requests for them with pixels. Acquire
 * and Release keep a user count per id, while requestImage looks the id up, takes a decoded
 * picture or makes one through Decode, and scales it. DecodeAhead runs the same Decode on the pool
 * and leaves a future for the request to collect. One mutex guards the entries, the decoded
 * pictures and the sweep flag; Decode takes it itself, so it must be called with the lock free.
 */
#include "bridge/image_provider.h"

#include <QImage>
#include <QMutexLocker>
#include <QPromise>

#include "base/log.h"
#include "platform/platform.h"

namespace torv::shell {

namespace {
const QString kPrefix = QStringLiteral("image://torv/");
}

ImageProvider::ImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {
  mDecoders.setMaxThreadCount(2);
}

// Queued decodes capture this and write to mDecodes, so they must end before the members go.
ImageProvider::~ImageProvider() { mDecoders.waitForDone(); }

QString ImageProvider::Acquire(const ui::ImageHandle& image) {
  if (image.Empty()) return QString();
  QString id = QString::fromStdString(image.Id());
  QMutexLocker lock(&mMutex);
  // A new id starts at zero users. Two fields showing one picture make it 2 and share the URL; the
  // first Release leaves 1, the second reaches 0 and erases the entry.
  auto& entry = mEntries[id];
  entry.image = image;
  ++entry.users;
  return kPrefix + id;
}

void ImageProvider::Release(const QString& url) {
  if (!url.startsWith(kPrefix)) return;
  QString id = url.mid(kPrefix.size());
  QMutexLocker lock(&mMutex);
  auto it = mEntries.find(id);
  if (it == mEntries.end()) return;
  if (--it->users <= 0) {
    mEntries.erase(it);
    mDecodes.remove(id);
  }
}

int ImageProvider::EntryCount() const {
  QMutexLocker lock(&mMutex);
  return static_cast<int>(mEntries.size());
}

void ImageProvider::DecodeAhead(const ui::ImageHandle& image) {
  if (image.Empty()) return;
  const QString id = QString::fromStdString(image.Id());
  QMutexLocker lock(&mMutex);
  auto held = mDecoded.find(id);
  if (held != mDecoded.end()) {
    // Decoded for a request in this turn: kept now until it is asked for again.
    held->asked = false;
    return;
  }
  // Held by shared_ptr because a QPromise can only be moved, while the pool's job may need to be
  // copied.
  auto promise = std::make_shared<QPromise<QImage>>();
  // Started here, so a request that comes before the thread does waits for the result.
  promise->start();
  mDecoded.insert(id, Decoded{{}, promise->future(), true, false});
  mDecoders.start([this, promise, image] {
    promise->addResult(Decode(image));
    promise->finish();
  });
}

int ImageProvider::AheadCount() const {
  QMutexLocker lock(&mMutex);
  int count = 0;
  for (const auto& decoded : mDecoded) count += decoded.asked ? 0 : 1;
  return count;
}

int ImageProvider::DecodedCount() const {
  QMutexLocker lock(&mMutex);
  return static_cast<int>(mDecoded.size());
}

void ImageProvider::ForgetAskedSoon() {
  // One posted sweep serves all requests made before it runs; the flag is set and cleared under
  // the same lock.
  if (mSweepPosted) return;
  mSweepPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        QMutexLocker lock(&mMutex);
        mSweepPosted = false;
        // A picture that DecodeAhead has marked unasked in the meantime stays.
        mDecoded.removeIf([](const auto& entry) { return entry.value().asked; });
      },
      Qt::QueuedConnection);
}

int ImageProvider::DecodeCount(const QString& id) const {
  QMutexLocker lock(&mMutex);
  return mDecodes.value(id);
}

QImage ImageProvider::Decode(const ui::ImageHandle& image) {
  {
    QMutexLocker lock(&mMutex);
    ++mDecodes[QString::fromStdString(image.Id())];
  }
  if (image.IsShipped()) {
    if (!platform::Platform::IsInstalled()) return {};
    const auto& files = platform::Platform::Files();
    auto bytes = files.ReadShippedBytes(image.ShippedName());
    // Shipped pictures may be named with or without their extension, as resource paths are.
    if (!bytes) bytes = files.ReadShippedBytes(image.ShippedName() + ".png");
    if (!bytes) return {};
    return QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
  }
  const auto& data = image.Data();
  if (!data) return {};
  if (!data->encoded.empty()) return QImage::fromData(data->encoded.data(), static_cast<int>(data->encoded.size()));
  // Rows are taken as packed, four bytes a pixel: a width of 10 gives 40 bytes a row.
  QImage pixels(data->rgba.data(), data->width, data->height, data->width * 4, QImage::Format_RGBA8888);
  return pixels.copy();  // the view into the handle's bytes must not outlive this call
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  ui::ImageHandle image;
  QFuture<QImage> pending;
  QImage result;
  bool held = false, ahead = false;
  {
    QMutexLocker lock(&mMutex);
    auto it = mEntries.find(id);
    if (it != mEntries.end()) image = it->image;
    auto decoded = mDecoded.find(id);
    if (decoded != mDecoded.end()) {
      held = true;
      ahead = decoded->ahead;
      pending = decoded->pending;
      result = decoded->ready;
      if (!decoded->asked) {
        decoded->asked = true;
        ForgetAskedSoon();
      }
    }
  }
  // The wait comes after the lock is released: the decoding thread needs the same mutex to count
  // its work, and holding it here would block both for good.
  if (ahead) {
    result = pending.result();  // waits for the decoding thread if need be
  } else if (!held && !image.Empty()) {
    result = Decode(image);
    QMutexLocker lock(&mMutex);
    mDecoded.insert(id, Decoded{result, {}, false, true});
    ForgetAskedSoon();
  }
  if (result.isNull()) {
    Log::w("image not available: " + id.toStdString());
    result = QImage(1, 1, QImage::Format_RGBA8888);
    result.fill(Qt::transparent);
  }
  if (size) *size = result.size();
  // QML asks for a size through sourceSize; one side alone keeps the aspect ratio.
  const int w = requestedSize.width(), h = requestedSize.height();
  // Fits inside the box: a 400x200 picture asked for at 100x100 comes back as 100x50, while size
  // has already reported the full 400x200.
  if (w > 0 && h > 0) {
    result = result.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  } else if (w > 0) {
    result = result.scaledToWidth(w, Qt::SmoothTransformation);
  } else if (h > 0) {
    result = result.scaledToHeight(h, Qt::SmoothTransformation);
  }
  return result;
}

}  // namespace torv::shell
