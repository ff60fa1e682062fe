#pragma once
// One app connection of the socket server: the "sync" challenge, framing in and out, the
// envelope checks, the requests run one after another on the server's worker pools, and
// the session state (who is signed in) that requests, pushes and timers share.
//
//   accepted ──"sync" sent──▶ awaiting answer ──right answer──▶ live ──▶ closed
//        │                         │ wrong answer / timeout        │ silent too long,
//        └─────────────────────────┴───────────────────────────────┘ bad frame, peer gone

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "devserver/action_handler.h"
#include "devserver/rate_limiter.h"
#include "devserver/socket_server.h"
#include "net/transport/instruct_data.h"

namespace torv::devserver {

class SocketSession : public std::enable_shared_from_this<SocketSession> {
 public:
  static constexpr std::size_t kMaxQueuedRequests = 256;
  // Instructions an app sends before its connection is live (it may queue requests as soon
  // as the socket opens); they run once "connect.success" is out.
  static constexpr std::size_t kMaxHeldInstructions = 32;
  static constexpr std::size_t kMaxUnsentBytes = 8u << 20;

  SocketSession(SocketServer& server, asio::ip::tcp::socket socket, std::uint64_t id);

  std::uint64_t Id() const { return mId; }

  void Start();

  // Thread-safe: queues one instruction for writing.
  void Send(const std::string& action, const ordered_json& message);
  // The same with the message already as JSON text.
  void Send(const std::string& action, std::string message);

  // Thread-safe: closes once everything queued so far has been written.
  void CloseAfterFlush();
  void CloseNow(const char* reason);
  SessionInfo Info();
  std::string ConnectTokenDigest();
  // A server text in the language this app signed in with.
  std::string Text(const std::string& english);
  std::int64_t AccountId();

  // Ends the sign-in because the account signed in elsewhere.
  void SignOut();
  // Runs the handshake, silence and keep-alive rules now and sets the next check.
  void Check(std::int64_t now);

 private:
  // When the next check is due; on the loop only.
  std::int64_t NextDeadline();
  bool IsLive();
  // One receive takes whatever has arrived (a request and a heartbeat that met, or a part of
  // a long frame); the frames are cut from the connection's buffer where they lie.
  void Read();
  void OnRead(std::size_t n);
  // Checks the length field of the frame at the front; false (and closed) when refused.
  bool StartFrame();
  void OnFrame(std::uint8_t* body, std::size_t size);
  void OnInstruction(const TBNetCore::InstructData& instruction);
  void OnSyncAnswer(const TBNetCore::InstructData& instruction);
  void OnEnvelope(const TBNetCore::InstructData& instruction);

  // Requests of one connection run one after another, in arrival order. Sign-ins, which
  // hash passwords slowly, run on their own pool so that a burst of them never holds up
  // other connections' ordinary requests.
  void RunNextRequest();

  // On the worker pool, one request at a time for this connection.
  // The handler works on a copy of the state: it may hash a password for a long while, and
  // the state lock is what the I/O loop, the timer sweep and pushes to this session take.
  void RunAction(const std::string& name, std::int64_t playerId, const nlohmann::json& data);

  // Checked before any password is hashed, so a refused attempt costs next to nothing.
  std::string SignInRefusal();
  // Chat lines and new accounts come at a human pace; a script that sends them by the
  // thousand (new accounts are also how check-in coupons would be farmed) is refused.
  std::string PaceRefusal(const std::string& name, const SessionState& state);
  void SpendPace(const std::string& name, const SessionState& state, bool succeeded);

  // What this connection holds before it has answered the challenge counts against the
  // server-wide allowance; on the loop only. False (and the connection closed) past it.
  bool ChargeEarly(std::size_t bytes);
  void ReleaseEarly();

  // The app bounds how deep a received message may nest, and so does the server: copying
  // or comparing a tree recurses once per level.
  static nlohmann::json ParseBounded(const std::string& text);
  void Refuse(const std::string& name, const std::string& message);
  // A sign-in names the app's language; from then on its texts are written in it.
  void TakeLanguage(const std::string& name, const nlohmann::json& data, SessionState& state);
  void Queue(std::optional<std::vector<std::uint8_t>> frame);
  void WriteNext();
  void Close(const char* reason);

  SocketServer& mServer;
  asio::ip::tcp::socket mSocket;
  // The connection's event loop. One thread runs each loop, so the handlers of a connection
  // never overlap without a strand of their own; "strand-only" below means on this loop.
  asio::any_io_executor mLoop;
  struct PendingRequest {
    std::string name;
    std::int64_t playerId = 0;
    nlohmann::json data;
  };
  std::mutex mRequestsMutex;
  std::deque<PendingRequest> mRequests;
  bool mRequestRunning = false;
  const std::uint64_t mId;
  std::string mAddress;  // the peer's address without its port
  std::string mPeer;
  TokenBucket mSignIns;  // request runner only

  // Strand-only (on the loop).
  // Received bytes: [mInStart, mInEnd) not yet handled; mFrameSize is the size of the frame
  // at mInStart once its length field is checked, else 0.
  std::vector<std::uint8_t> mIn;
  std::size_t mInStart = 0, mInEnd = 0, mFrameSize = 0;
  // Frames waiting to go out; the first mWriting of them are in the write under way (a
  // deque keeps their bytes where they are while more are queued behind them).
  std::deque<std::vector<std::uint8_t>> mOutbox;
  std::size_t mWriting = 0;
  std::array<asio::const_buffer, 16> mGather;  // what the write under way points at
  std::size_t mOutboxBytes = 0;
  std::string mSign;
  std::string mConnectToken;  // the token the challenge answer carried
  bool mSessionTokenSeen = false;
  std::vector<TBNetCore::InstructData> mHeld;
  std::size_t mHeldBytes = 0;
  std::size_t mEarlyCharged = 0;  // of the server-wide allowance
  bool mClosed = false;
  std::atomic<bool> mGone{false};  // closed; read by the request runner
  bool mCloseWhenFlushed = false;
  std::int64_t mAcceptedAt = 0, mLastHeard = 0, mLastKeepAlive = 0;

  // Shared with the worker and the server.
  std::mutex mStateMutex;
  bool mLive = false;
  std::string mToken;
  SessionState mState;
  std::uint64_t mSignOuts = 0;  // counts SignOut() calls
};

}  // namespace torv::devserver
