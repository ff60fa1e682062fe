/*
 * Describes the view of a picture by its quarter turns, a zoom on top of the covering scale, and
 * the frame's centre in turned-picture pixels. Moving, zooming and rotating change that state and
 * then clamp the centre, so the frame stays inside the picture. Render goes the other way: it maps
 * each output pixel back to the unturned picture and blends the four pixels around that point.
 */
#include "device/photo_crop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torv::device {

// A side below 1 becomes 1, which keeps Scale, a divisor in the other methods, above zero.
PhotoCrop::PhotoCrop(int outWidth, int outHeight) : mOutWidth(std::max(1, outWidth)), mOutHeight(std::max(1, outHeight)) {}

void PhotoCrop::SetPicture(platform::ImagePtr picture) {
  mPicture = std::move(picture);
  // The turns are reset before the centre is set, because TurnedWidth and TurnedHeight depend on
  // them.
  mTurns = 0;
  mZoom = 1.0;
  mCenterX = TurnedWidth() / 2.0;
  mCenterY = TurnedHeight() / 2.0;
}

int PhotoCrop::TurnedWidth() const {
  if (!HasPicture()) return 0;
  return mTurns % 2 ? mPicture->height : mPicture->width;
}
int PhotoCrop::TurnedHeight() const {
  if (!HasPicture()) return 0;
  return mTurns % 2 ? mPicture->width : mPicture->height;
}

double PhotoCrop::Scale() const {
  if (!HasPicture()) return 1.0;
  // The larger ratio covers both sides: a 400x200 picture in a 100x100 frame gives max(0.25, 0.5)
  // = 0.5.
  const double cover = std::max(static_cast<double>(mOutWidth) / TurnedWidth(), static_cast<double>(mOutHeight) / TurnedHeight());
  return cover * mZoom;
}

void PhotoCrop::Clamp() {
  if (!HasPicture()) return;
  const double s = Scale();
  // Half the frame in picture pixels. For that 400x200 picture at zoom 1 both halves are 100, so
  // mCenterX may run from 100 to 300 while mCenterY is held at 100.
  const double halfW = mOutWidth / (2.0 * s), halfH = mOutHeight / (2.0 * s);
  // The inner max keeps rounding from putting the upper bound below the lower one, which
  // std::clamp does not allow.
  mCenterX = std::clamp(mCenterX, halfW, std::max(halfW, TurnedWidth() - halfW));
  mCenterY = std::clamp(mCenterY, halfH, std::max(halfH, TurnedHeight() - halfH));
}

void PhotoCrop::Move(double dx, double dy) {
  if (!HasPicture() || !std::isfinite(dx) || !std::isfinite(dy)) return;
  // The picture follows the finger, so the frame's centre moves the other way.
  const double s = Scale();
  mCenterX -= dx / s;
  mCenterY -= dy / s;
  Clamp();
}

void PhotoCrop::Zoom(double factor) {
  if (!HasPicture() || !std::isfinite(factor) || factor <= 0) return;
  mZoom = std::clamp(mZoom * factor, 1.0, kMaxZoom);
  Clamp();
}

void PhotoCrop::Rotate() {
  if (!HasPicture()) return;
  // The same spot of the picture stays under the frame's centre: turn the centre with it.
  const double oldHeight = TurnedHeight();
  const double x = mCenterX, y = mCenterY;
  mTurns = (mTurns + 1) % 4;
  // On a 400x200 picture the centre (300, 50) becomes (150, 300) on the turned 200x400 one.
  mCenterX = oldHeight - y;
  mCenterY = x;
  Clamp();
}

std::pair<double, double> PhotoCrop::SourcePointOf(int x, int y) const {
  const double s = Scale();
  // Adding 0.5 aims at the pixel's middle: with a frame 100 wide, scale 0.5 and centre 200, x = 0
  // gives 200 - 49.5 / 0.5 = 101.
  const double tx = mCenterX + (x + 0.5 - mOutWidth / 2.0) / s;
  const double ty = mCenterY + (y + 0.5 - mOutHeight / 2.0) / s;
  if (!HasPicture()) return {tx, ty};
  const double w = mPicture->width, h = mPicture->height;
  // Each clockwise quarter turn sends (u, v) of the picture to (h - v, u).
  switch (mTurns) {
    case 1: return {ty, h - tx};
    case 2: return {w - tx, h - ty};
    case 3: return {w - ty, tx};
    default: return {tx, ty};
  }
}

platform::Image PhotoCrop::Render() const {
  platform::Image out;
  out.width = mOutWidth;
  out.height = mOutHeight;
  out.pixels.assign(static_cast<std::size_t>(mOutWidth) * mOutHeight * 4, 0);
  if (!HasPicture()) return out;
  const platform::Image& src = *mPicture;
  const int w = src.width, h = src.height;
  const std::uint8_t* p = src.pixels.data();
  std::uint8_t* o = out.pixels.data();
  for (int y = 0; y < mOutHeight; ++y) {
    for (int x = 0; x < mOutWidth; ++x, o += 4) {
      auto [u, v] = SourcePointOf(x, y);
      // Bilinear between the four pixel centres around the point, edges repeated.
      const double fx = std::clamp(u - 0.5, 0.0, w - 1.0), fy = std::clamp(v - 0.5, 0.0, h - 1.0);
      // Truncation equals floor here, as fx and fy are not negative. At the last column x0 and x1
      // are the same pixel.
      const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
      const double ax = fx - x0, ay = fy - y0;
      const std::uint8_t* a = p + (static_cast<std::size_t>(y0) * w + x0) * 4;
      const std::uint8_t* b = p + (static_cast<std::size_t>(y0) * w + x1) * 4;
      const std::uint8_t* c = p + (static_cast<std::size_t>(y1) * w + x0) * 4;
      const std::uint8_t* d = p + (static_cast<std::size_t>(y1) * w + x1) * 4;
      for (int k = 0; k < 4; ++k) {
        const double top = a[k] + (b[k] - a[k]) * ax;
        const double bottom = c[k] + (d[k] - c[k]) * ax;
        o[k] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ay));
      }
    }
  }
  return out;
}

}  // namespace torv::device
