#include "bridge/frame_driver.h"

#include <QCoreApplication>
#include <QEvent>
#include <exception>

#include "base/log.h"
#include "runtime/runtime.h"

namespace torv::shell {

namespace {
FrameDriver* gRunning = nullptr;  // main thread only
}  // namespace

FrameDriver::FrameDriver(runtime::Runtime& runtime, QObject* parent) : QObject(parent), mRuntime(runtime), mLoop(runtime) {
  mTimer.setTimerType(Qt::PreciseTimer);
  mTimer.setSingleShot(true);
  connect(&mTimer, &QTimer::timeout, this, &FrameDriver::Service);
  mLoop.SetFrameDemand([this] { return mKeepRunning || (mDemand && mDemand()); });
}

FrameDriver::~FrameDriver() { Stop(); }

void FrameDriver::Start() {
  if (mRunning) return;
  mRunning = true;
  gRunning = this;
  // Other threads' replies wake the loop at once; the flag folds a burst into one wake-up.
  mRuntime.SetWakeHandler([this] { Wake(); });
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
  Service();
}

void FrameDriver::Stop() {
  if (!mRunning) return;
  mRunning = false;
  if (gRunning == this) gRunning = nullptr;
  mRuntime.SetWakeHandler({});
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
  mTimer.stop();
}

void FrameDriver::SetKeepRunning(bool on) {
  mKeepRunning = on;
  if (on && mRunning) Wake();
}

void FrameDriver::NoteInput() {
  if (gRunning) gRunning->Input();
}

void FrameDriver::Input() {
  mLoop.InputArrived();
  Wake();
}

void FrameDriver::Wake() {
  if (mWakePending.exchange(true)) return;
  QMetaObject::invokeMethod(this, [this] { Service(); }, Qt::QueuedConnection);
}

bool FrameDriver::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      // Before the event is delivered, so what its handler starts starts from now.
      if (!mInService) Input();
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void FrameDriver::Service() {
  mWakePending.store(false);
  if (!mRunning || mInService) return;
  mInService = true;
  emit frameStarted();
  const std::uint64_t before = mLoop.Frames();
  runtime::Micros next = runtime::Runtime::kNever;
  try {
    next = mLoop.Service();
  } catch (const std::exception& e) {
    // A fault in one frame's work must not take the whole app down with an unwinding Qt
    // event handler; it is logged and the loop goes on a frame later.
    Log::e(std::string("frame failed: ") + e.what());
    next = mRuntime.GetClock().RealMicros() + mLoop.FrameInterval();
  }
  const bool framed = mLoop.Frames() != before;
  if (framed && mAfterFrame) {
    try {
      mAfterFrame();
    } catch (const std::exception& e) {
      Log::e(std::string("after-frame work failed: ") + e.what());
    }
  }
  mInService = false;
  if (framed) emit frameDone();
  if (!mRunning) return;
  if (next == runtime::Runtime::kNever) {
    mTimer.stop();
    return;
  }
  const runtime::Micros wait = next - mRuntime.GetClock().RealMicros();
  // Rounded up: a timer that fires early only costs a wake-up that finds nothing due.
  const int ms = wait <= 0 ? 0 : static_cast<int>(std::min<runtime::Micros>((wait + 999) / 1000, 24 * 3600 * 1000));
  mTimer.start(ms);
}

}  // namespace torv::shell
