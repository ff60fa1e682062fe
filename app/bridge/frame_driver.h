#pragma once
// Runs the core's frames from a Qt timer at the runtime's target frame rate. A frame never
// starts inside another one: a nested event loop (a keychain wait, a modal) skips ticks
// instead of re-entering the core.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace torv::runtime {
class Runtime;
}

namespace torv::shell {

class FrameDriver : public QObject {
  Q_OBJECT

 public:
  explicit FrameDriver(runtime::Runtime& runtime, QObject* parent = nullptr);

  void Start();
  void Stop();
  // Work the shell does once per frame after the core's (pumping the HTTP client ...).
  void SetAfterFrame(std::function<void()> work) { mAfterFrame = std::move(work); }
  quint64 Frames() const { return mFrames; }

 signals:
  void frameStarted();
  void frameDone();

 private:
  void Tick();

  runtime::Runtime& mRuntime;
  QTimer mTimer;
  std::function<void()> mAfterFrame;
  bool mInFrame = false;
  quint64 mFrames = 0;
};

}  // namespace torv::shell
