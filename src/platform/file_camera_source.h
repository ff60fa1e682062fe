#pragma once
// A camera for a machine that has none: a PNG picture, or a folder of them, played as frames
// at the rate the reader asks for, so a person (or a test) can hold a QR code in front of the
// app. A folder plays its *.png files in name order and starts over at the end. The pictures
// are read when the camera starts, so a new picture shows at the next opening of the reader.
//
//   torvcard --camera shop-qr.png        (or TORVCARD_CAMERA=shop-qr.png)

#include <memory>
#include <string>
#include <vector>

#include "platform/camera_source.h"
#include "platform/png_codec.h"

namespace torv::platform {

class FileCameraSource : public ICameraSource {
 public:
  // A camera "picture" larger than a phone's sensor is not one.
  static constexpr int kMaxSide = 4096;
  static constexpr std::size_t kMaxFiles = 64;

  explicit FileCameraSource(std::string path);
  ~FileCameraSource() override;
  FileCameraSource(const FileCameraSource&) = delete;
  FileCameraSource& operator=(const FileCameraSource&) = delete;

  // True when the path names a picture or a folder (what it holds is only read at Start).
  bool HasCamera() const override;
  // Reads the pictures and plays them on the current runtime's clock, the first frame one
  // frame interval after the start (as a real camera takes a moment). Nothing readable:
  // false, with the reason in LastError() and the log.
  bool Start(int width, int height, int fps) override;
  void Stop() override;
  bool IsPlaying() const override { return mTimer != 0; }
  std::shared_ptr<const CameraFrame> LatestFrame() const override { return mLatest; }

  const std::string& Path() const { return mPath; }
  const std::string& LastError() const { return mLastError; }
  // The pictures the last Start read, in play order.
  std::size_t FrameCount() const { return mFrames.size(); }

 private:
  void NextFrame();
  bool Load();

  std::string mPath;
  std::vector<std::shared_ptr<const Image>> mFrames;
  std::size_t mNext = 0;
  std::uint64_t mNumber = 0;
  std::uint64_t mTimer = 0;
  std::shared_ptr<const CameraFrame> mLatest;
  std::string mLastError;
};

}  // namespace torv::platform
