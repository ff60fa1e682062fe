/*
 * Plays the server's end of a TCP connection on one background thread. Run accepts a client and
 * hands it to ServeClient, which splits the bytes into frames, records each instruction, answers
 * heartbeats and calls the observer until the client goes or a newer one connects. Test threads
 * send frames and wait on mChanged for what that thread records. mMutex guards the client
 * descriptor and the records; mWriteMutex keeps writes whole and is taken before mMutex wherever
 * both are held.
 */
#include "support/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>

#include "net/transport/frame_codec.h"

namespace torv::test {

using TBNetCore::InstructData;

ScriptedPeer::ScriptedPeer() {
  int wake[2];
  // Non-blocking, because the drain loops read until the pipe is empty and would otherwise hang
  // there.
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  mWakeRead = wake[0];
  mWakeWrite = wake[1];
  mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(mListen, 4) != 0) {
    // On failure the port stays 0 and no thread runs; the destructor copes with both.
    return;
  }
  // Port 0 let the system choose, so the real number has to be read back.
  socklen_t length = sizeof address;
  ::getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &length);
  mPort = ntohs(address.sin_port);
  mThread = std::thread(&ScriptedPeer::Run, this);
}

ScriptedPeer::~ScriptedPeer() {
  // The flag is set before the wake-up, so the woken thread sees it at its loop test. The
  // descriptors are closed only after the join, when nothing polls them any more.
  mStop = true;
  WakeThread();
  if (mThread.joinable()) mThread.join();
  if (mListen >= 0) ::close(mListen);
  if (mWakeRead >= 0) ::close(mWakeRead);
  if (mWakeWrite >= 0) ::close(mWakeWrite);
}

void ScriptedPeer::WakeThread() {
  const uint8_t b = 1;
  if (mWakeWrite >= 0) {
    // A failed write on a full pipe does no harm: the bytes already in it wake the thread.
    [[maybe_unused]] ssize_t r = ::write(mWakeWrite, &b, 1);
  }
}

void ScriptedPeer::PauseReading(bool paused) {
  mPaused = paused;
  WakeThread();
}

void ScriptedPeer::Run() {
  while (!mStop) {
    pollfd p[2] = {{mListen, POLLIN, 0}, {mWakeRead, POLLIN, 0}};
    if (::poll(p, 2, -1) <= 0) continue;
    if (p[1].revents & POLLIN) {
      uint8_t drain[64];
      while (::read(mWakeRead, drain, sizeof drain) > 0) {
      }
      // Going round again tests mStop first; a connection that is also pending stays readable for
      // the next poll.
      continue;
    }
    const int fd = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ServeClient(fd);
  }
}

void ScriptedPeer::ServeClient(int fd) {
  {
    std::lock_guard lock(mMutex);
    mClient = fd;
    mClientClosed = false;
  }
  mChanged.notify_all();
  TBNetCore::FrameSplitter splitter(TBNetCore::FrameDirection::ClientToServer);
  uint8_t buffer[65536];
  while (!mStop) {
    // While paused only the wake pipe and a newer client are watched.
    pollfd p[3] = {{mWakeRead, POLLIN, 0}, {mListen, POLLIN, 0}, {mPaused ? -1 : fd, POLLIN, 0}};
    if (::poll(p, 3, -1) <= 0) continue;
    if (p[0].revents & POLLIN) {
      uint8_t drain[64];
      while (::read(mWakeRead, drain, sizeof drain) > 0) {
      }
      continue;
    }
    if (p[1].revents & POLLIN) break;  // a newer client replaces this one
    if (p[2].revents == 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    splitter.Append(buffer, static_cast<size_t>(n));
    // One recv may bring several frames or just part of one, so the splitter is emptied here and
    // keeps its state for the next read.
    while (auto frame = splitter.Next()) {
      auto packet = TBNetCore::ProtocolData::convert(*frame);
      if (!packet) continue;
      for (const InstructData& instruct : packet->instructs) {
        Observer observer;
        {
          std::lock_guard lock(mMutex);
          mReceived.push_back({instruct, Clock::now()});
          mTaken.push_back(false);
          // Copied so that it can be called after the lock is released; Send takes mMutex too and
          // would deadlock otherwise.
          observer = mObserver;
        }
        mChanged.notify_all();
        if (instruct.action == "heart" && mAnswerHearts) Send("heart.back", R"({"ret":1,"data":{}})");
        if (observer) observer(instruct);
      }
    }
    if (splitter.Invalid()) break;
  }
  {
    // Waits for a running SendRaw to finish, so the descriptor is not closed, and its number
    // perhaps reused, in the middle of a write.
    std::lock_guard write(mWriteMutex);
    std::lock_guard lock(mMutex);
    ::close(fd);
    mClient = -1;
    mClientClosed = true;
  }
  mChanged.notify_all();
}

bool ScriptedPeer::WaitForClient(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mMutex);
  return mChanged.wait_for(lock, timeout, [this] { return mClient >= 0; });
}

bool ScriptedPeer::WaitForClientClosed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mMutex);
  return mChanged.wait_for(lock, timeout, [this] { return mClientClosed; });
}

bool ScriptedPeer::WriteAll(int fd, const uint8_t* data, size_t n) {
  size_t sent = 0;
  while (sent < n) {
    // The kernel may take fewer bytes than offered: of 10 it may take 4, and the next round sends
    // the other 6. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
    // SIGPIPE that would end the test process.
    const ssize_t r = ::send(fd, data + sent, n - sent, MSG_NOSIGNAL);
    if (r <= 0) {
      if (r < 0 && errno == EINTR) continue;
      return false;
    }
    sent += static_cast<size_t>(r);
  }
  return true;
}

bool ScriptedPeer::SendRaw(const std::vector<uint8_t>& bytes) {
  // Held for the whole write, so a heartbeat answer from the peer's thread cannot land inside a
  // test's frame. mMutex is held just to read the descriptor, which leaves CloseClient free to cut
  // off a blocked write.
  std::lock_guard write(mWriteMutex);
  int fd;
  {
    std::lock_guard lock(mMutex);
    fd = mClient;
  }
  return fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
}

std::vector<uint8_t> ScriptedPeer::Frame(const std::string& action, const std::string& message) {
  InstructData instruct;
  instruct.action = action;
  instruct.message = message;
  instruct.genKey();
  return TBNetCore::PackServerFrame(std::vector<InstructData>{instruct}).value_or(std::vector<uint8_t>{});
}

bool ScriptedPeer::Send(const std::vector<InstructData>& instructs) {
  std::vector<InstructData> signed_ = instructs;
  for (auto& instruct : signed_) instruct.genKey();
  auto frame = TBNetCore::PackServerFrame(signed_);
  return frame && SendRaw(*frame);
}

bool ScriptedPeer::Send(const std::string& action, const std::string& message) {
  InstructData instruct;
  instruct.action = action;
  instruct.message = message;
  return Send(std::vector<InstructData>{instruct});
}

void ScriptedPeer::CloseClient() {
  std::lock_guard lock(mMutex);
  // Shuts down without closing: the serving thread sees the end of the stream, closes the
  // descriptor itself and then reports the client closed. While reading is paused, that happens
  // only after it resumes.
  if (mClient >= 0) ::shutdown(mClient, SHUT_RDWR);
}

bool ScriptedPeer::WaitForUnreadBytes(std::chrono::milliseconds timeout) {
  int fd;
  {
    std::lock_guard lock(mMutex);
    fd = mClient;
  }
  if (fd < 0) return false;
  // The peer's thread does not read while paused, so readiness here means bytes are waiting.
  pollfd p{fd, POLLIN, 0};
  // poll also reports a hang-up, so the byte count decides whether data is really there.
  return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0 && UnreadBytes() > 0;
}

size_t ScriptedPeer::UnreadBytes() const {
  std::lock_guard lock(mMutex);
  int pending = 0;
  if (mClient < 0 || ::ioctl(mClient, FIONREAD, &pending) != 0) return 0;
  return static_cast<size_t>(pending);
}

void ScriptedPeer::SetObserver(Observer observer) {
  std::lock_guard lock(mMutex);
  mObserver = std::move(observer);
}

std::optional<InstructData> ScriptedPeer::WaitFor(const std::string& action,
                                                  std::chrono::milliseconds timeout) {
  std::unique_lock lock(mMutex);
  std::optional<InstructData> found;
  // The predicate claims the entry as it finds it. After "a", "b", "a" arrive, two waits for "a"
  // take the first and third entries, and another one times out empty.
  mChanged.wait_for(lock, timeout, [&] {
    for (size_t i = 0; i < mReceived.size(); ++i) {
      if (!mTaken[i] && mReceived[i].instruct.action == action) {
        mTaken[i] = true;
        found = mReceived[i].instruct;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::vector<ScriptedPeer::Received> ScriptedPeer::All() const {
  std::lock_guard lock(mMutex);
  return mReceived;
}

int ScriptedPeer::Count(const std::string& action) const {
  std::lock_guard lock(mMutex);
  int n = 0;
  // Entries already claimed by WaitFor are counted too.
  for (const auto& r : mReceived) n += r.instruct.action == action ? 1 : 0;
  return n;
}

}  // namespace torv::test
