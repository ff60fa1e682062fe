#pragma once
// Runs the core's main loop on Qt's event loop: frames at the runtime's target rate while
// something needs them, otherwise a single timer for the next due time, or nothing until
// work is posted or input arrives. A frame never starts inside another one: a nested event
// loop (a keychain wait, a modal) defers the loop instead of re-entering the core.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

#include "runtime/main_loop.h"

namespace torv::runtime {
class Runtime;
}

namespace torv::shell {

class FrameDriver : public QObject {
  Q_OBJECT

 public:
  explicit FrameDriver(runtime::Runtime& runtime, QObject* parent = nullptr);
  ~FrameDriver() override;

  void Start();
  void Stop();
  // Work the shell does once per frame after the core's (pumping the HTTP client ...).
  void SetAfterFrame(std::function<void()> work) { mAfterFrame = std::move(work); }
  // Frames keep running while this says so, whatever the core needs.
  void SetFrameDemand(std::function<bool()> demand) { mDemand = std::move(demand); }
  // Frames run without pause while set (a walk that looks at every frame).
  void SetKeepRunning(bool on);
  quint64 Frames() const { return mLoop.Frames(); }

  // A tap or an edit reached a screen's state (from QML or a driver): it is input like a
  // touch, for the driver running now.
  static void NoteInput();

 signals:
  void frameStarted();
  void frameDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Service();
  void Input();
  void Wake();  // from any thread

  runtime::Runtime& mRuntime;
  runtime::MainLoop mLoop;
  QTimer mTimer;
  std::function<void()> mAfterFrame;
  std::function<bool()> mDemand;
  bool mRunning = false;
  bool mKeepRunning = false;
  bool mInService = false;
  std::atomic<bool> mWakePending{false};
};

}  // namespace torv::shell
