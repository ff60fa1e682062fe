#pragma once
// The devserver's socket side: accepts app connections (each a SocketSession, in
// socket_session.h), keeps the table of sessions, asks silent apps to prove they are alive,
// closes the ones that stay silent, and delivers pushes to the sessions of an account.
//
// Network work runs on a few I/O threads; requests run on worker pools, one at a time per
// connection, so a slow sign-in (password hashing) never stalls other connections.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "devserver/action_handler.h"
#include "devserver/rate_limiter.h"
#include "devserver/session_info.h"

namespace torv::devserver {

ClockMs SteadyClockMs();

struct SocketOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  // Each I/O thread runs its own event loop and its share of the connections, so a reply is
  // read, answered and written on one thread without waking another.
  int ioThreads = 2;
  // 0: ordinary requests run on the I/O thread that read them, which saves the hop to a pool
  // and back (two thread wake-ups per reply). A connection is then read only as fast as its
  // requests are answered, so a peer that piles up requests is slowed down by its own
  // connection, and still dropped once it stops reading its replies.
  int workerThreads = 0;
  int signInThreads = 4;                     // for the actions that hash passwords
  std::int64_t keepAliveIntervalMs = 15000;  // "keep.alive" after this long without one
  std::int64_t idleTimeoutMs = 45000;        // closed after this long without any frame
  std::int64_t handshakeTimeoutMs = 10000;   // closed when "sync" is not answered in time
  std::int64_t sweepPeriodMs = 200;          // how often the timers above are checked
  std::size_t maxFrameBytes = 1u << 20;      // larger length fields close the connection
  // Until the challenge is answered a peer has proved nothing, so what it may make the
  // server inflate and hold is small: an app only queues a sign-in or two by then.
  std::size_t maxEarlyBlockBytes = 64u << 10;  // one frame's instruction block, inflated
  std::size_t maxHeldBytes = 128u << 10;       // all instructions held until then
  // The same, over all connections together: many peers each just under their own cap must
  // not add up to what the machine has. Past it, a connection's new data is refused and
  // that connection closed; connections already holding data keep it.
  std::size_t maxEarlyTotalBytes = 32u << 20;
  // Sign-in attempts (the actions that hash a password): per connection, and failed ones
  // per peer address; each allowance comes back evenly over signInRefillMs.
  int signInsPerConnection = 5;
  int failedSignInsPerAddress = 20;
  std::int64_t signInRefillMs = 60000;
  // Chat lines per account and per peer address, each allowance back over chatRefillMs:
  // a person writes a line a second at most; a script must not flood a friend's phone.
  int chatMessagesPerAccount = 20;
  int chatMessagesPerAddress = 60;
  std::int64_t chatRefillMs = 20000;
  // New accounts (registration and guest start) per peer address: a device makes one now
  // and then, and each new account collects the check-in coupons again.
  int registrationsPerAddress = 10;
  std::int64_t registrationRefillMs = 3600000;
  std::string messageSalt;
  ClockMs clock;  // milliseconds; steady clock when empty
};

class SocketSession;

class SocketServer {
 public:
  SocketServer(SocketOptions options, ActionHandler& handler, Store& store);
  ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  // Binds and starts the threads; throws when the address cannot be bound.
  void Start();
  void Stop();
  // Stops accepting and drops every connection; StartListener binds the same port again.
  void StopListener();
  void StartListener();
  std::uint16_t Port() const { return mPort; }

  // Sends an instruction to every live session of the account (only to those whose current
  // player is `playerId` when it is not 0); returns how many got it.
  int PushToAccount(std::int64_t accountId, const std::string& action, const nlohmann::ordered_json& message,
                    std::int64_t playerId = 0);
  int Broadcast(const std::string& action, const nlohmann::ordered_json& message);
  // Tells the account's sessions that it signed in elsewhere, and ends them.
  int SendOtherLogin(std::int64_t accountId, std::uint64_t exceptSession = 0);
  std::vector<SessionInfo> Sessions();
  // Waits (at most `limit`) until no more than `count` sessions are live; false on time-out.
  bool WaitForSessionsAtMost(std::size_t count, std::chrono::milliseconds limit);
  // Runs the keep-alive and silence checks that are due (they also run every sweep period).
  // Only sessions with something due are touched, so idle ones cost nothing.
  void Sweep();

  // Used by sessions.
  const SocketOptions& Options() const { return mOptions; }
  std::int64_t Now() const { return mOptions.clock(); }
  ActionHandler& Handler() { return mHandler; }
  Store& Storage() { return mStore; }
  asio::thread_pool& Workers() { return mWorkers; }
  asio::thread_pool& SignInWorkers() { return mSignInWorkers; }
  void Forget(std::uint64_t sessionId);
  void ScheduleCheck(const std::shared_ptr<SocketSession>& session, std::int64_t at);
  // Moves a live session from one account's index entry to another's (0: none).
  void Reindex(std::uint64_t sessionId, std::int64_t fromAccount, std::int64_t toAccount);
  void AfterSignIn(const std::shared_ptr<SocketSession>& session, std::int64_t accountId);
  RateLimiter& FailedSignIns() { return mFailedSignIns; }
  RateLimiter& ChatsByAccount() { return mChatsByAccount; }
  RateLimiter& ChatsByAddress() { return mChatsByAddress; }
  RateLimiter& Registrations() { return mRegistrations; }
  // The server-wide allowance for what connections hold before answering the challenge.
  // Reserve is all or nothing: false (nothing taken) when `bytes` would exceed the cap.
  bool ReserveEarlyBytes(std::size_t bytes);
  void ReleaseEarlyBytes(std::size_t bytes);
  std::size_t EarlyBytes() const { return mEarlyBytes.load(); }
  // The language an app install (by its connect token's digest) last signed in with, so a
  // sign-in resumed after a reconnect answers in it too. Kept in memory only.
  void RememberLanguage(const std::string& tokenDigest, TextLanguage language);
  std::optional<TextLanguage> RememberedLanguage(const std::string& tokenDigest);
  // Whether a live session is signed in with this player as its current player.
  bool PlayerSignedIn(std::int64_t accountId, std::int64_t playerId);

 private:
  void Accept();
  void ScheduleSweep();
  void CloseAllSessions();
  std::vector<std::shared_ptr<SocketSession>> Snapshot();
  // The sessions signed in to the account.
  std::vector<std::shared_ptr<SocketSession>> SessionsOf(std::int64_t accountId);

  SocketOptions mOptions;
  ActionHandler& mHandler;
  Store& mStore;
  std::uint16_t mPort = 0;
  std::atomic<bool> mRunning{false};
  std::atomic<std::uint64_t> mNextId{1};

  RateLimiter mFailedSignIns;
  RateLimiter mChatsByAccount;
  RateLimiter mChatsByAddress;
  RateLimiter mRegistrations;
  std::atomic<std::size_t> mEarlyBytes{0};

  std::mutex mSessionsMutex;
  std::condition_variable mSessionsGone;  // told when a session is forgotten
  std::unordered_map<std::uint64_t, std::weak_ptr<SocketSession>> mSessions;

  std::mutex mLanguagesMutex;
  std::unordered_map<std::string, TextLanguage> mLanguages;

  std::mutex mIndexMutex;
  std::unordered_map<std::int64_t, std::vector<std::uint64_t>> mByAccount;

  struct Due {
    std::int64_t at;
    std::weak_ptr<SocketSession> session;
    bool operator>(const Due& o) const { return at > o.at; }
  };
  std::mutex mDueMutex;
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> mDue;

  // Declared after what handlers refer to, so destroyed before it. The pools go before the
  // I/O context, so a request left queued at shutdown releases its connection while the
  // context still exists.
  // The first loop also runs the acceptor and the sweep timer; accepted connections are
  // dealt out to the loops in turn.
  std::vector<std::unique_ptr<asio::io_context>> mIos;
  std::size_t mNextIo = 0;  // acceptor's handler only
  asio::thread_pool mWorkers;
  asio::thread_pool mSignInWorkers;
  std::unique_ptr<asio::ip::tcp::acceptor> mAcceptor;
  std::unique_ptr<asio::steady_timer> mSweepTimer;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> mWork;
  std::vector<std::thread> mThreads;
};

}  // namespace torv::devserver
