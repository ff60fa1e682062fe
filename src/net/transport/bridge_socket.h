#pragma once
// The socket worker of one connection attempt: the send and receive queues, the heartbeat,
// the answers to the server's challenge and keep-alive (socket_handshake.h reads them), and
// the local failure notices. The session manager makes one per attempt and disposes it
// afterwards.
//
// Threads: the send thread writes what was queued; the receive thread hands what arrived to
// the handler, so a write stuck behind a server that stops reading never holds up a
// delivery; the heartbeat thread keeps the time-outs, so such a write still ends in
// "timeout"; and the connection's own connect and read threads (CoreSocket). Flags are
// atomics, each queue has its own lock and alarm, and writes to the socket go through the
// connection's one write lock.
//
//   Created ─Init─▶ Connecting ─(TCP up)─▶ Connected ─("connect.success")─▶ Live (heartbeat)
//                       │                      │                              │
//                       │                      └─ no "connect.success" within the handshake
//                       │                         time-out: "connect.fail"    │
//                       └────────────── notice ("connect.fail", "distconnection", "timeout")
//                                                                             ▼
//                                   Failed: workers keep running, nothing reconnects here
//
//   Dispose from any state → Disposed, and returns at once: the handler is detached first
//   (once Dispose returns no callback runs and none starts), then the reaper thread
//   (disposal_reaper.h) lets queued sends drain while they make progress (it gives up once
//   none has completed for 50 ms, and after 1 s at most), joins every thread and closes the
//   connection. WaitForDisposals waits for the reaper; no thread outlives it or process exit.
//
// All waiting (heartbeat, handshake, the queues, the drain) goes through one SocketClock, so
// tests run the worker on a manual clock in exact milliseconds.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/transport/instruct_data.h"
#include "net/transport/receive_handle.h"
#include "net/transport/socket_clock.h"
#include "net/transport/socket_worker.h"

namespace TBNetCore {

class BridgeSocket final : public ISocketWorker {
 public:
  static constexpr const char* ConnectSuccess = "connect.success";
  static constexpr const char* KeepAlive = "keep.alive";
  static constexpr const char* Heart = "heart.back";
  static constexpr const char* Alive = "alive";
  static constexpr const char* Notify = "notify";

  enum class State { Created, Connecting, Connected, Live, Failed, Disposed };

  struct Timing {
    std::int64_t heartSendInviteMs = 3000;
    std::int64_t heartTimeoutMs = 6000;
    // From the TCP connection to "connect.success"; a server that accepts and then stays
    // silent, or whose challenge cannot be answered, ends in "connect.fail" after this.
    std::int64_t handshakeTimeoutMs = 6000;
  };

  explicit BridgeSocket(std::int64_t heartSendInviteMs = 3000, std::int64_t heartTimeoutMs = 6000);
  BridgeSocket(std::shared_ptr<SocketClock> clock, Timing timing);
  ~BridgeSocket() override;
  BridgeSocket(const BridgeSocket&) = delete;
  BridgeSocket& operator=(const BridgeSocket&) = delete;

  void Init(const std::string& pIp, int pPort, const std::string& token,
            IReceiveHandle* pReceiveHandle) override;

  // Queue an instruction for the send worker. Always true: the result of the write is not
  // known yet.
  bool Send(const std::string& action);
  bool Send(const std::string& action, const std::string& data) override;
  bool Send(const std::string& action, int version, const std::string& data);

  // Sends one instruction at once on the calling thread, with the session token and a fresh
  // digest. False when there is no usable connection or the write failed.
  bool SendDataTransit(InstructData cmd);

  // Replaces the handler; may be called from inside the handler's own callback.
  void RegReceiveListener(IReceiveHandle* pReceiveHandle);

  // Never waits for another thread's write: a heartbeat that finds a write in progress is
  // skipped (and counts as unanswered), so a server that stops reading still times out.
  bool SendHeart();
  bool SendAlive();

  // Local failure notice: a "notify" instruction queued for delivery as if the server sent it.
  void HeartBreak(const std::string& code, const std::string& msg);

  // One frame without its length field, as the reader hands it over; false when it cannot
  // be unpacked.
  bool ReceiveData(std::vector<std::uint8_t> bytes);  // its own copy, unmasked in place

  void Dispose() override;

  // Blocks until every disposed worker's threads have ended. For tests and the app's exit.
  static void WaitForDisposals();

  // Sent in each heartbeat as "r"; nothing in the app sets it.
  class OnlineFlag {
   public:
    OnlineFlag& operator=(bool value) {
      mValue->store(value);
      return *this;
    }
    operator bool() const { return mValue->load(); }

   private:
    friend class BridgeSocket;
    std::shared_ptr<std::atomic<bool>> mValue = std::make_shared<std::atomic<bool>>(false);
  };
  OnlineFlag IsOnlineLiving;

  // For tests and the session manager's logs.
  State GetState() const;
  std::int64_t HeartTime() const;
  std::string SessionId() const;

  // The worker's state, shared with its threads and, after Dispose, with the reaper.
  class Worker;

 private:
  std::shared_ptr<Worker> Current() const;

  mutable std::mutex mWorkerMutex;  // guards mWorker: Dispose may come from a handler's callback
  std::shared_ptr<Worker> mWorker;  // null once disposed
};

}  // namespace TBNetCore
