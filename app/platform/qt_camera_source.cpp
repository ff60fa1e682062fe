/*
 * Keeps the newest camera picture ready for a reader that polls LatestFrame. Start builds the
 * camera, sink and session afresh, the sink's signal drives OnFrame, and OnFrame replaces mLatest
 * with a new frame. A reader may go on holding an older frame, since it is shared and not written
 * to again. Stop leaves mLatest in place; it is cleared by the next Start that finds a device.
 */
#include "platform/qt_camera_source.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/log.h"

namespace torv::shell {

QtCameraSource::QtCameraSource() = default;

QtCameraSource::~QtCameraSource() { Stop(); }

bool QtCameraSource::HasCamera() const { return !QMediaDevices::videoInputs().isEmpty(); }

bool QtCameraSource::IsPlaying() const { return mCamera && mCamera->isActive(); }

bool QtCameraSource::Start(int width, int height, int fps) {
  Stop();
  const QCameraDevice device = QMediaDevices::defaultVideoInput();
  if (device.isNull()) return false;
  mCamera = std::make_unique<QCamera>(device);
  // The nearest size among the formats fast enough; the fastest one when none is.
  QCameraFormat best;
  long bestScore = std::numeric_limits<long>::max();
  for (const QCameraFormat& format : device.videoFormats()) {
    const QSize size = format.resolution();
    long score = std::labs(static_cast<long>(size.width()) - width) + std::labs(static_cast<long>(size.height()) - height);
    // The penalty outweighs ordinary size differences. Asked for 1280 x 720 at 30, a 1920 x 1080
    // format at 30 scores 640 + 360 = 1000 and beats an exact size at 15, which scores 100000. If
    // all formats are too slow, all carry the penalty and the nearest size decides.
    if (format.maxFrameRate() < static_cast<float>(fps)) score += 100000;
    if (score < bestScore) {
      bestScore = score;
      best = format;
    }
  }
  // A device that lists no formats keeps the camera's default.
  if (!best.isNull()) mCamera->setCameraFormat(best);
  mSink = std::make_unique<QVideoSink>();
  QObject::connect(mSink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) { OnFrame(f); });
  QObject::connect(mCamera.get(), &QCamera::errorOccurred, this, [](QCamera::Error, const QString& text) {
    Log::e("camera: " + text.toStdString());
  });
  mSession = std::make_unique<QMediaCaptureSession>();
  mSession->setCamera(mCamera.get());
  mSession->setVideoSink(mSink.get());
  mLatest.reset();
  mCamera->start();
  // Covers only errors known by now; later ones reach the log through errorOccurred.
  return mCamera->error() == QCamera::NoError;
}

void QtCameraSource::Stop() {
  if (mCamera) mCamera->stop();
  // The session goes first, as it refers to the sink and the camera.
  mSession.reset();
  mSink.reset();
  mCamera.reset();
}

void QtCameraSource::OnFrame(const QVideoFrame& frame) {
  if (!frame.isValid()) return;
  QImage image = frame.toImage().convertToFormat(QImage::Format_RGBA8888);
  // A frame that cannot be converted leaves the previous picture in place.
  if (image.isNull()) return;
  auto picture = std::make_shared<platform::Image>();
  picture->width = image.width();
  picture->height = image.height();
  picture->pixels.resize(static_cast<std::size_t>(image.width()) * image.height() * 4);
  const std::size_t row = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(picture->pixels.data() + row * y, image.constScanLine(y), row);
  }
  auto out = std::make_shared<platform::CameraFrame>();
  out->image = std::move(picture);
  // The turn is handed on with the picture; the pixels themselves are not rotated.
  out->rotationDegrees = static_cast<int>(frame.rotationAngle());
  // Qt hands frames over top row first (its mirror flag is a front camera's left-right one,
  // which does not stop a code from reading), so they never need turning upside down.
  out->verticallyMirrored = false;
  // The first frame is number 1. Start does not reset the count, so a frame after a restart is not
  // mistaken for an earlier one.
  out->number = ++mNumber;
  mLatest = std::move(out);
}

}  // namespace torv::shell
