#pragma once
// The socket worker of one connection attempt: the send and receive queues with their worker
// threads, the heartbeat, the answers to the server's challenge and keep-alive, and the local
// failure notices. The session manager makes one per attempt and disposes it afterwards.
//
//   Init ─▶ connecting ─▶ connected ─("connect.success")─▶ live (heartbeat running)
//                │             │                              │
//                └─────────────┴──── notice ("connect.fail", "distconnection", "timeout")
//                                                             ▼
//                                   failed: workers keep running, nothing reconnects here
//   Dispose from any state: handler cleared first (nothing is delivered afterwards), queued
//   sends still go out while they make progress (until a send stalls for 50 ms, at most 1 s),
//   then every thread is woken and joined and the connection closed. No thread outlives
//   Dispose, so nothing touches the connection or this object afterwards.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/transport/core_socket.h"
#include "net/transport/heartbeat_clock.h"
#include "net/transport/instruct_data.h"
#include "net/transport/message_depth.h"
#include "net/transport/receive_handle.h"
#include "net/transport/socket_worker.h"

namespace TBNetCore {

class BridgeSocket final : public ISocketWorker {
 public:
  static constexpr const char* ConnectSuccess = "connect.success";
  static constexpr const char* KeepAlive = "keep.alive";
  static constexpr const char* Heart = "heart.back";
  static constexpr const char* Alive = "alive";
  static constexpr const char* Notify = "notify";

  explicit BridgeSocket(int64_t heartSendInviteMs = 3000, int64_t heartTimeoutMs = 6000);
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

  void RegReceiveListener(IReceiveHandle* pReceiveHandle);

  // Never waits for another thread's write: a heartbeat that finds a write in progress is
  // skipped (and counts as unanswered), so a server that stops reading still times out.
  bool SendHeart();
  bool SendAlive();

  // Local failure notice: a "notify" instruction queued for delivery as if the server sent it.
  void HeartBreak(const std::string& code, const std::string& msg);

  // Called by the reader with one frame without its length field; false when it cannot be
  // unpacked.
  bool ReceiveData(const std::vector<uint8_t>& bytes);

  void Dispose() override;

  std::atomic<bool> IsOnlineLiving{false};

  // For tests and the session manager's logs.
  int64_t HeartTime() const { return mHeart.RoundTrip(); }
  std::string SessionId() const;

 private:
  static int64_t GetCurrentTime();

  void StartWorking();
  void RunSendThread();
  void RunReceiveThread();
  void runSendHeartThread();
  void RestartHeartbeat();
  void Deliver(InstructData instruct);
  void AnswerSync(const InstructData& instruct);
  // The instruction with the session token and a fresh digest, packed alone into a frame.
  std::optional<std::vector<uint8_t>> PackForSending(InstructData cmd, const CoreSocket& socket);

  std::unique_ptr<CoreSocket> mCoreSocket;

  HeartbeatClock mHeart;
  std::atomic<bool> mIsHeartThreadRunning{true};

  std::mutex mHeartThreadMutex;  // guards mHeartThread: the reader restarts it, Dispose joins it
  std::thread mHeartThread;
  std::atomic<bool> mHeartAlive{false};
  std::mutex mHeartWaitMutex;
  std::condition_variable mHeartWake;

  std::mutex mSendMutex;
  std::condition_variable mSendWake;
  // An empty entry is Dispose's end mark. It cannot be confused with anything that comes off
  // the wire or from Send, unlike an instruction with an empty action.
  std::deque<std::optional<InstructData>> mSendProcess;
  bool mSendDone = false;    // under mSendMutex: the send worker has ended
  uint64_t mSendRounds = 0;  // under mSendMutex: instructions the worker has finished with

  std::mutex mReceiveMutex;
  std::condition_variable mReceiveWake;
  std::deque<std::optional<InstructData>> mReceiveProcess;  // empty entry: the end mark
  bool mReceiveDone = false;        // under mReceiveMutex
  IReceiveHandle* mReceiveHandle = nullptr;  // under mReceiveMutex

  std::thread mSendThread;
  std::thread mReceiveThread;
  std::atomic<bool> mIsThreadRunning{false};
  std::atomic<bool> mAborting{false};  // Dispose gave up waiting: workers end at once
  std::atomic<bool> mDisposed{false};
};

}  // namespace TBNetCore
