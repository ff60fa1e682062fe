#pragma once
// The reader's decode thread. The main thread offers camera frames; the worker takes one,
// looks for a code and either reports the text (and ends: one reader reads one code) or
// pauses and asks for a fresh frame. Frames still of the camera's "not yet" 16 x 16 size are
// not looked at. Everything the worker reports reaches the main thread through the runtime's
// posted-work queue, and nothing is reported after Stop().
//
//   main thread: Offer(frame) ──► [slot, empty again after a miss] ──► worker: Decode
//                                                                       │ found  → onDecoded(text), end
//                                                                       │ miss   → pause, slot emptied
//                                                                       │ error  → onError(message), end
//   Stop(): quit flag, wake, join.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/image.h"
#include "platform/qr_code_decoder.h"

namespace torv::ui {

class QrDecodeWorker {
 public:
  struct Callbacks {
    std::function<void(const std::string& text)> onDecoded;
    std::function<void(const std::string& message)> onError;
    std::function<void(const std::string& line)> onLog;
  };
  // After a miss the worker rests this long, so decoding takes a share of one core and the
  // camera picture stays fluid.
  static constexpr int kMissPauseMillis = 200;

  QrDecodeWorker(platform::QrCodeDecoder decoder, Callbacks callbacks, int missPauseMillis = kMissPauseMillis);
  ~QrDecodeWorker();
  QrDecodeWorker(const QrDecodeWorker&) = delete;
  QrDecodeWorker& operator=(const QrDecodeWorker&) = delete;

  void Start();
  // The frame size as the camera reports it now; 16 x 16 means no real frame yet.
  void SetFrameSize(int width, int height);
  // Main thread: hands a frame over when the slot is empty; false (frame not taken) otherwise.
  bool Offer(std::shared_ptr<const platform::Image> frame);
  bool SlotEmpty() const;
  // How many offered frames the worker has finished with (looked at, or passed over as not yet
  // real); whatever it reported of them is already posted to the main thread.
  std::uint64_t FramesDone() const;
  // Blocks until FramesDone() reaches `count` or the worker has ended; false when `bound`
  // passed first. For those that must know a frame was looked at: tests and figures.
  bool WaitFramesDone(std::uint64_t count, std::chrono::milliseconds bound) const;
  // Ends the worker promptly (after a decode under way) and waits for it. Idempotent.
  void Stop();
  bool Running() const { return mThread.joinable(); }

 private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> mShared;
  std::thread mThread;
};

}  // namespace torv::ui
