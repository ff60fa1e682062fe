/*
 * Accepts TCP connections, gives each one a SocketSession and sends messages to the sessions of
 * one account or to all live ones. Each I/O loop has one thread; the acceptor and the sweep timer
 * belong to the first loop, and once the threads run, other threads reach them by dispatching to
 * it. The session map holds weak references, and the account index holds only ids, so a session
 * found through it is asked again before it is used. Stop closes the listener and the sessions,
 * lets the workers finish and only then ends the loops.
 */
#include "devserver/socket_server.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "devserver/socket_session.h"
#include "devserver/wire.h"

namespace torv::devserver {

using asio::ip::tcp;

// A steady clock does not jump when the system time is changed. Its values have no meaning as
// dates and serve only to be compared with each other.
ClockMs SteadyClockMs() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

// The limits are read from mOptions after options was moved into it, so mOptions must stay
// declared before the members built from it. Sign-ins get at least one thread of their own, even
// when 0 is configured.
SocketServer::SocketServer(SocketOptions options, ActionHandler& handler, Store& store)
    : mOptions(std::move(options)),
      mHandler(handler),
      mStore(store),
      mFailedSignIns(mOptions.failedSignInsPerAddress, mOptions.signInRefillMs),
      mChatsByAccount(mOptions.chatMessagesPerAccount, mOptions.chatRefillMs),
      mChatsByAddress(mOptions.chatMessagesPerAddress, mOptions.chatRefillMs),
      mRegistrations(mOptions.registrationsPerAddress, mOptions.registrationRefillMs),
      mWorkers(static_cast<std::size_t>(std::max(0, mOptions.workerThreads))),  // none: requests run on I/O
      mSignInWorkers(static_cast<std::size_t>(std::max(1, mOptions.signInThreads))) {
  if (!mOptions.clock) mOptions.clock = SteadyClockMs();
  // One thread runs each loop: the hint lets the loop skip waking others for its own work.
  for (int i = 0; i < std::max(1, mOptions.ioThreads); ++i) mIos.push_back(std::make_unique<asio::io_context>(1));
}

SocketServer::~SocketServer() { Stop(); }

// A second call while running does nothing. The listener opens before any thread exists, so a
// failure such as a port in use reaches the caller with no thread to join, and Start can be tried
// again.
void SocketServer::Start() {
  if (mRunning.exchange(true)) return;
  // Without a work guard, run() would return as soon as its loop had nothing to do.
  for (auto& io : mIos) mWork.push_back(asio::make_work_guard(*io));
  try {
    StartListener();
  } catch (...) {
    mWork.clear();
    mRunning = false;
    throw;
  }
  mSweepTimer = std::make_unique<asio::steady_timer>(*mIos.front());
  ScheduleSweep();
  for (auto& io : mIos) {
    mThreads.emplace_back([context = io.get()] { context->run(); });
  }
}

// Once a port was bound, mPort wins over the configured one. With port 0 configured the system
// picks one, and listening again after StopListener uses that same port.
void SocketServer::StartListener() {
  auto acceptor = std::make_unique<tcp::acceptor>(*mIos.front());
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
  // The wait is needed because the lambda refers to local variables of this call. On the first
  // loop's own thread, dispatch runs the lambda at once, so the wait does not block there.
  std::promise<void> installed;
  auto done = installed.get_future();
  asio::dispatch(*mIos.front(), [this, &acceptor, &installed] {
    mAcceptor = std::move(acceptor);
    Accept();
    installed.set_value();
  });
  done.wait();
}

// Leaves the loops running, so StartListener can open the port again. Closing the acceptor ends
// the pending accept with an error, on which Accept does not start another.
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
  asio::dispatch(*mIos.front(), [this, &closed] {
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

// Connections are spread over the loops in turn: with 3 loops, a counter of 4 picks loop 1. The
// socket lives on the loop picked, while this handler runs on the acceptor's loop.
void SocketServer::Accept() {
  if (!mAcceptor) return;
  asio::io_context& home = *mIos[mNextIo++ % mIos.size()];
  mAcceptor->async_accept(home, [this](std::error_code ec, tcp::socket socket) {
    if (ec) {
      // Only an aborted accept or a closed acceptor ends the chain; after another error the next
      // accept is started.
      if (ec == asio::error::operation_aborted || !mAcceptor || !mAcceptor->is_open()) return;
      return Accept();
    }
    std::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const auto id = mNextId++;
    auto session = std::make_shared<SocketSession>(*this, std::move(socket), id);
    {
      // Entered before Start, so that a session that ends at once already has an entry for Forget
      // to remove.
      std::lock_guard lock(mSessionsMutex);
      mSessions[id] = session;
    }
    session->Start();
    Accept();
  });
}

void SocketServer::RememberLanguage(const std::string& tokenDigest, TextLanguage language) {
  // Apps without a token would otherwise all share one entry.
  if (tokenDigest.empty()) return;
  std::lock_guard lock(mLanguagesMutex);
  // One entry per install that signed in; a development server forgets them all at worst.
  if (mLanguages.size() >= 200000) mLanguages.clear();
  mLanguages[tokenDigest] = language;
}

std::optional<TextLanguage> SocketServer::RememberedLanguage(const std::string& tokenDigest) {
  std::lock_guard lock(mLanguagesMutex);
  auto it = mLanguages.find(tokenDigest);
  if (it == mLanguages.end()) return std::nullopt;
  return it->second;
}

// Takes bytes from one budget shared by all callers, without a lock. The check subtracts instead
// of adding, so it cannot overflow: with a limit of 100, 90 held and 20 wanted, 90 is above 80 and
// the call is refused. When another thread changes the total first, held is reloaded and checked
// again. What was reserved must be given back through ReleaseEarlyBytes in the same amount.
bool SocketServer::ReserveEarlyBytes(std::size_t bytes) {
  std::size_t held = mEarlyBytes.load();
  do {
    if (bytes > mOptions.maxEarlyTotalBytes || held > mOptions.maxEarlyTotalBytes - bytes) return false;
  } while (!mEarlyBytes.compare_exchange_weak(held, held + bytes));
  return true;
}

void SocketServer::ReleaseEarlyBytes(std::size_t bytes) { mEarlyBytes -= bytes; }

// The timer is set again only after a sweep is done, so sweeps do not overlap. Cancelling it gives
// an error, which ends the chain.
void SocketServer::ScheduleSweep() {
  mSweepTimer->expires_after(std::chrono::milliseconds(mOptions.sweepPeriodMs));
  mSweepTimer->async_wait([this](std::error_code ec) {
    if (ec) return;
    Sweep();
    ScheduleSweep();
  });
}

// Takes the due entries out under the lock and checks them after releasing it, so a check that
// schedules the next one can take mDueMutex. The loop stops at the first entry not yet due, which
// requires the earliest to be on top.
void SocketServer::Sweep() {
  const auto now = Now();
  std::vector<std::weak_ptr<SocketSession>> due;
  {
    std::lock_guard lock(mDueMutex);
    while (!mDue.empty() && mDue.top().at <= now) {
      due.push_back(mDue.top().session);
      mDue.pop();
    }
  }
  for (auto& weak : due) {
    if (auto session = weak.lock()) session->Check(now);
  }
}

void SocketServer::ScheduleCheck(const std::shared_ptr<SocketSession>& session, std::int64_t at) {
  std::lock_guard lock(mDueMutex);
  mDue.push(Due{at, session});
}

// Account 0 stands for not signed in: going from 0 to 5 only adds the session, going from 5 to 0
// only removes it. Empty lists are erased, so the index does not grow with accounts that have
// left.
void SocketServer::Reindex(std::uint64_t sessionId, std::int64_t fromAccount, std::int64_t toAccount) {
  std::lock_guard lock(mIndexMutex);
  if (fromAccount != 0) {
    auto it = mByAccount.find(fromAccount);
    if (it != mByAccount.end()) {
      std::erase(it->second, sessionId);
      if (it->second.empty()) mByAccount.erase(it);
    }
  }
  if (toAccount != 0) mByAccount[toAccount].push_back(sessionId);
}

// The ids are copied so that the two mutexes are not held together. A session may change account
// meanwhile, so callers check the account once more.
std::vector<std::shared_ptr<SocketSession>> SocketServer::SessionsOf(std::int64_t accountId) {
  std::vector<std::uint64_t> ids;
  {
    std::lock_guard lock(mIndexMutex);
    auto it = mByAccount.find(accountId);
    if (it == mByAccount.end()) return {};
    ids = it->second;
  }
  std::vector<std::shared_ptr<SocketSession>> out;
  std::lock_guard lock(mSessionsMutex);
  for (auto id : ids) {
    auto it = mSessions.find(id);
    if (it == mSessions.end()) continue;
    if (auto s = it->second.lock()) out.push_back(std::move(s));
  }
  return out;
}

// Returns strong references, so callers can work on the sessions without holding mSessionsMutex,
// which Forget needs.
std::vector<std::shared_ptr<SocketSession>> SocketServer::Snapshot() {
  std::vector<std::shared_ptr<SocketSession>> out;
  std::lock_guard lock(mSessionsMutex);
  for (auto& [id, weak] : mSessions) {
    if (auto s = weak.lock()) out.push_back(std::move(s));
  }
  return out;
}

void SocketServer::Forget(std::uint64_t sessionId) {
  {
    std::lock_guard lock(mSessionsMutex);
    mSessions.erase(sessionId);
  }
  mSessionsGone.notify_all();
}

// Sessions already destroyed but not yet forgotten do not count. False means the limit passed with
// more than count still there.
bool SocketServer::WaitForSessionsAtMost(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(mSessionsMutex);
  return mSessionsGone.wait_for(lock, limit, [&] {
    return static_cast<std::size_t>(std::count_if(mSessions.begin(), mSessions.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); })) <= count;
  });
}

void SocketServer::CloseAllSessions() {
  for (auto& session : Snapshot()) session->CloseNow("server stopped listening");
}

// Only the first call after Start does the work, so the destructor may follow an explicit Stop. It
// joins the worker and I/O threads and therefore must not be called from one of them.
void SocketServer::Stop() {
  if (!mRunning.exchange(false)) return;
  StopListener();
  if (!mThreads.empty()) {
    std::promise<void> cancelled;
    auto done = cancelled.get_future();
    // The timer is cancelled on the loop that uses it, as an asio timer must not be used from two
    // threads at once.
    asio::dispatch(*mIos.front(), [this, &cancelled] {
      if (mSweepTimer) mSweepTimer->cancel();
      cancelled.set_value();
    });
    done.wait();
  }
  // Requests in progress finish and queue their replies; then the network stops.
  mSignInWorkers.join();
  mWorkers.join();
  mWork.clear();
  // stop() makes run() return even with operations still pending; otherwise the joins could wait
  // for them.
  for (auto& io : mIos) io->stop();
  for (auto& t : mThreads) t.join();
  mThreads.clear();
}

// A playerId of 0 reaches the account's sessions whatever their player. Account, player and live
// state come from one Info() call, so they belong together. The result counts sessions the message
// was handed to, not deliveries.
int SocketServer::PushToAccount(std::int64_t accountId, const std::string& action, const ordered_json& message,
                                std::int64_t playerId) {
  if (accountId == 0) return 0;
  int sent = 0;
  for (auto& session : SessionsOf(accountId)) {
    const auto info = session->Info();
    if (info.live && info.accountId == accountId && (playerId == 0 || info.playerId == playerId)) {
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
      // A notice's text goes out in each app's language.
      const auto* data = message.contains("data") ? &message["data"] : nullptr;
      if (data && data->is_object() && data->contains("msg") && (*data)["msg"].is_string()) {
        // Each session gets its own copy, so the next one is translated from the English text
        // again.
        ordered_json localized = message;
        localized["data"]["msg"] = session->Text((*data)["msg"].get<std::string>());
        session->Send(action, localized);
      } else {
        session->Send(action, message);
      }
      ++sent;
    }
  }
  return sent;
}

// Spares the session that just signed in. The others are signed out first, then get the notice,
// and are closed only after it was queued.
int SocketServer::SendOtherLogin(std::int64_t accountId, std::uint64_t exceptSession) {
  if (accountId == 0) return 0;
  int sent = 0;
  for (auto& session : SessionsOf(accountId)) {
    if (session->Id() == exceptSession || session->AccountId() != accountId) continue;
    session->SignOut();
    session->Send("other.login",
                  OkMessage(ordered_json{{"msg", session->Text("This account was signed in on another device.")}}));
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
  // Without a token there is nothing to bind, so an empty digest is skipped.
  if (!digest.empty()) mStore.BindDevice(digest, accountId);
}

// Counts the session's current player and the ones it created: a live session on player 3 that
// created player 8 gives true for both.
bool SocketServer::PlayerSignedIn(std::int64_t accountId, std::int64_t playerId) {
  if (accountId == 0 || playerId == 0) return false;
  for (auto& session : SessionsOf(accountId)) {
    const auto info = session->Info();
    if (!info.live || info.accountId != accountId) continue;
    if (info.playerId == playerId || std::count(info.createdPlayerIds.begin(), info.createdPlayerIds.end(), playerId)) {
      return true;
    }
  }
  return false;
}

// Includes sessions that are not live, which Broadcast leaves out.
std::vector<SessionInfo> SocketServer::Sessions() {
  std::vector<SessionInfo> out;
  for (auto& session : Snapshot()) out.push_back(session->Info());
  return out;
}

}  // namespace torv::devserver
