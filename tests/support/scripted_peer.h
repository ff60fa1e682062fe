#pragma once
// A small socket server on loopback for transport tests: it accepts the app's connection,
// decodes every client frame it receives and sends server frames (or raw bytes) on request,
// so a test can play the server's side step by step. Binds port 0. Its thread blocks in
// poll() with a wake pipe, so stopping, pausing and resuming never wait for a time-out.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/instruct_data.h"

namespace torv::test {

class ScriptedPeer {
 public:
  using Clock = std::chrono::steady_clock;
  struct Received {
    TBNetCore::InstructData instruct;
    Clock::time_point at;
  };
  // Called on the peer's thread for every decoded client instruction; may call Send.
  using Observer = std::function<void(const TBNetCore::InstructData&)>;

  ScriptedPeer();
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  int Port() const { return mPort; }
  const char* Ip() const { return "127.0.0.1"; }

  // Waits until a client is connected (the latest one replaces an earlier one).
  bool WaitForClient(std::chrono::milliseconds timeout = std::chrono::seconds(3));
  // Waits until the current client has closed its side.
  bool WaitForClientClosed(std::chrono::milliseconds timeout = std::chrono::seconds(3));

  // One server frame holding the instructions.
  bool Send(const std::vector<TBNetCore::InstructData>& instructs);
  bool Send(const std::string& action, const std::string& message);
  // Bytes as they are; a test splits or breaks frames with this.
  bool SendRaw(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> Frame(const std::string& action, const std::string& message);
  // Closes the connection to the current client.
  void CloseClient();

  // Answer every "heart" with "heart.back" (on by default).
  void AnswerHeartbeats(bool on) { mAnswerHearts = on; }
  // Stop reading from the client, so its writes back up.
  void PauseReading(bool paused);
  // Bytes from the client that have arrived but are not read yet (0 without a client).
  size_t UnreadBytes() const;
  // Waits until the client has sent bytes that are not read yet (while reading is paused:
  // the client's write has begun and is backing up).
  bool WaitForUnreadBytes(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void SetObserver(Observer observer);

  // The next instruction with this action that no earlier WaitFor returned.
  std::optional<TBNetCore::InstructData> WaitFor(const std::string& action,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(3));
  std::vector<Received> All() const;
  int Count(const std::string& action) const;

 private:
  void Run();
  void ServeClient(int fd);
  bool WriteAll(int fd, const uint8_t* data, size_t n);
  void WakeThread();

  int mListen = -1;
  int mPort = 0;
  int mWakeRead = -1;
  int mWakeWrite = -1;
  std::atomic<bool> mStop{false};
  std::atomic<bool> mAnswerHearts{true};
  std::atomic<bool> mPaused{false};
  std::thread mThread;

  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  int mClient = -1;  // under mMutex
  bool mClientClosed = false;
  std::vector<Received> mReceived;
  std::vector<bool> mTaken;
  Observer mObserver;
  std::mutex mWriteMutex;
};

}  // namespace torv::test
