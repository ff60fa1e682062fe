#include "devserver/socket_server.h"

#include <chrono>
#include <deque>
#include <future>

#include "base/log.h"
#include "devserver/secrets.h"
#include "devserver/wire.h"
#include "net/transport/byte_util.h"
#include "net/transport/digests.h"
#include "net/transport/message_depth.h"
#include "net/transport/protocol_data.h"

namespace torv::devserver {

using asio::ip::tcp;

ClockMs SteadyClockMs() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

namespace {

ordered_json Ok(ordered_json data = ordered_json::object()) { return ordered_json{{"ret", 1}, {"data", std::move(data)}}; }

ordered_json Rejection(const std::string& action, const std::string& message) {
  return Ok(ordered_json{{"code", action}, {"msg", message}, {"action", action}});
}

// The app waits for the reply of these requests itself; a "notify" alone would leave that
// wait open, so a refusal also answers with "<name>.back" and "ret" 0.
bool CallerWaitsForTheReply(const std::string& action) { return action == "user.login" || action == "zeapp.version"; }

}  // namespace

class SocketSession : public std::enable_shared_from_this<SocketSession> {
 public:
  static constexpr std::size_t kMaxQueuedRequests = 256;
  // Instructions an app sends before its connection is live (it may queue requests as soon
  // as the socket opens); they run once "connect.success" is out.
  static constexpr std::size_t kMaxHeldInstructions = 32;
  static constexpr std::size_t kMaxUnsentBytes = 8u << 20;

  SocketSession(SocketServer& server, tcp::socket socket, std::uint64_t id)
      : mServer(server),
        mSocket(std::move(socket)),
        mStrand(asio::make_strand(mSocket.get_executor())),
        mId(id),
        mSignIns(server.Options().signInsPerConnection, server.Options().signInRefillMs, server.Now()) {
    std::error_code ec;
    auto remote = mSocket.remote_endpoint(ec);
    if (!ec) {
      mAddress = remote.address().to_string();
      mPeer = mAddress + ":" + std::to_string(remote.port());
    }
    mState.sessionId = id;
    mAcceptedAt = mLastHeard = mLastKeepAlive = server.Now();
  }

  std::uint64_t Id() const { return mId; }

  void Start() {
    asio::dispatch(mStrand, [self = shared_from_this()] {
      self->mSign = RandomHex(16);
      self->Send("sync", ordered_json{{"sign", self->mSign}});
      self->ReadHeader();
    });
  }

  // Thread-safe: queues one instruction for writing.
  void Send(const std::string& action, const ordered_json& message) {
    auto frame = ServerFrame(action, message);
    if (!frame) return;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(*frame));
    asio::dispatch(mStrand, [self = shared_from_this(), bytes] {
      if (self->mClosed) return;
      // A peer that stops reading must not make the server hold its replies without end.
      self->mOutboxBytes += bytes->size();
      if (self->mOutboxBytes > kMaxUnsentBytes) return self->Close("peer does not read its replies");
      self->mOutbox.push_back(bytes);
      if (self->mOutbox.size() == 1) self->WriteNext();
    });
  }

  // Thread-safe: closes once everything queued so far has been written.
  void CloseAfterFlush() {
    asio::dispatch(mStrand, [self = shared_from_this()] {
      self->mCloseWhenFlushed = true;
      if (self->mOutbox.empty()) self->Close("ended by the server");
    });
  }

  void CloseNow(const char* reason) {
    asio::dispatch(mStrand, [self = shared_from_this(), reason] { self->Close(reason); });
  }

  SessionInfo Info() {
    std::lock_guard lock(mStateMutex);
    return SessionInfo{mId, mPeer, mLive, mState.accountId, mState.currentPlayerId};
  }

  std::string ConnectTokenDigest() {
    std::lock_guard lock(mStateMutex);
    return mState.connectTokenDigest;
  }

  std::int64_t AccountId() {
    std::lock_guard lock(mStateMutex);
    return mLive ? mState.accountId : 0;
  }

  // Ends the sign-in because the account signed in elsewhere.
  void SignOut() {
    std::lock_guard lock(mStateMutex);
    mState.accountId = 0;
    mState.currentPlayerId = 0;
    ++mSignOuts;
  }

  void Sweep(std::int64_t now) {
    asio::dispatch(mStrand, [self = shared_from_this(), now] {
      if (self->mClosed) return;
      const auto& options = self->mServer.Options();
      bool live;
      {
        std::lock_guard lock(self->mStateMutex);
        live = self->mLive;
      }
      if (!live && now - self->mAcceptedAt >= options.handshakeTimeoutMs) {
        self->Close("challenge not answered in time");
      } else if (now - self->mLastHeard >= options.idleTimeoutMs) {
        self->Close("silent too long");
      } else if (live && now - self->mLastKeepAlive >= options.keepAliveIntervalMs) {
        self->mLastKeepAlive = now;
        self->Send("keep.alive", Ok());
      }
    });
  }

 private:
  void ReadHeader() {
    asio::async_read(mSocket, asio::buffer(mHeader), asio::bind_executor(mStrand, [self = shared_from_this()](
                                                                                      std::error_code ec, std::size_t) {
                       if (ec) return self->Close(nullptr);
                       self->OnHeader();
                     }));
  }

  void OnHeader() {
    auto length = TBNetCore::ReadPacketLength(mHeader.data(), mHeader.size(), TBNetCore::FrameDirection::ClientToServer);
    if (length.status != TBNetCore::PacketLength::Status::Ready ||
        length.frameSize > mServer.Options().maxFrameBytes) {
      return Close("impossible frame length");
    }
    mBody.resize(length.frameSize - TBNetCore::kFrameLengthFieldSize);
    asio::async_read(mSocket, asio::buffer(mBody), asio::bind_executor(mStrand, [self = shared_from_this()](
                                                                                    std::error_code ec, std::size_t) {
                       if (ec) return self->Close(nullptr);
                       self->OnBody();
                     }));
  }

  void OnBody() {
    mLastHeard = mServer.Now();
    bool live;
    {
      std::lock_guard lock(mStateMutex);
      live = mLive;
    }
    auto packet = DecodeClientBody(
        mBody, live ? TBNetCore::ByteUtil::kMaxInflatedSize : mServer.Options().maxEarlyBlockBytes);
    if (!packet) return Close(live ? "frame does not decode" : "frame does not decode or is too large before the challenge");
    for (const auto& instruction : packet->instructs) {
      if (mClosed) return;
      OnInstruction(instruction);
    }
    if (!mClosed) ReadHeader();
  }

  void OnInstruction(const TBNetCore::InstructData& instruction) {
    bool live;
    {
      std::lock_guard lock(mStateMutex);
      live = mLive;
    }
    if (!live) {
      if (instruction.action == "sync") return OnSyncAnswer(instruction);
      if (mHeld.size() >= kMaxHeldInstructions) {
        Log::w("devserver: connection " + std::to_string(mId) + " dropped \"" + instruction.action +
               "\" sent before the connection was live");
        return;
      }
      mHeldBytes += instruction.action.size() + instruction.token.size() + instruction.md5.size() +
                    instruction.message.value_or("").size();
      if (mHeldBytes > mServer.Options().maxHeldBytes) return Close("too much sent before the challenge was answered");
      mHeld.push_back(instruction);
      return;
    }
    if (instruction.action == "heart") return Send("heart.back", Ok(ordered_json{{"t", mServer.Now()}}));
    if (instruction.action == "alive" || instruction.action == "sync") return;
    if (instruction.action == "zentra.app.action") return OnEnvelope(instruction);
    Send("notify", Rejection(instruction.action, "Unknown action."));
  }

  void OnSyncAnswer(const TBNetCore::InstructData& instruction) {
    auto message = ParseBounded(instruction.message.value_or(""));
    const std::string expected = TBNetCore::HexDigest(mSign + mServer.Options().messageSalt);
    if (!message.is_object() || !message.contains("sign") || !message["sign"].is_string() ||
        !ConstantTimeEquals(message["sign"].get<std::string>(), expected)) {
      return Close("wrong answer to the challenge");
    }
    const std::string token = RandomHex(16);
    {
      std::lock_guard lock(mStateMutex);
      mLive = true;
      mToken = token;
      if (!instruction.token.empty()) mState.connectTokenDigest = TokenDigest(instruction.token);
    }
    mConnectToken = instruction.token;
    mLastKeepAlive = mServer.Now();
    ordered_json success = Ok(ordered_json{{"token", token}});
    success["token"] = token;
    Send("connect.success", success);
    auto held = std::move(mHeld);
    mHeld.clear();
    mHeldBytes = 0;
    for (const auto& instruction : held) {
      if (mClosed) return;
      OnInstruction(instruction);
    }
  }

  void OnEnvelope(const TBNetCore::InstructData& instruction) {
    const std::string text = instruction.message.value_or("");
    auto envelope = ParseBounded(text);
    std::string name = "zentra.app.action";
    if (envelope.is_object() && envelope.contains("name") && envelope["name"].is_string()) {
      name = envelope["name"].get<std::string>();
    }
    if (!ConstantTimeEquals(instruction.md5, TBNetCore::HexDigest(text + mServer.Options().messageSalt))) {
      return Refuse(name, "The request was damaged on the way.");
    }
    {
      std::lock_guard lock(mStateMutex);
      if (ConstantTimeEquals(instruction.token, mToken)) {
        mSessionTokenSeen = true;
      } else if (mSessionTokenSeen || mConnectToken.empty() || !ConstantTimeEquals(instruction.token, mConnectToken)) {
        // Until the app has read "connect.success" its requests carry the connect token it
        // answered the challenge with; that token, on this connection, stands in for the
        // session token until the app first uses the latter.
        return Refuse(name, "The session token is not valid.");
      }
    }
    if (!envelope.is_object() || !envelope.contains("name") || !envelope["name"].is_string() ||
        !envelope.contains("id") || !envelope["id"].is_number_integer()) {
      return Refuse(name, "The request is not well formed.");
    }
    nlohmann::json data = nlohmann::json::object();
    if (envelope.contains("data")) {
      const auto& raw = envelope["data"];
      if (raw.is_string() && !raw.get_ref<const std::string&>().empty()) {
        data = ParseBounded(raw.get_ref<const std::string&>());
      } else if (!raw.is_string() && !raw.is_null()) {
        data = nlohmann::json(nlohmann::json::value_t::discarded);  // not a JSON text
      }
    }
    if (data.is_discarded() || !data.is_object()) return Refuse(name, "The request is not well formed.");
    const std::int64_t playerId = envelope["id"].get<std::int64_t>();
    bool start = false, flooded = false;
    {
      std::lock_guard lock(mRequestsMutex);
      // An app waits for its replies; a peer that only piles up requests is dropped.
      flooded = mRequests.size() >= kMaxQueuedRequests;
      if (!flooded) {
        mRequests.push_back(PendingRequest{name, playerId, std::move(data)});
        start = !mRequestRunning;
        mRequestRunning = true;
      }
    }
    if (flooded) return Close("too many requests waiting");
    if (start) RunNextRequest();
  }

  // Requests of one connection run one after another, in arrival order. Sign-ins, which
  // hash passwords slowly, run on their own pool so that a burst of them never holds up
  // other connections' ordinary requests.
  void RunNextRequest() {
    PendingRequest next;
    {
      std::lock_guard lock(mRequestsMutex);
      if (mRequests.empty()) {
        mRequestRunning = false;
        return;
      }
      next = std::move(mRequests.front());
      mRequests.pop_front();
    }
    auto& pool = ActionHandler::HashesPasswords(next.name) ? mServer.SignInWorkers() : mServer.Workers();
    asio::post(pool, [self = shared_from_this(), next = std::move(next)] {
      self->RunAction(next.name, next.playerId, next.data);
      self->RunNextRequest();
    });
  }

  // On the worker pool, one request at a time for this connection.
  // The handler works on a copy of the state: it may hash a password for a long while, and
  // the state lock is what the I/O strand, the timer sweep and pushes to this session take.
  void RunAction(const std::string& name, std::int64_t playerId, const nlohmann::json& data) {
    SessionState state;
    std::uint64_t signOuts;
    {
      std::lock_guard lock(mStateMutex);
      state = mState;
      signOuts = mSignOuts;
    }
    const bool signIn = ActionHandler::HashesPasswords(name);
    if (signIn) {
      if (auto refusal = SignInRefusal(); !refusal.empty()) return Refuse(name, refusal);
    }
    ActionResult result = mServer.Handler().Handle(state, name, playerId, data);
    if (signIn && !result.ok) mServer.FailedSignIns().Spend(mAddress, mServer.Now());
    std::int64_t accountId;
    {
      std::lock_guard lock(mStateMutex);
      // Signed out elsewhere meanwhile: that stands, unless this request signed in anew.
      if (mSignOuts != signOuts && !result.signedIn) {
        state.accountId = 0;
        state.currentPlayerId = 0;
      }
      mState = state;
      accountId = mState.accountId;
    }
    // The sign-in is complete (older sessions told, the device bound) before the app hears
    // of it, so whatever the app does next already finds it.
    if (result.signedIn) mServer.AfterSignIn(shared_from_this(), accountId);
    if (result.ok) {
      Send(name + ".back", Ok(std::move(result.data)));
    } else {
      Refuse(name, result.message);
    }
    for (const auto& push : result.pushes) mServer.PushToAccount(push.accountId, push.action, push.message);
  }

  // Checked before any password is hashed, so a refused attempt costs next to nothing.
  std::string SignInRefusal() {
    const auto now = mServer.Now();
    const char* const wait = "Too many sign-in attempts. Please wait a minute and try again.";
    if (!mServer.FailedSignIns().HasToken(mAddress, now)) return wait;
    // Only the request runner of this connection touches its allowance.
    if (!mSignIns.TrySpend(now)) return wait;
    return {};
  }

  // The app bounds how deep a received message may nest, and so does the server: copying
  // or comparing a tree recurses once per level.
  static nlohmann::json ParseBounded(const std::string& text) {
    if (!TBNetCore::NestedWithin(text, TBNetCore::kMaxMessageDepth)) {
      return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return nlohmann::json::parse(text, nullptr, false);
  }

  void Refuse(const std::string& name, const std::string& message) {
    Send("notify", Rejection(name, message));
    if (CallerWaitsForTheReply(name)) {
      Send(name + ".back", ordered_json{{"ret", 0}, {"data", ordered_json{{"msg", message}}}});
    }
  }

  void WriteNext() {
    asio::async_write(mSocket, asio::buffer(*mOutbox.front()),
                      asio::bind_executor(mStrand, [self = shared_from_this()](std::error_code ec, std::size_t) {
                        if (ec || self->mClosed) {
                          // The buffer in flight is released only now that the write is over.
                          self->mOutbox.clear();
                          return self->Close(nullptr);
                        }
                        self->mOutboxBytes -= self->mOutbox.front()->size();
                        self->mOutbox.pop_front();
                        if (!self->mOutbox.empty()) {
                          self->WriteNext();
                        } else if (self->mCloseWhenFlushed) {
                          self->Close("ended by the server");
                        }
                      }));
  }

  void Close(const char* reason) {
    if (mClosed) return;
    mClosed = true;
    if (reason) Log::w("devserver: closing connection " + std::to_string(mId) + " (" + mPeer + "): " + reason);
    std::error_code ec;
    mSocket.shutdown(tcp::socket::shutdown_both, ec);
    mSocket.close(ec);
    // A write still in flight owns the front buffer; its handler clears the queue.
    if (mOutbox.size() > 1) mOutbox.erase(mOutbox.begin() + 1, mOutbox.end());
    {
      std::lock_guard lock(mStateMutex);
      mLive = false;
    }
    mServer.Forget(mId);
  }

  SocketServer& mServer;
  tcp::socket mSocket;
  asio::strand<tcp::socket::executor_type> mStrand;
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

  // Strand-only.
  std::array<std::uint8_t, 4> mHeader{};
  std::vector<std::uint8_t> mBody;
  std::deque<std::shared_ptr<std::vector<std::uint8_t>>> mOutbox;
  std::size_t mOutboxBytes = 0;
  std::string mSign;
  std::string mConnectToken;  // the token the challenge answer carried
  bool mSessionTokenSeen = false;
  std::vector<TBNetCore::InstructData> mHeld;
  std::size_t mHeldBytes = 0;
  bool mClosed = false;
  bool mCloseWhenFlushed = false;
  std::int64_t mAcceptedAt = 0, mLastHeard = 0, mLastKeepAlive = 0;

  // Shared with the worker and the server.
  std::mutex mStateMutex;
  bool mLive = false;
  std::string mToken;
  SessionState mState;
  std::uint64_t mSignOuts = 0;  // counts SignOut() calls
};

SocketServer::SocketServer(SocketOptions options, ActionHandler& handler, Store& store)
    : mOptions(std::move(options)),
      mHandler(handler),
      mStore(store),
      mFailedSignIns(mOptions.failedSignInsPerAddress, mOptions.signInRefillMs),
      mWorkers(static_cast<std::size_t>(std::max(1, mOptions.workerThreads))),
      mSignInWorkers(static_cast<std::size_t>(std::max(1, mOptions.signInThreads))) {
  if (!mOptions.clock) mOptions.clock = SteadyClockMs();
}

SocketServer::~SocketServer() { Stop(); }

void SocketServer::Start() {
  if (mRunning.exchange(true)) return;
  mWork = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(mIo.get_executor());
  try {
    StartListener();
  } catch (...) {
    mWork.reset();
    mRunning = false;
    throw;
  }
  mSweepTimer = std::make_unique<asio::steady_timer>(mIo);
  ScheduleSweep();
  for (int i = 0; i < std::max(1, mOptions.ioThreads); ++i) {
    mThreads.emplace_back([this] { mIo.run(); });
  }
}

void SocketServer::StartListener() {
  auto acceptor = std::make_unique<tcp::acceptor>(mIo);
  tcp::endpoint endpoint(asio::ip::make_address(mOptions.host), mPort ? mPort : mOptions.port);
  acceptor->open(endpoint.protocol());
  acceptor->set_option(tcp::acceptor::reuse_address(true));
  acceptor->bind(endpoint);
  acceptor->listen(asio::socket_base::max_listen_connections);
  mPort = acceptor->local_endpoint().port();
  if (mThreads.empty()) {
    // The I/O threads are not running yet, so nothing else touches the acceptor.
    mAcceptor = std::move(acceptor);
    Accept();
    return;
  }
  std::promise<void> installed;
  auto done = installed.get_future();
  asio::dispatch(mIo, [this, &acceptor, &installed] {
    mAcceptor = std::move(acceptor);
    Accept();
    installed.set_value();
  });
  done.wait();
}

void SocketServer::StopListener() {
  if (mThreads.empty()) {
    if (mAcceptor) {
      std::error_code ec;
      mAcceptor->close(ec);
      mAcceptor.reset();
    }
    return;
  }
  std::promise<void> closed;
  auto done = closed.get_future();
  asio::dispatch(mIo, [this, &closed] {
    if (mAcceptor) {
      std::error_code ec;
      mAcceptor->close(ec);
      mAcceptor.reset();
    }
    closed.set_value();
  });
  done.wait();
  CloseAllSessions();
}

void SocketServer::Accept() {
  if (!mAcceptor) return;
  mAcceptor->async_accept(asio::make_strand(mIo), [this](std::error_code ec, tcp::socket socket) {
    if (ec) {
      if (ec == asio::error::operation_aborted || !mAcceptor || !mAcceptor->is_open()) return;
      return Accept();
    }
    std::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const auto id = mNextId++;
    auto session = std::make_shared<SocketSession>(*this, std::move(socket), id);
    {
      std::lock_guard lock(mSessionsMutex);
      mSessions[id] = session;
    }
    session->Start();
    Accept();
  });
}

void SocketServer::ScheduleSweep() {
  mSweepTimer->expires_after(std::chrono::milliseconds(mOptions.sweepPeriodMs));
  mSweepTimer->async_wait([this](std::error_code ec) {
    if (ec) return;
    Sweep();
    ScheduleSweep();
  });
}

void SocketServer::Sweep() {
  const auto now = Now();
  for (auto& session : Snapshot()) session->Sweep(now);
}

std::vector<std::shared_ptr<SocketSession>> SocketServer::Snapshot() {
  std::vector<std::shared_ptr<SocketSession>> out;
  std::lock_guard lock(mSessionsMutex);
  for (auto& [id, weak] : mSessions) {
    if (auto s = weak.lock()) out.push_back(std::move(s));
  }
  return out;
}

void SocketServer::Forget(std::uint64_t sessionId) {
  std::lock_guard lock(mSessionsMutex);
  mSessions.erase(sessionId);
}

void SocketServer::CloseAllSessions() {
  for (auto& session : Snapshot()) session->CloseNow("server stopped listening");
}

void SocketServer::Stop() {
  if (!mRunning.exchange(false)) return;
  StopListener();
  if (!mThreads.empty()) {
    std::promise<void> cancelled;
    auto done = cancelled.get_future();
    asio::dispatch(mIo, [this, &cancelled] {
      if (mSweepTimer) mSweepTimer->cancel();
      cancelled.set_value();
    });
    done.wait();
  }
  // Requests in progress finish and queue their replies; then the network stops.
  mSignInWorkers.join();
  mWorkers.join();
  mWork.reset();
  mIo.stop();
  for (auto& t : mThreads) t.join();
  mThreads.clear();
}

int SocketServer::PushToAccount(std::int64_t accountId, const std::string& action, const ordered_json& message) {
  if (accountId == 0) return 0;
  int sent = 0;
  for (auto& session : Snapshot()) {
    if (session->AccountId() == accountId) {
      session->Send(action, message);
      ++sent;
    }
  }
  return sent;
}

int SocketServer::Broadcast(const std::string& action, const ordered_json& message) {
  int sent = 0;
  for (auto& session : Snapshot()) {
    if (session->Info().live) {
      session->Send(action, message);
      ++sent;
    }
  }
  return sent;
}

int SocketServer::SendOtherLogin(std::int64_t accountId, std::uint64_t exceptSession) {
  if (accountId == 0) return 0;
  int sent = 0;
  for (auto& session : Snapshot()) {
    if (session->Id() == exceptSession || session->AccountId() != accountId) continue;
    session->SignOut();
    session->Send("other.login", Ok(ordered_json{{"msg", "This account was signed in on another device."}}));
    session->CloseAfterFlush();
    ++sent;
  }
  return sent;
}

void SocketServer::AfterSignIn(const std::shared_ptr<SocketSession>& session, std::int64_t accountId) {
  SendOtherLogin(accountId, session->Id());
  // The devices just signed out must not come back through "zeapp.init" and in turn sign
  // out this one: only this app may resume the sign-in after a reconnect.
  const std::string digest = session->ConnectTokenDigest();
  mStore.UnbindDevices(accountId, digest);
  if (!digest.empty()) mStore.BindDevice(digest, accountId);
}

bool SocketServer::PlayerSignedIn(std::int64_t accountId, std::int64_t playerId) {
  if (accountId == 0 || playerId == 0) return false;
  for (auto& session : Snapshot()) {
    const auto info = session->Info();
    if (info.live && info.accountId == accountId && info.playerId == playerId) return true;
  }
  return false;
}

std::vector<SessionInfo> SocketServer::Sessions() {
  std::vector<SessionInfo> out;
  for (auto& session : Snapshot()) out.push_back(session->Info());
  return out;
}

}  // namespace torv::devserver
