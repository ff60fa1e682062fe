#pragma once
// The phone's camera as the QR reader sees it: asked to start at a size and rate, it then
// has a latest frame that the main thread looks at once per app frame. Until the first real
// frame arrives a camera reports a 16 x 16 picture, the size the reader takes for "not yet".
// Everything here belongs to the main thread; a source that captures on another thread
// hands its frames over itself.

#include <cstdint>
#include <memory>

#include "platform/image.h"

namespace torv::platform {

struct CameraFrame {
  std::shared_ptr<const Image> image;  // RGBA, as the sensor delivered it; never null
  int rotationDegrees = 0;             // how far the picture must turn to stand upright
  bool verticallyMirrored = false;     // rows arrive bottom to top
  std::uint64_t number = 0;            // grows with every frame of a run
};

class ICameraSource {
 public:
  static constexpr int kUnknownSide = 16;

  virtual ~ICameraSource() = default;
  virtual bool HasCamera() const = 0;
  // Starts capturing as near the asked size and rate as the camera can; false (and the camera
  // stays stopped) when it cannot start at all.
  virtual bool Start(int width, int height, int fps) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // The newest frame since Start, or null before the first one.
  virtual std::shared_ptr<const CameraFrame> LatestFrame() const = 0;

  int Width() const {
    auto f = LatestFrame();
    return f ? f->image->width : kUnknownSide;
  }
  int Height() const {
    auto f = LatestFrame();
    return f ? f->image->height : kUnknownSide;
  }
};

// A device without a camera.
class NoCamera : public ICameraSource {
 public:
  bool HasCamera() const override { return false; }
  bool Start(int, int, int) override { return false; }
  void Stop() override {}
  bool IsPlaying() const override { return false; }
  std::shared_ptr<const CameraFrame> LatestFrame() const override { return nullptr; }
};

}  // namespace torv::platform
