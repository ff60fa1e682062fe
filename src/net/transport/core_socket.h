#pragma once
// One TCP connection to the socket server: the connect step and the frame reader, each on its
// own thread, and the serialised socket write that the send worker, the reader and the
// heartbeat share.
//
//   Init ──▶ connecting ──(connected: OnConnected)──▶ reading ──(broken / bad length)──▶ unusable
//               │                           │                                  ▲
//               └──(fails)──▶ "connect.fail" └──(packet not unpackable)─────────┘ (no notice)
//   GiveUp (the heartbeat timed out) also makes it unusable. Whatever the failures, the
//   connection raises one notice at most.
//   Stop/Dispose from any state: unusable, every wait woken, both threads joined; Dispose
//   then closes the socket.
//
// Every blocking step (connect, read, write) waits in poll() together with a wake pipe, so a
// stop interrupts it at once and the threads can simply be joined: once Stop() returns, no
// thread of this object touches the connection any more. The reader receives straight into
// a FrameSplitter and hands each frame to the owner where it lies.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TBNetCore {

// What a connection reports to the worker that owns it, from the connection's own threads.
class SocketOwner {
 public:
  virtual ~SocketOwner() = default;
  // The TCP connection is established; the reader starts right after.
  virtual void OnConnected() = 0;
  // One received frame without its length field. The owner may change the bytes (unmask
  // them in place); false when the frame cannot be unpacked.
  virtual bool OnFrame(std::uint8_t* frame, std::size_t size) = 0;
  // The connection's one failure notice ("connect.fail" or "distconnection").
  virtual void OnFailure(const std::string& code, const std::string& msg) = 0;
};

class CoreSocket {
 public:
  enum class WriteOutcome { Written, Failed, Busy };

  CoreSocket();
  ~CoreSocket();
  CoreSocket(const CoreSocket&) = delete;
  CoreSocket& operator=(const CoreSocket&) = delete;

  // Starts the connect thread and returns at once. ip must be a numeric IPv4 address.
  void Init(const std::string& ip, int port, const std::string& sessionId, SocketOwner* owner);

  // Writes the whole frame, serialised with every other writer. False when there is nothing
  // to send, the connection is not usable, or the write failed (then the connection is
  // reported broken once).
  bool SendData(const std::vector<uint8_t>& data);
  // The same, but Busy, with nothing written, while another thread's write is in progress.
  WriteOutcome TrySendData(const std::vector<uint8_t>& data);

  // Reports the connection broken ("distconnection") the first time only.
  void Disconnect();

  // For the heartbeat time-out: marks the connection unusable and wakes every wait, so a
  // write that cannot complete gives up. True when no failure notice has been raised for
  // this connection yet; the caller then raises its own, the connection's only one.
  bool GiveUp();

  // Marks the connection unusable, wakes every wait and joins the connect and reader threads.
  // Writers already inside SendData return false promptly. Safe to call more than once.
  void Stop();
  // Stop, then shut the socket down and close it. Errors are logged and swallowed. With a
  // linger, the sending side is closed first and what the server still sends is read and
  // discarded until it closes too (or the linger, in real time, runs out): closing with
  // unread bytes would reset the connection, and a reset can discard at the server what we
  // wrote last.
  void Dispose(std::chrono::milliseconds linger = std::chrono::milliseconds(0));

  std::string SessionId() const;
  void SetSessionId(const std::string& sessionId);

  bool IsUsable() const { return mIsThreadRunning; }
  bool IsConnected() const { return mConnected; }

 private:
  enum class Wait { Ready, Stopped, Failed };

  void RunConnect(std::string ip, int port);
  void RunReader();
  Wait WaitFor(short events, int timeoutMs = -1);
  WriteOutcome Write(const std::vector<uint8_t>& data, bool waitForOtherWriters);
  void Wake();
  void RaiseReaderFailure();
  static void DiscardUntilClosed(int fd, std::chrono::milliseconds linger);

  SocketOwner* mBridgeSocket = nullptr;
  std::atomic<int> mSocket{-1};
  int mWakeRead = -1;
  int mWakeWrite = -1;

  std::atomic<bool> mIsThreadRunning{true};  // the connection is usable
  std::atomic<bool> mConnected{false};
  std::atomic<bool> mStopping{false};
  std::atomic<bool> mNoticeRaised{false};  // one failure notice per connection

  mutable std::mutex mSessionMutex;
  std::string mSessionId;

  std::mutex mWriteMutex;

  std::mutex mThreadMutex;  // guards starting the reader against a concurrent stop
  std::thread mConnectThread;
  std::thread mReciveThread;
  std::atomic<bool> mDisposed{false};
  std::string mIp;
};

}  // namespace TBNetCore
