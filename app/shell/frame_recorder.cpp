/*
 * Times a window's frames from two of its signals: one stamps the frame's start, the other, at the
 * swap, adds a duration to each list once an earlier stamp exists.
 */
#include "shell/frame_recorder.h"

#include <QJsonArray>
#include <QQuickWindow>

namespace torv::shell {

void FrameRecorder::Start() {
  // Called before locking, because Stop takes the same non-recursive mutex.
  Stop();
  std::lock_guard lock(mLock);
  mIntervals.clear();
  mRenders.clear();
  // -1 means no stamp yet, so three swaps give two intervals.
  mFrameStart = mLastSwap = -1;
  mClock.start();
  mSync = QObject::connect(&mWindow, &QQuickWindow::beforeSynchronizing, &mWindow, [this] {
    std::lock_guard inner(mLock);
    mFrameStart = mClock.nsecsElapsed();
  }, Qt::DirectConnection);
  mSwap = QObject::connect(&mWindow, &QQuickWindow::frameSwapped, &mWindow, [this] {
    std::lock_guard inner(mLock);
    const qint64 now = mClock.nsecsElapsed();
    if (mFrameStart >= 0) mRenders.push_back((now - mFrameStart) / 1e6);
    if (mLastSwap >= 0) mIntervals.push_back((now - mLastSwap) / 1e6);
    mLastSwap = now;
  }, Qt::DirectConnection);
}

QJsonObject FrameRecorder::Stop() {
  // Samples stay until Start clears them.
  QObject::disconnect(mSync);
  QObject::disconnect(mSwap);
  std::lock_guard lock(mLock);
  QJsonArray intervals;
  QJsonArray renders;
  for (double v : mIntervals) intervals.append(v);
  for (double v : mRenders) renders.append(v);
  return {{"intervals", intervals}, {"renders", renders}};
}

}  // namespace torv::shell
