/*
 * Runs QR decoding on its own thread, fed through a one-frame slot guarded by a mutex. Offer fills
 * the slot and wakes Run, which keeps it occupied while decoding and pausing, so frames arriving
 * meanwhile are refused instead of queued. Results travel back as work posted to the runtime, and
 * Stop silences those still queued before joining the thread.
 */
#include "ui/screens/entry/qr_decode_worker.h"

#include <chrono>
#include <sstream>
#include <utility>

#include "platform/camera_source.h"
#include "runtime/runtime.h"

namespace torv::ui {

// Owned jointly by the worker object, its thread and the queued reports, so a report that runs
// late still finds its callbacks alive.
struct QrDecodeWorker::Shared {
  platform::QrCodeDecoder decoder;
  Callbacks callbacks;
  int missPauseMillis = kMissPauseMillis;
  runtime::Runtime* runtime = nullptr;

  std::atomic<bool> quit{false};
  std::atomic<int> width{platform::ICameraSource::kUnknownSide};
  std::atomic<int> height{platform::ICameraSource::kUnknownSide};
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::shared_ptr<const platform::Image> slot;
  std::uint64_t framesDone = 0;  // under the mutex, like `ended`
  bool ended = false;
  mutable std::condition_variable progressed;
  // Main thread only: posted work still queued when the worker was stopped does nothing.
  std::shared_ptr<bool> reporting = std::make_shared<bool>(true);

  void Post(std::function<void()> work) {
    if (!runtime) return;
    // The flag is tested when the work runs, not when it is posted, so a Stop in between still
    // silences it.
    runtime->Post([alive = std::weak_ptr<bool>(reporting), work = std::move(work)] {
      auto flag = alive.lock();
      if (flag && *flag) work();
    });
  }
  // Under the mutex: one more frame finished with.
  void FrameDone() {
    ++framesDone;
    progressed.notify_all();
  }
  // The thread's own log lines are said even after Stop: they tell how the thread ended.
  void Log(std::string line) {
    if (!runtime || !callbacks.onLog) return;
    runtime->Post([log = callbacks.onLog, line = std::move(line)] { log(line); });
  }
};

QrDecodeWorker::QrDecodeWorker(platform::QrCodeDecoder decoder, Callbacks callbacks, int missPauseMillis)
    : mShared(std::make_shared<Shared>()) {
  mShared->decoder = decoder;
  mShared->callbacks = std::move(callbacks);
  mShared->missPauseMillis = missPauseMillis;
}

QrDecodeWorker::~QrDecodeWorker() { Stop(); }

void QrDecodeWorker::Start() {
  // A second Start does nothing, and neither does one after Stop, because quit is never reset.
  if (mThread.joinable() || mShared->quit) return;
  // Set before the thread is created, which lets the thread read it without the mutex.
  mShared->runtime = runtime::Runtime::Current();
  mThread = std::thread(&QrDecodeWorker::Run, mShared);
}

void QrDecodeWorker::SetFrameSize(int width, int height) {
  mShared->width = width;
  mShared->height = height;
}

bool QrDecodeWorker::Offer(std::shared_ptr<const platform::Image> frame) {
  {
    std::lock_guard lock(mShared->mutex);
    if (mShared->slot || !frame) return false;
    mShared->slot = std::move(frame);
  }
  mShared->wake.notify_one();
  return true;
}

bool QrDecodeWorker::SlotEmpty() const {
  std::lock_guard lock(mShared->mutex);
  return !mShared->slot;
}

std::uint64_t QrDecodeWorker::FramesDone() const {
  std::lock_guard lock(mShared->mutex);
  return mShared->framesDone;
}

bool QrDecodeWorker::WaitFramesDone(std::uint64_t count, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mShared->mutex);
  // The end of the thread also counts as success: waiting for 3 frames returns true if the worker
  // ended after 1.
  return mShared->progressed.wait_for(lock, bound, [&] { return mShared->framesDone >= count || mShared->ended; });
}

void QrDecodeWorker::Stop() {
  // Set without the mutex, so the notify can fall between a waiter's test and its sleep; the timed
  // waits in Run keep the join from hanging then.
  mShared->quit = true;
  // Whatever is still queued for the main thread stays unsaid.
  *mShared->reporting = false;
  mShared->wake.notify_all();
  if (mThread.joinable()) mThread.join();
}

void QrDecodeWorker::Run(std::shared_ptr<Shared> shared) {
  std::ostringstream id;
  id << std::this_thread::get_id();
  shared->Log("Start ReadQRCode Thread. " + id.str());
  try {
    for (;;) {
      std::shared_ptr<const platform::Image> frame;
      {
        std::unique_lock lock(shared->mutex);
        // Woken by a frame or the quit flag; the timeout is only a safety net.
        shared->wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return shared->quit || shared->slot; });
        if (shared->quit) {
          lock.unlock();
          shared->Log("Quit Search.");
          break;
        }
        // Copied, not moved: the slot has to stay full during the decode so that Offer refuses
        // further frames.
        frame = shared->slot;
      }
      if (!frame) continue;
      const int w = shared->width, h = shared->height;
      // The reported size only decides whether to look; Decode is given the frame's own sides.
      if (w == platform::ICameraSource::kUnknownSide || h == platform::ICameraSource::kUnknownSide) {
        // Not a real frame yet: let the main thread hand over a newer one.
        std::lock_guard lock(shared->mutex);
        shared->slot.reset();
        shared->FrameDone();
        continue;
      }
      auto text = shared->decoder.Decode(frame->pixels, frame->width, frame->height);
      if (text) {
        shared->Post([shared, value = *text] {
          if (shared->callbacks.onLog) shared->callbacks.onLog("Decode Barcode. " + value);
          if (shared->callbacks.onDecoded) shared->callbacks.onDecoded(value);
        });
        // Counted after the report is posted, so whoever sees the new count knows the report is
        // queued. The slot stays full, and later offers are refused.
        std::lock_guard lock(shared->mutex);
        shared->FrameDone();
        break;
      }
      std::unique_lock lock(shared->mutex);
      // Only Stop cuts this pause short. The slot is emptied afterwards, so the next frame taken
      // is a fresh one: at 30 frames a second, a 200 ms pause passes over about 6.
      shared->wake.wait_for(lock, std::chrono::milliseconds(shared->missPauseMillis), [&] { return shared->quit.load(); });
      shared->slot.reset();
      shared->FrameDone();
    }
  } catch (const std::exception& e) {
    // The text is copied because the exception is gone by the time the main thread runs this.
    shared->Post([shared, message = std::string(e.what())] {
      if (shared->callbacks.onError) shared->callbacks.onError(message);
    });
  }
  shared->Log("QRCodeReader Thread is over.");
  std::lock_guard lock(shared->mutex);
  // Reached after a quit, a decoded code or a reported error alike, and releases waiters whose
  // count will never come.
  shared->ended = true;
  shared->progressed.notify_all();
}

}  // namespace torv::ui
