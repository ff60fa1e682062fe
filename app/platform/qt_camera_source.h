#pragma once
// The desktop's camera on Qt Multimedia: the first video input, started at the format nearest
// the asked size with at least the asked rate, its frames turned into RGBA pictures on the
// main thread (where the sink delivers them) for the QR reader to look at.

#include <QObject>

#include <memory>

#include "platform/camera_source.h"

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace torv::shell {

class QtCameraSource : public QObject, public platform::ICameraSource {
 public:
  QtCameraSource();
  ~QtCameraSource() override;

  bool HasCamera() const override;
  bool Start(int width, int height, int fps) override;
  void Stop() override;
  bool IsPlaying() const override;
  std::shared_ptr<const platform::CameraFrame> LatestFrame() const override { return mLatest; }

 private:
  void OnFrame(const QVideoFrame& frame);

  std::unique_ptr<QMediaCaptureSession> mSession;
  std::unique_ptr<QCamera> mCamera;
  std::unique_ptr<QVideoSink> mSink;
  std::shared_ptr<const platform::CameraFrame> mLatest;
  std::uint64_t mNumber = 0;
};

}  // namespace torv::shell
