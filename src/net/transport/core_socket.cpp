#include "net/transport/core_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/log.h"
#include "net/transport/frame_codec.h"

namespace TBNetCore {
namespace {

// "HH:mm:ss.fff" in local time, for the reader's failure line.
std::string LocalTimeWithMillis() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

bool IsThisThread(const std::thread& t) { return t.get_id() == std::this_thread::get_id(); }

}  // namespace

CoreSocket::CoreSocket() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    mWakeRead = fds[0];
    mWakeWrite = fds[1];
  } else {
    Log::e(std::string("socket wake pipe could not be created: ") + std::strerror(errno));
  }
}

CoreSocket::~CoreSocket() {
  Dispose();
  if (mWakeRead >= 0) ::close(mWakeRead);
  if (mWakeWrite >= 0) ::close(mWakeWrite);
}

void CoreSocket::Init(const std::string& ip, int port, const std::string& sessionId, SocketOwner* owner) {
  std::lock_guard lock(mThreadMutex);
  if (mStopping || mConnectThread.joinable()) return;
  mBridgeSocket = owner;
  mIp = ip;
  SetSessionId(sessionId);
  mConnectThread = std::thread(&CoreSocket::RunConnect, this, ip, port);
}

std::string CoreSocket::SessionId() const {
  std::lock_guard lock(mSessionMutex);
  return mSessionId;
}

void CoreSocket::SetSessionId(const std::string& sessionId) {
  std::lock_guard lock(mSessionMutex);
  mSessionId = sessionId;
}

void CoreSocket::RunConnect(std::string ip, int port) {
  auto fail = [&] {
    mIsThreadRunning = false;
    mNoticeRaised = true;
    if (mStopping) return;  // disposal interrupted the attempt: nobody waits for a notice
    if (mBridgeSocket) mBridgeSocket->OnFailure("connect.fail", "connect ip [" + ip + "] fail.");
  };

  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (port <= 0 || port > 65535 || inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1 ||
      mWakeRead < 0) {
    fail();
    return;
  }
  address.sin_port = htons(static_cast<uint16_t>(port));

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    fail();
    return;
  }
  mSocket = fd;  // from here on Dispose closes it
  // Instructions are small and answered at once; do not hold them back for coalescing.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) {
      fail();
      return;
    }
    // No own time-out: the platform's connect gives up by itself, a stop wakes us earlier.
    if (WaitFor(POLLOUT) != Wait::Ready) {
      fail();
      return;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      fail();
      return;
    }
  }
  mConnected = true;
  if (mStopping) return;
  if (mBridgeSocket) mBridgeSocket->OnConnected();

  std::lock_guard lock(mThreadMutex);
  if (mStopping) return;
  mReciveThread = std::thread(&CoreSocket::RunReader, this);
}

CoreSocket::Wait CoreSocket::WaitFor(short events, int timeoutMs) {
  pollfd fds[2] = {{mSocket.load(), events, 0}, {mWakeRead, POLLIN, 0}};
  for (;;) {
    if (!mIsThreadRunning) return Wait::Stopped;
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Wait::Failed;
    }
    if (fds[1].revents != 0 || !mIsThreadRunning) return Wait::Stopped;
    // Errors and hang-ups count as ready too: the next read or write tells what happened.
    return Wait::Ready;
  }
}

void CoreSocket::RaiseReaderFailure() {
  if (!mIsThreadRunning) return;  // stopped or already broken: nothing more to say
  mConnected = false;
  Log::e("socket 异常" + LocalTimeWithMillis());
  Disconnect();
}

void CoreSocket::RunReader() {
  // Most replies are small; a frame whose length is known gets room for all of it, so one
  // read can take it whole.
  constexpr std::size_t kReadChunk = 64u * 1024u;
  FrameSplitter splitter(FrameDirection::ServerToClient);
  while (mIsThreadRunning) {
    while (auto frame = splitter.NextInPlace()) {
      if (!mBridgeSocket || !mBridgeSocket->OnFrame(frame->data(), frame->size())) {
        // A packet we cannot read leaves the stream in an unknown state: stop reading without
        // a notice; the heartbeat times out and the session manager reconnects.
        mIsThreadRunning = false;
        return;
      }
      if (!mIsThreadRunning) return;
    }
    if (splitter.Invalid()) {
      // Lengths of 4 or less cannot be a frame, and huge ones are not allocated: either way
      // the stream is out of step and cannot be trusted any more.
      Log::e("接受信息位数不对");
      Disconnect();
      return;
    }
    const std::span<std::uint8_t> room = splitter.Prepare(kReadChunk);
    const ssize_t r = ::recv(mSocket.load(), room.data(), room.size(), 0);
    if (r > 0) {
      splitter.Commit(static_cast<std::size_t>(r));
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitFor(POLLIN) != Wait::Ready) {
        RaiseReaderFailure();
        return;
      }
    } else {
      // The server closed its side, or the connection broke.
      RaiseReaderFailure();
      return;
    }
  }
}

bool CoreSocket::SendData(const std::vector<uint8_t>& data) {
  return Write(data, /*waitForOtherWriters*/ true) == WriteOutcome::Written;
}

CoreSocket::WriteOutcome CoreSocket::TrySendData(const std::vector<uint8_t>& data) {
  return Write(data, /*waitForOtherWriters*/ false);
}

CoreSocket::WriteOutcome CoreSocket::Write(const std::vector<uint8_t>& data, bool waitForOtherWriters) {
  if (data.empty() || !mIsThreadRunning) return WriteOutcome::Failed;
  if (!mConnected) {
    // Still connecting: there is nothing to write to yet, and the connection is not broken,
    // so no notice; the connect step reports its own outcome.
    Log::e("socket not connected yet, data not sent");
    return WriteOutcome::Failed;
  }
  std::string failure;
  {
    // One whole frame at a time: the send worker, the reader and the heartbeat all write.
    std::unique_lock lock(mWriteMutex, std::defer_lock);
    if (waitForOtherWriters) {
      lock.lock();
    } else if (!lock.try_lock()) {
      return WriteOutcome::Busy;
    }
    size_t sent = 0;
    while (sent < data.size()) {
      if (!mIsThreadRunning) return WriteOutcome::Failed;
      const ssize_t r = ::send(mSocket.load(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (r > 0) {
        sent += static_cast<size_t>(r);
      } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (WaitFor(POLLOUT) != Wait::Ready) return WriteOutcome::Failed;
      } else if (r < 0 && errno == EINTR) {
        continue;
      } else {
        failure = r < 0 ? std::strerror(errno) : "0 bytes";
        break;
      }
    }
  }
  if (failure.empty()) return WriteOutcome::Written;
  Log::e("socket write failed: " + failure);
  mConnected = false;
  Disconnect();
  return WriteOutcome::Failed;
}

void CoreSocket::Wake() {
  if (mWakeWrite >= 0) {
    const uint8_t b = 1;
    [[maybe_unused]] ssize_t r = ::write(mWakeWrite, &b, 1);
  }
}

void CoreSocket::Disconnect() {
  if (!mIsThreadRunning.exchange(false)) return;
  Wake();
  if (!mNoticeRaised.exchange(true) && mBridgeSocket) {
    mBridgeSocket->OnFailure("distconnection", "native net error.");
  }
}

bool CoreSocket::GiveUp() {
  mIsThreadRunning = false;
  Wake();
  return !mNoticeRaised.exchange(true);
}

void CoreSocket::Stop() {
  {
    std::lock_guard lock(mThreadMutex);
    mStopping = true;
  }
  mIsThreadRunning = false;
  Wake();
  // The connect thread is joined first: it is the one that may still start the reader.
  for (std::thread* t : {&mConnectThread, &mReciveThread}) {
    if (!t->joinable()) continue;
    if (IsThisThread(*t)) {
      Log::e("socket cannot be stopped from its own thread");
      continue;
    }
    t->join();
  }
}

void CoreSocket::Dispose(std::chrono::milliseconds linger) {
  if (mDisposed.exchange(true)) return;
  Stop();
  const int fd = mSocket.exchange(-1);
  if (fd < 0) return;
  if (mConnected.exchange(false)) {
    if (linger.count() > 0 && ::shutdown(fd, SHUT_WR) == 0) DiscardUntilClosed(fd, linger);
    if (::shutdown(fd, SHUT_RDWR) != 0 && errno != ENOTCONN) {
      Log::w(std::string("socket shutdown: ") + std::strerror(errno));
    }
  }
  if (::close(fd) != 0) Log::w(std::string("socket close: ") + std::strerror(errno));
}

void CoreSocket::DiscardUntilClosed(int fd, std::chrono::milliseconds linger) {
  const auto end = std::chrono::steady_clock::now() + linger;
  uint8_t sink[16 * 1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    const ssize_t r = ::recv(fd, sink, sizeof sink, 0);
    if (r == 0) return;  // the server has closed its side
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
  }
}

}  // namespace TBNetCore
