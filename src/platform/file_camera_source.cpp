/*
 * Plays PNG pictures as camera frames from a repeating runtime timer. Start() ends any earlier
 * playback, loads the pictures into memory and arms the timer; each tick wraps the next image in a
 * new frame and replaces the one LatestFrame() hands out, so no file is read while playing. A
 * non-zero mTimer is what marks the camera as playing.
 */
#include "platform/file_camera_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/log.h"
#include "runtime/runtime.h"

namespace torv::platform {

namespace {

bool IsPngName(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold in a non-ASCII name.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png";
}

}  // namespace

FileCameraSource::FileCameraSource(std::string path) : mPath(std::move(path)) {}

FileCameraSource::~FileCameraSource() { Stop(); }

bool FileCameraSource::HasCamera() const {
  std::error_code error;
  return std::filesystem::is_regular_file(mPath, error) || std::filesystem::is_directory(mPath, error);
}

bool FileCameraSource::Load() {
  namespace fs = std::filesystem;
  mFrames.clear();
  std::vector<fs::path> files;
  std::error_code error;
  if (fs::is_directory(mPath, error)) {
    // increment(error) ends the walk on a failure where ++ would throw; the names gathered so far
    // are still used.
    for (fs::directory_iterator it(mPath, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error) && IsPngName(it->path())) files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting must come before the cut for the first names to
    // be the ones kept. The order is by character: "10.png" plays before "2.png".
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxFiles) files.resize(kMaxFiles);
    if (files.empty()) {
      mLastError = "camera file: " + mPath + " holds no .png picture";
      return false;
    }
  } else if (fs::is_regular_file(mPath, error)) {
    files.push_back(mPath);
  } else {
    mLastError = "camera file: " + mPath + " does not exist";
    return false;
  }

  PngLimits limits;
  limits.maxSide = kMaxSide;
  std::string skipped;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto image = DecodePng(bytes, &why, limits);
    // One bad picture does not stop the rest; loading fails only when none could be decoded.
    if (!image) {
      skipped += (skipped.empty() ? "" : "; ") + file.filename().string() + ": " + (why.empty() ? "not a PNG" : why);
      continue;
    }
    mFrames.push_back(std::make_shared<const Image>(std::move(*image)));
  }
  if (!skipped.empty()) Log::w("camera file: skipped " + skipped);
  if (mFrames.empty()) {
    mLastError = "camera file: " + mPath + " holds no readable PNG picture" + (skipped.empty() ? "" : " (" + skipped + ")");
    return false;
  }
  mLastError.clear();
  return true;
}

bool FileCameraSource::Start(int /*width*/, int /*height*/, int fps) {
  auto* rt = runtime::Runtime::Current();
  if (!rt) {
    mLastError = "camera file: no runtime to play frames on";
    return false;
  }
  // The old timer has to go before Load() empties the list its ticks read from. A failed load
  // therefore leaves the camera stopped.
  Stop();
  if (!Load()) {
    Log::e(mLastError);
    return false;
  }
  mNext = 0;
  mLatest.reset();
  // A rate of 0 or less plays as 1 frame a second, and 500 plays as 120.
  const double interval = 1.0 / std::clamp(fps, 1, 120);
  mTimer = rt->Every(interval, [this] { NextFrame(); });
  Log::i("camera file: playing " + std::to_string(mFrames.size()) + " picture(s) from " + mPath);
  return true;
}

void FileCameraSource::Stop() {
  if (mTimer == 0) return;
  if (auto* rt = runtime::Runtime::Current()) rt->CancelTimer(mTimer);
  mTimer = 0;
}

void FileCameraSource::NextFrame() {
  if (mFrames.empty()) return;
  auto frame = std::make_shared<CameraFrame>();
  frame->image = mFrames[mNext];
  // Start() does not reset this count, so frame numbers keep rising over a restart.
  frame->number = ++mNumber;
  mNext = (mNext + 1) % mFrames.size();
  mLatest = std::move(frame);
}

}  // namespace torv::platform
