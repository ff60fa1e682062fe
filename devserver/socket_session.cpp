#include "devserver/socket_session.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "devserver/secrets.h"
#include "devserver/wire.h"
#include "net/transport/byte_util.h"
#include "net/transport/digests.h"
#include "net/transport/frame_codec.h"
#include "net/transport/message_depth.h"

namespace torv::devserver {

using asio::ip::tcp;

namespace {

ordered_json Ok(ordered_json data = ordered_json::object()) { return OkMessage(std::move(data)); }

// The app waits for the reply of these requests itself; a "notify" alone would leave that
// wait open, so a refusal also answers with "<name>.back" and "ret" 0.
bool CallerWaitsForTheReply(const std::string& action) { return action == "user.login" || action == "zeapp.version"; }

// gzip's header, trailer and stored-block framing over an incompressible block.
constexpr std::size_t kEarlyFrameSlack = 1024;

// Room for one receive: a request and a heartbeat that arrive together fit in it. A buffer
// grown past kKeptReadBytes for a long frame is let go once the frame is handled.
constexpr std::size_t kReadRoom = 512;
constexpr std::size_t kKeptReadBytes = 16 * 1024;

}  // namespace

SocketSession::SocketSession(SocketServer& server, tcp::socket socket, std::uint64_t id)
    : mServer(server),
      mSocket(std::move(socket)),
      mLoop(mSocket.get_executor()),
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

void SocketSession::Start() {
  asio::dispatch(mLoop, [self = shared_from_this()] {
    self->mSign = RandomHex(16);
    self->Send("sync", ordered_json{{"sign", self->mSign}});
    self->Read();
    self->mServer.ScheduleCheck(self, self->NextDeadline());
  });
}

// Thread-safe: queues one instruction for writing.
void SocketSession::Send(const std::string& action, const ordered_json& message) {
  Queue(ServerFrame(action, message));
}

void SocketSession::Send(const std::string& action, std::string message) {
  Queue(ServerFrame(action, std::move(message)));
}

void SocketSession::Queue(std::optional<std::vector<std::uint8_t>> frame) {
  if (!frame) return;
  asio::dispatch(mLoop, [self = shared_from_this(), bytes = std::move(*frame)]() mutable {
    if (self->mClosed) return;
    // A peer that stops reading must not make the server hold its replies without end.
    self->mOutboxBytes += bytes.size();
    if (self->mOutboxBytes > kMaxUnsentBytes) return self->Close("peer does not read its replies");
    self->mOutbox.push_back(std::move(bytes));
    if (self->mWriting == 0) self->WriteNext();
  });
}

// Thread-safe: closes once everything queued so far has been written.
void SocketSession::CloseAfterFlush() {
  asio::dispatch(mLoop, [self = shared_from_this()] {
    self->mCloseWhenFlushed = true;
    if (self->mOutbox.empty() && self->mWriting == 0) self->Close("ended by the server");
  });
}

void SocketSession::CloseNow(const char* reason) {
  asio::dispatch(mLoop, [self = shared_from_this(), reason] { self->Close(reason); });
}

SessionInfo SocketSession::Info() {
  std::lock_guard lock(mStateMutex);
  return SessionInfo{mId, mPeer, mLive, mState.accountId, mState.currentPlayerId, mState.createdPlayerIds};
}

std::string SocketSession::ConnectTokenDigest() {
  std::lock_guard lock(mStateMutex);
  return mState.connectTokenDigest;
}

std::string SocketSession::Text(const std::string& english) {
  TextLanguage language;
  {
    std::lock_guard lock(mStateMutex);
    language = mState.language;
  }
  return Localized(english, language);
}

std::int64_t SocketSession::AccountId() {
  std::lock_guard lock(mStateMutex);
  return mLive ? mState.accountId : 0;
}

// Ends the sign-in because the account signed in elsewhere.
void SocketSession::SignOut() {
  std::lock_guard lock(mStateMutex);
  if (mLive && mState.accountId != 0) mServer.Reindex(mId, mState.accountId, 0);
  mState.accountId = 0;
  mState.currentPlayerId = 0;
  ++mSignOuts;
}

void SocketSession::Check(std::int64_t now) {
  asio::dispatch(mLoop, [self = shared_from_this(), now] {
    if (self->mClosed) return;
    const auto& options = self->mServer.Options();
    const bool live = self->IsLive();
    if (!live && now - self->mAcceptedAt >= options.handshakeTimeoutMs) {
      return self->Close("challenge not answered in time");
    }
    if (now - self->mLastHeard >= options.idleTimeoutMs) return self->Close("silent too long");
    if (live && now - self->mLastKeepAlive >= options.keepAliveIntervalMs) {
      self->mLastKeepAlive = now;
      self->Send("keep.alive", Ok());
    }
    // Frames heard since this check was set move the deadline on; the check is simply set
    // again for it, so a frame costs the timers nothing.
    self->mServer.ScheduleCheck(self, self->NextDeadline());
  });
}

std::int64_t SocketSession::NextDeadline() {
  const auto& options = mServer.Options();
  const std::int64_t silent = mLastHeard + options.idleTimeoutMs;
  if (!IsLive()) return std::min(silent, mAcceptedAt + options.handshakeTimeoutMs);
  return std::min(silent, mLastKeepAlive + options.keepAliveIntervalMs);
}

bool SocketSession::IsLive() {
  std::lock_guard lock(mStateMutex);
  return mLive;
}

void SocketSession::Read() {
  // What is left of a frame moves to the front, with room behind it for the rest of the frame
  // once its length is known, or for a few small frames.
  const std::size_t buffered = mInEnd - mInStart;
  if (mInStart > 0) {
    if (buffered > 0) std::memmove(mIn.data(), mIn.data() + mInStart, buffered);
    mInStart = 0;
    mInEnd = buffered;
  }
  const std::size_t want = std::max(buffered + kReadRoom, mFrameSize);
  if (mIn.size() < want) mIn.resize(want);
  mSocket.async_read_some(asio::buffer(mIn.data() + mInEnd, mIn.size() - mInEnd),
                          [self = shared_from_this()](std::error_code ec, std::size_t n) {
                            if (ec) return self->Close(nullptr);
                            self->OnRead(n);
                          });
}

void SocketSession::OnRead(std::size_t n) {
  mInEnd += n;
  while (!mClosed && mInEnd - mInStart >= TBNetCore::kFrameLengthFieldSize) {
    if (mFrameSize == 0 && !StartFrame()) return;
    if (mInEnd - mInStart < mFrameSize) break;
    std::uint8_t* body = mIn.data() + mInStart + TBNetCore::kFrameLengthFieldSize;
    const std::size_t bodySize = mFrameSize - TBNetCore::kFrameLengthFieldSize;
    mInStart += mFrameSize;
    mFrameSize = 0;
    OnFrame(body, bodySize);
  }
  if (mClosed) return;
  if (mInStart == mInEnd) {
    mInStart = mInEnd = 0;
    // A peer that has proved nothing keeps no buffer between frames, and a long frame's
    // buffer is not kept for the small ones that follow.
    if (mIn.size() > kKeptReadBytes || !IsLive()) std::vector<std::uint8_t>().swap(mIn);
  }
  Read();
}

bool SocketSession::StartFrame() {
  auto length =
      TBNetCore::ReadPacketLength(mIn.data() + mInStart, mInEnd - mInStart, TBNetCore::FrameDirection::ClientToServer);
  if (length.status != TBNetCore::PacketLength::Status::Ready ||
      length.frameSize > mServer.Options().maxFrameBytes) {
    Close("impossible frame length");
    return false;
  }
  const std::size_t bodySize = length.frameSize - TBNetCore::kFrameLengthFieldSize;
  if (!IsLive()) {
    // Packed, a block is never much larger than inflated; a peer that has proved nothing
    // gets no buffer bigger than the block it may send.
    if (bodySize > mServer.Options().maxEarlyBlockBytes + kEarlyFrameSlack) {
      Close("frame too large before the challenge");
      return false;
    }
    if (!ChargeEarly(bodySize)) return false;
  }
  mFrameSize = length.frameSize;
  return true;
}

void SocketSession::OnFrame(std::uint8_t* body, std::size_t size) {
  mLastHeard = mServer.Now();
  bool live;
  {
    std::lock_guard lock(mStateMutex);
    live = mLive;
  }
  auto packet = DecodeClientBody(
      body, size, live ? TBNetCore::ByteUtil::kMaxInflatedSize : mServer.Options().maxEarlyBlockBytes);
  if (!live) {
    // The frame is charged only while it is read; what is held is charged below.
    const std::size_t charged = std::min(mEarlyCharged, size);
    mServer.ReleaseEarlyBytes(charged);
    mEarlyCharged -= charged;
  }
  if (!packet) return Close(live ? "frame does not decode" : "frame does not decode or is too large before the challenge");
  for (const auto& instruction : packet->instructs) {
    if (mClosed) return;
    OnInstruction(instruction);
  }
}

void SocketSession::OnInstruction(const TBNetCore::InstructData& instruction) {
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
    const std::size_t bytes = sizeof instruction + instruction.action.size() + instruction.token.size() +
                              instruction.md5.size() + instruction.message.value_or("").size();
    mHeldBytes += bytes;
    if (mHeldBytes > mServer.Options().maxHeldBytes) return Close("too much sent before the challenge was answered");
    if (!ChargeEarly(bytes)) return;
    mHeld.push_back(instruction);
    return;
  }
  if (instruction.action == "heart") {
    // A quarter of all replies: written as the text the reply's dump would be.
    return Send("heart.back", "{\"ret\":1,\"data\":{\"t\":" + std::to_string(mServer.Now()) + "}}");
  }
  if (instruction.action == "alive" || instruction.action == "sync") return;
  if (instruction.action == "zentra.app.action") return OnEnvelope(instruction);
  Send("notify", RejectionMessage(instruction.action, "Unknown action."));
}

void SocketSession::OnSyncAnswer(const TBNetCore::InstructData& instruction) {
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
  // Proved: what it holds is now an app's ordinary queue, no longer the early allowance's.
  ReleaseEarly();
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

void SocketSession::OnEnvelope(const TBNetCore::InstructData& instruction) {
  static const std::string kNoMessage;
  const std::string& text = instruction.message ? *instruction.message : kNoMessage;
  auto envelope = ParseBounded(text);
  std::string name = "zentra.app.action";
  if (envelope.is_object() && envelope.contains("name") && envelope["name"].is_string()) {
    name = envelope["name"].get<std::string>();
  }
  if (!ConstantTimeEquals(instruction.md5, TBNetCore::HexDigest(text, mServer.Options().messageSalt))) {
    return Refuse(name, "The request was damaged on the way.");
  }
  bool tokenValid = true;
  {
    std::lock_guard lock(mStateMutex);
    if (ConstantTimeEquals(instruction.token, mToken)) {
      mSessionTokenSeen = true;
    } else if (mSessionTokenSeen || mConnectToken.empty() || !ConstantTimeEquals(instruction.token, mConnectToken)) {
      // Until the app has read "connect.success" its requests carry the connect token it
      // answered the challenge with; that token, on this connection, stands in for the
      // session token until the app first uses the latter.
      tokenValid = false;
    }
  }
  if (!tokenValid) return Refuse(name, "The session token is not valid.");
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
  // Answered at once on the I/O thread, requests never wait in the queue below; the replies
  // of a peer that asks without reading wait unsent instead, and count against the same limit.
  if (mOutbox.size() >= kMaxQueuedRequests) return Close("too many requests waiting");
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
void SocketSession::RunNextRequest() {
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
  const bool signIn = ActionHandler::HashesPasswords(next.name);
  auto run = [self = shared_from_this(), next = std::move(next)] {
    // Nobody is left to answer: a sign-in queued behind a burst does not hash for a
    // connection that has closed meanwhile, and a stopping server does not wait for it.
    if (self->mGone) {
      std::lock_guard lock(self->mRequestsMutex);
      self->mRequests.clear();
      self->mRequestRunning = false;
      return;
    }
    self->RunAction(next.name, next.playerId, next.data);
    self->RunNextRequest();
  };
  if (signIn) {
    asio::post(mServer.SignInWorkers(), std::move(run));
  } else if (mServer.Options().workerThreads > 0) {
    asio::post(mServer.Workers(), std::move(run));
  } else {
    // On this connection's loop: at once when read there, queued behind the read when a
    // sign-in on its pool finished and hands over.
    asio::dispatch(mLoop, std::move(run));
  }
}

// On the worker pool, one request at a time for this connection.
// The handler works on a copy of the state: it may hash a password for a long while, and
// the state lock is what the I/O loop, the timer sweep and pushes to this session take.
void SocketSession::RunAction(const std::string& name, std::int64_t playerId, const nlohmann::json& data) {
  SessionState state;
  std::uint64_t signOuts;
  {
    std::lock_guard lock(mStateMutex);
    state = mState;
    signOuts = mSignOuts;
  }
  TakeLanguage(name, data, state);
  const bool signIn = ActionHandler::HashesPasswords(name);
  if (signIn) {
    if (auto refusal = SignInRefusal(); !refusal.empty()) return Refuse(name, refusal);
  }
  if (auto refusal = PaceRefusal(name, state); !refusal.empty()) return Refuse(name, refusal);
  const SessionState asked = state;
  ActionResult result = mServer.Handler().Handle(state, name, playerId, data);
  SpendPace(name, asked, result.ok);
  if (result.signedIn || state.accountId == 0) state.createdPlayerIds.clear();
  if (signIn && !result.ok) mServer.FailedSignIns().Spend(mAddress, mServer.Now());
  std::int64_t accountId;
  {
    std::lock_guard lock(mStateMutex);
    // Signed out elsewhere meanwhile: that stands, unless this request signed in anew.
    if (mSignOuts != signOuts && !result.signedIn) {
      state.accountId = 0;
      state.currentPlayerId = 0;
    }
    // A session closed meanwhile stays out of the account's index.
    if (mLive && state.accountId != mState.accountId) mServer.Reindex(mId, mState.accountId, state.accountId);
    mState = state;
    accountId = mState.accountId;
  }
  // The sign-in is complete (older sessions told, the device bound) before the app hears
  // of it, so whatever the app does next already finds it.
  if (result.signedIn) {
    if (state.languageKnown) mServer.RememberLanguage(state.connectTokenDigest, state.language);
    mServer.AfterSignIn(shared_from_this(), accountId);
  }
  if (result.ok) {
    // An outcome other than success carries its text in "msg" for the app to show.
    if (result.data.is_object() && result.data.contains("msg") && result.data["msg"].is_string()) {
      result.data["msg"] = Localized(result.data["msg"].get<std::string>(), state.language);
    }
    if (result.frame) {
      Queue(*result.frame);
    } else {
      Send(name + ".back", ordered_json{{"ret", result.ret}, {"data", std::move(result.data)}});
    }
  } else {
    Refuse(name, result.message);
  }
  for (const auto& push : result.pushes) mServer.PushToAccount(push.accountId, push.action, push.message, push.playerId);
}

// Checked before any password is hashed, so a refused attempt costs next to nothing.
std::string SocketSession::SignInRefusal() {
  const auto now = mServer.Now();
  const char* const wait = "Too many sign-in attempts. Please wait a minute and try again.";
  if (!mServer.FailedSignIns().HasToken(mAddress, now)) return wait;
  // Only the request runner of this connection touches its allowance.
  if (!mSignIns.TrySpend(now)) return wait;
  return {};
}

std::string SocketSession::PaceRefusal(const std::string& name, const SessionState& state) {
  const auto now = mServer.Now();
  if (name == "chat.msg.send" && state.accountId != 0) {
    if (!mServer.ChatsByAccount().HasToken(std::to_string(state.accountId), now) ||
        !mServer.ChatsByAddress().HasToken(mAddress, now)) {
      return "You are sending messages too quickly. Please wait a moment and try again.";
    }
  }
  if (ActionHandler::CreatesAccount(name) && !mServer.Registrations().HasToken(mAddress, now)) {
    return "Too many accounts were created from this network. Please try again later.";
  }
  return {};
}

void SocketSession::SpendPace(const std::string& name, const SessionState& state, bool succeeded) {
  const auto now = mServer.Now();
  // Every line the handler saw counts, one it refused too; an attempt at an account only
  // once the account exists, so a mistyped address does not use up a household's allowance.
  if (name == "chat.msg.send" && state.accountId != 0) {
    mServer.ChatsByAccount().Spend(std::to_string(state.accountId), now);
    mServer.ChatsByAddress().Spend(mAddress, now);
  }
  if (ActionHandler::CreatesAccount(name) && succeeded) mServer.Registrations().Spend(mAddress, now);
}

// The app bounds how deep a received message may nest, and so does the server: copying
// or comparing a tree recurses once per level.
nlohmann::json SocketSession::ParseBounded(const std::string& text) {
  if (!TBNetCore::NestedWithin(text, TBNetCore::kMaxMessageDepth)) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return nlohmann::json::parse(text, nullptr, false);
}

void SocketSession::Refuse(const std::string& name, const std::string& english) {
  const std::string message = Text(english);
  Send("notify", RejectionMessage(name, message));
  if (CallerWaitsForTheReply(name)) {
    Send(name + ".back", ordered_json{{"ret", 0}, {"data", ordered_json{{"msg", message}}}});
  }
}

void SocketSession::TakeLanguage(const std::string& name, const nlohmann::json& data, SessionState& state) {
  std::optional<TextLanguage> language;
  if (name == "user.login" && data.contains("language") && data["language"].is_string()) {
    language = LanguageOf(data["language"].get<std::string>());
  } else if (name == "zeapp.init" && !state.languageKnown) {
    // The app resumes its sign-in without naming its language again.
    language = mServer.RememberedLanguage(state.connectTokenDigest);
  }
  if (!language) return;
  state.language = *language;
  state.languageKnown = true;
  // Refusals made before the handler runs (too many attempts) read it from the session.
  std::lock_guard lock(mStateMutex);
  mState.language = *language;
  mState.languageKnown = true;
}

void SocketSession::WriteNext() {
  // Everything queued goes out in one write: replies and pushes that meet here (a request's
  // reply with the pushes it causes, a keep-alive beside a reply) cost one system call.
  const std::size_t n = std::min(mOutbox.size(), mGather.size());
  for (std::size_t i = 0; i < n; ++i) mGather[i] = asio::buffer(mOutbox[i]);
  mWriting = n;
  asio::async_write(mSocket, std::span<const asio::const_buffer>(mGather.data(), n),
                    [self = shared_from_this()](std::error_code ec, std::size_t) {
                      const std::size_t written = self->mWriting;
                      self->mWriting = 0;
                      if (ec || self->mClosed) {
                        // The buffers in flight are released only now that the write is over.
                        self->mOutbox.clear();
                        return self->Close(nullptr);
                      }
                      for (std::size_t i = 0; i < written; ++i) {
                        self->mOutboxBytes -= self->mOutbox.front().size();
                        self->mOutbox.pop_front();
                      }
                      if (!self->mOutbox.empty()) {
                        self->WriteNext();
                      } else if (self->mCloseWhenFlushed) {
                        self->Close("ended by the server");
                      }
                    });
}

void SocketSession::Close(const char* reason) {
  if (mClosed) return;
  mClosed = true;
  mGone = true;
  if (reason) Log::w("devserver: closing connection " + std::to_string(mId) + " (" + mPeer + "): " + reason);
  std::error_code ec;
  mSocket.shutdown(tcp::socket::shutdown_both, ec);
  mSocket.close(ec);
  // A write still in flight owns the front buffers; its handler clears the queue.
  if (mOutbox.size() > mWriting) mOutbox.erase(mOutbox.begin() + static_cast<std::ptrdiff_t>(mWriting), mOutbox.end());
  {
    std::lock_guard lock(mStateMutex);
    if (mLive && mState.accountId != 0) mServer.Reindex(mId, mState.accountId, 0);
    mLive = false;
  }
  std::vector<TBNetCore::InstructData>().swap(mHeld);
  ReleaseEarly();
  mServer.Forget(mId);
}

bool SocketSession::ChargeEarly(std::size_t bytes) {
  if (!mServer.ReserveEarlyBytes(bytes)) {
    Close("the server holds all it may for connections that have not answered the challenge");
    return false;
  }
  mEarlyCharged += bytes;
  return true;
}

void SocketSession::ReleaseEarly() {
  mServer.ReleaseEarlyBytes(mEarlyCharged);
  mEarlyCharged = 0;
}

}  // namespace torv::devserver
