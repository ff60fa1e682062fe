#pragma once
// A simulated app for the devserver tests: a plain blocking TCP client that speaks the app's
// framing through the app's own codec. Every wait is bounded (a real socket is involved);
// that something did not arrive is checked after a round trip that must come back after it.

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/wire.h"
#include "net/transport/byte_util.h"

namespace torv::devserver::test {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

inline constexpr auto kWait = std::chrono::milliseconds(3000);

struct Received {
  std::string action;
  json message;  // parsed message (null when absent or not JSON)
};

class AppClient {
 public:
  // `fromAddress` picks the loopback address the connection comes from (127.0.0.0/8 all
  // reach the server), so tests can play several peers.
  explicit AppClient(std::uint16_t port, std::string connectToken = "gateway-token", const char* fromAddress = nullptr)
      : mToken(std::move(connectToken)) {
    mFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fromAddress) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      ::inet_pton(AF_INET, fromAddress, &from.sin_addr);
      if (::bind(mFd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        ::close(mFd);
        mFd = -1;
        return;
      }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(mFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(mFd);
      mFd = -1;
    }
    int one = 1;
    if (mFd >= 0) ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~AppClient() {
    if (mFd >= 0) ::close(mFd);
  }
  AppClient(const AppClient&) = delete;
  AppClient& operator=(const AppClient&) = delete;

  bool Connected() const { return mFd >= 0; }
  const std::string& Token() const { return mToken; }

  // Answers the challenge as the app does; true once "connect.success" named a token.
  bool Handshake() {
    // A test may have waited for the challenge itself before sending something early.
    auto sync = mChallenge ? mChallenge : WaitFor("sync");
    if (!sync || !sync->message.contains("sign")) return false;
    json answer = sync->message;
    answer["sign"] = TBNetCore::ByteUtil::GetFromString(sync->message["sign"].get<std::string>() + TBNetCore::ByteUtil::KEY);
    SendInstruction("sync", answer.dump());
    auto success = WaitFor("connect.success");
    if (!success || !success->message.contains("token")) return false;
    mToken = success->message["token"].get<std::string>();
    return true;
  }

  void SendBytes(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (mFd >= 0 && sent < bytes.size()) {
      const ssize_t n = ::send(mFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        // The server has closed the connection (and the replies it had sent are gone).
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) mPeerClosed = true;
        return;
      }
      sent += static_cast<std::size_t>(n);
    }
  }

  void SendInstruction(const std::string& action, const std::string& message) {
    auto frame = ClientFrame(action, message, mToken);
    if (frame) SendBytes(*frame);
  }

  void Request(const std::string& name, std::int64_t playerId, const ordered_json& data = nullptr) {
    SendInstruction("zentra.app.action", EnvelopeMessage(name, playerId, data));
  }

  // Sends a request and waits for its reply ("<name>.back") or a rejection ("notify").
  std::optional<Received> Call(const std::string& name, std::int64_t playerId, const ordered_json& data = nullptr) {
    Request(name, playerId, data);
    return WaitForAny({name + ".back", "notify"});
  }

  // The next instruction with one of the names; others received meanwhile are kept.
  std::optional<Received> WaitForAny(const std::vector<std::string>& actions,
                                     std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (auto it = mInbox.begin(); it != mInbox.end(); ++it) {
        for (const auto& a : actions) {
          if (it->action == a) {
            Received r = std::move(*it);
            mInbox.erase(it);
            return r;
          }
        }
      }
      if (!Pump(deadline)) return std::nullopt;
    }
  }
  std::optional<Received> WaitFor(const std::string& action, std::chrono::milliseconds timeout = kWait) {
    return WaitForAny({action}, timeout);
  }

  // A heartbeat round trip, answered on the connection's own strand: once it is back,
  // everything the server had queued for this app before it read the heartbeat has arrived
  // too. The barrier for checking that something did not come. False when closed.
  bool RoundTrip() {
    SendInstruction("heart", R"({"t":0,"r":0})");
    return WaitFor("heart.back").has_value();
  }
  // Whether an instruction of this name has arrived and was not taken yet; never waits.
  bool Holds(const std::string& action) const {
    for (const auto& r : mInbox) {
      if (r.action == action) return true;
    }
    return false;
  }

  // True when the server closes the connection within the timeout.
  bool WaitClosed(std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!mPeerClosed) {
      if (!Pump(deadline)) break;
    }
    return mPeerClosed;
  }

  bool PeerClosed() const { return mPeerClosed; }

 private:
  // Reads what arrives until the deadline or the first frame; false when nothing more can come.
  bool Pump(std::chrono::steady_clock::time_point deadline) {
    if (mFd < 0 || mPeerClosed) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{mFd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    std::uint8_t buf[65536];
    const ssize_t n = ::recv(mFd, buf, sizeof buf, 0);
    if (n <= 0) {
      mPeerClosed = true;
      return false;
    }
    mReader.Append(buf, static_cast<std::size_t>(n));
    for (auto& instruction : mReader.Take()) {
      Received r;
      r.action = instruction.action;
      r.message = json::parse(instruction.message.value_or(""), nullptr, false);
      if (r.message.is_discarded()) r.message = nullptr;
      if (r.action == "sync") mChallenge = r;
      mInbox.push_back(std::move(r));
    }
    return true;
  }

  int mFd = -1;
  std::string mToken;
  bool mPeerClosed = false;
  ServerStreamReader mReader;
  std::deque<Received> mInbox;
  std::optional<Received> mChallenge;
};

}  // namespace torv::devserver::test
