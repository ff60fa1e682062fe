#pragma once
// The frame a picked photo is adjusted in: the picture covers the frame, the person moves it,
// zooms in (never out past covering the frame) and turns it by quarter turns, and Render gives
// the frame's picture at the frame's own size. Pure arithmetic on pixels, so the picture a
// player sees in the frame is exactly the one that is sent.

#include <utility>

#include "platform/image.h"

namespace torv::device {

class PhotoCrop {
 public:
  static constexpr double kMaxZoom = 4.0;

  // The frame, in output pixels.
  PhotoCrop(int outWidth, int outHeight);

  // A new picture starts centred, unturned and unzoomed.
  void SetPicture(platform::ImagePtr picture);
  const platform::ImagePtr& Picture() const { return mPicture; }
  bool HasPicture() const { return mPicture && mPicture->IsValid(); }

  // Drags the picture by (dx, dy) frame pixels; it stops where an edge would show.
  void Move(double dx, double dy);
  // Multiplies the zoom, kept within 1 (covers the frame) and kMaxZoom.
  void Zoom(double factor);
  // A quarter turn clockwise, about the frame's centre.
  void Rotate();

  int QuarterTurns() const { return mTurns; }
  double ZoomLevel() const { return mZoom; }
  int OutWidth() const { return mOutWidth; }
  int OutHeight() const { return mOutHeight; }

  // Where the centre of frame pixel (x, y) falls on the unturned picture, in its pixels.
  std::pair<double, double> SourcePointOf(int x, int y) const;
  // The frame's picture (transparent without a picture).
  platform::Image Render() const;

 private:
  int TurnedWidth() const;
  int TurnedHeight() const;
  double Scale() const;
  void Clamp();

  int mOutWidth;
  int mOutHeight;
  platform::ImagePtr mPicture;
  int mTurns = 0;
  double mZoom = 1.0;
  // The frame's centre on the turned picture, in its pixels.
  double mCenterX = 0, mCenterY = 0;
};

}  // namespace torv::device
