#pragma once
// Records when a window's frames are shown, for figures taken through the drive channel: the
// interval between frames and the render side's share of each (synchronise, render, swap).
// The render loop may run those on its own thread, so the samples are kept under a lock.

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMetaObject>
#include <mutex>
#include <vector>

class QQuickWindow;

namespace torv::shell {

class FrameRecorder {
 public:
  explicit FrameRecorder(QQuickWindow& window) : mWindow(window) {}
  ~FrameRecorder() { Stop(); }
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // Starts afresh (forgetting earlier samples).
  void Start();
  // Stops and gives {"intervals": [ms ...], "renders": [ms ...]}.
  QJsonObject Stop();

 private:
  QQuickWindow& mWindow;
  QMetaObject::Connection mSync;
  QMetaObject::Connection mSwap;
  std::mutex mLock;
  QElapsedTimer mClock;
  qint64 mFrameStart = -1;
  qint64 mLastSwap = -1;
  std::vector<double> mIntervals;
  std::vector<double> mRenders;
};

}  // namespace torv::shell
