#include "api/api_caller.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "api/failure_notice.h"
#include "api/push_streams.h"

#include "base/conster.h"
#include "base/log.h"
#include "root/gm.h"
#include "net/session/error_response.h"
#include "net/session/native_net_manager.h"
#include "net/session/server_connection_service.h"
#include "runtime/runtime.h"

namespace {

using Action = Conster::SocketAction;

// Notice codes that are about the connection, not about one request.
bool IsSessionCondition(const std::string& code) {
  return code == "timeout" || code == "distconnection" || code == "connect.fail" || code == "restart";
}

}  // namespace

// ---- Life ----

APICaller::APICaller() : mPushes(std::make_unique<torv::api::PushStreams>(*this, [this] { return Session(); })) {}

APICaller::~APICaller() = default;

void APICaller::Awake() {
  if (IsDuplicate()) return;
  BindWhenSessionExists();
}

void APICaller::Update() { BindWhenSessionExists(); }

bool APICaller::WantsFrames() const {
  if (!_socketRequestQueue.empty()) return true;
  return !mBound.IsAlive() && PavoFramework::GM::HasInstance() && !PavoFramework::GM::ApplicationIsQuitting();
}

// The reactions go onto the session manager as soon as the root manager has one, without
// making the root manager here (it silences logging and owns the run from then on).
void APICaller::BindWhenSessionExists() {
  if (mBound.IsAlive() || !PavoFramework::GM::HasInstance() || PavoFramework::GM::ApplicationIsQuitting()) return;
  RegisterOnFailAction();
}

void APICaller::OnDestroy() {
  if (mPushesHandedOver) {
    torv::runtime::Runtime::Guard("request queue", [] { ServerConnectionService::Instance().SetPushSubscriptions(nullptr); });
  }
  mSessionHandlers.Dispose();
  mRejections.Dispose();
  if (auto* nm = mBound.Get()) {
    for (const auto& [key, pending] : mPending) nm->UnReg_Callback(key, Object());
  }
  mPending.clear();
}

NativeNetManager* APICaller::Session() {
  NativeNetManager* nm = nullptr;
  torv::runtime::Runtime::Guard("request queue", [&] { nm = &PavoFramework::GM::NM(); });
  if (nm && mBound.Get() != nm) RegisterOnFailAction();
  return nm;
}

bool APICaller::SessionCanSend(NativeNetManager& nm) {
  // The session drops a request in this state without a word.
  return nm.Socket() != nullptr || nm.IsSocketConnected.Value();
}

// ---- Pacing ----

void APICaller::FixedUpdate() {
  BindWhenSessionExists();
  if (_socketRequestQueue.empty() || _requested) return;
  _socketRequestDuration += static_cast<std::int64_t>(torv::runtime::Runtime::kFixedStep * 1'000'000.0 + 0.5);
  if (_socketRequestDuration <= kRequestDurationMicros) return;
  _requested = true;
  ShowWaitingDialog();
  Step step = std::move(_socketRequestQueue.front());
  _socketRequestQueue.pop_front();
  torv::runtime::Runtime::Guard("request step", [&] { step(); });
  ResetRequestDuration();
}

void APICaller::ResetRequestDuration() {
  _requested = false;
  _socketRequestDuration = 0;
}

void APICaller::OnLogout() {
  _socketRequestQueue.clear();
  ResetRequestDuration();
  // What was sent for the account that signed out is not for whoever signs in next: a late
  // answer must not reach the next account's request of the same name.
  RetireAll();
  HideWaitingDialog();
}

void APICaller::ShowWaitingDialog() {
  if (mWaitingShown) return;
  mWaitingShown = true;
  if (mReactions) mReactions->ShowLoading();
}

void APICaller::HideWaitingDialog() {
  if (!mWaitingShown) return;
  mWaitingShown = false;
  if (mReactions) mReactions->HideLoading();
}

std::size_t APICaller::InFlight(const std::string& replyName) const {
  auto it = mPending.find(replyName);
  return it == mPending.end() ? 0 : it->second.size();
}

// ---- The action shape ----

void APICaller::Queue(const std::string& action, std::function<bool(NativeNetManager&)> send,
                      std::function<void(const Json&)> onReply, bool fireOnce) {
  _socketRequestQueue.push_back([this, action, send = std::move(send), onReply = std::move(onReply), fireOnce] {
    NativeNetManager* nm = Session();
    if (!nm) {
      HideWaitingDialog();
      return;
    }
    if (!SessionCanSend(*nm)) {
      Log::w("request " + action + " dropped: not connected");
      HideWaitingDialog();
      return;
    }
    // Expected before sending, so that even an answer in the same frame finds its caller.
    Expect(*nm, action, onReply, fireOnce);
    if (!send(*nm)) {
      RetireOldest(TBNetCore::OnlineNetController::ListenKey(action));
      HideWaitingDialog();
    }
  });
}

void APICaller::Expect(NativeNetManager& nm, const std::string& action, std::function<void(const Json&)> onReply,
                       bool fireOnce) {
  const std::string key = TBNetCore::OnlineNetController::ListenKey(action);
  mPending[key].push_back(Pending{std::move(onReply), fireOnce});
  auto self = GetRef<APICaller>();
  nm.Reg_Callback(
      action, Object(),
      [self, key](const Json& reply) {
        if (auto* caller = self.Get()) caller->OnReply(key, reply);
      },
      fireOnce);
}

void APICaller::OnReply(const std::string& key, const Json& reply) {
  HideWaitingDialog();
  auto it = mPending.find(key);
  if (it == mPending.end() || it->second.empty()) {
    // Nobody asked (any more): a late answer to a retired request, or a second answer.
    Log::w("reply " + key + " without a request waiting for it");
    return;
  }
  Pending pending = std::move(it->second.front());
  it->second.pop_front();
  if (pending.fireOnce && !it->second.empty()) {
    // The dispatcher dropped its entry for this reply; the next request still waits.
    if (auto* nm = mBound.Get()) {
      auto self = GetRef<APICaller>();
      nm->Reg_Callback(
          key, Object(), [self, key](const Json& r) { if (auto* c = self.Get()) c->OnReply(key, r); }, true);
    }
  }
  if (pending.onReply) torv::runtime::Runtime::Guard("reply handler", [&] { pending.onReply(reply); });
}

void APICaller::RetireOldest(const std::string& key) {
  auto it = mPending.find(key);
  if (it != mPending.end() && !it->second.empty()) it->second.pop_front();
}

void APICaller::RetireAll() {
  for (auto& [key, pending] : mPending) pending.clear();
}

// ---- Failure reactions ----

void APICaller::RegisterOnFailAction() {
  NativeNetManager* nm = nullptr;
  torv::runtime::Runtime::Guard("request queue", [&] { nm = &PavoFramework::GM::NM(); });
  if (!nm) return;
  mSessionHandlers.Clear();
  mPending.clear();
  mBound = nm->GetRef<NativeNetManager>();
  // Every accepted connection subscribes the push streams.
  ServerConnectionService::Instance().SetPushSubscriptions(mPushes.get());
  mPushesHandedOver = true;

  using Failure = torv::api::SessionFailure;
  mSessionHandlers.Add(nm->onFailRequest.Set([this](const std::string& msg) {
    HideWaitingDialog();
    OnSessionFailure.OnNext(Failure{Failure::Kind::RequestRejected, msg});
  }));
  mSessionHandlers.Add(nm->OnBeaconShopFail.Set([this] { OnFailBeaconShopRequest.Raise(); }));
  mSessionHandlers.Add(nm->onNeedRestart.Set([this] {
    HideWaitingDialog();
    OnSessionFailure.OnNext(Failure{Failure::Kind::NeedRestart, {}});
  }));
  mSessionHandlers.Add(nm->onLoginedOther.Set([this] {
    HideWaitingDialog();
    RetireAll();
    OnSessionFailure.OnNext(Failure{Failure::Kind::SignedInElsewhere, {}});
  }));
  mSessionHandlers.Add(nm->onRequireUpgrade.Set([this] {
    HideWaitingDialog();
    OnSessionFailure.OnNext(Failure{Failure::Kind::UpgradeRequired, {}});
  }));
  mSessionHandlers.Add(nm->onDisconnect.Set([this] {
    HideWaitingDialog();
    // What was sent on the lost connection is never answered.
    RetireAll();
    OnDisconnectServer.OnNext(torv::rx::Unit{});
  }));
  mSessionHandlers.Add(nm->onFailedReconnectServerServer.Add([this] {
    HideWaitingDialog();
    RetireAll();
    OnSessionFailure.OnNext(Failure{Failure::Kind::ReconnectFailed, {}});
  }));
  mSessionHandlers.Add(nm->onSuccessConnectServer.Add([this] { HideWaitingDialog(); }));
  // Every end of a connection, also a deliberate one (sign-out, a new route): nothing sent on
  // it will be answered.
  mSessionHandlers.Add(nm->IsSocketConnected.Changes().Subscribe([this](bool connected) {
    if (connected) return;
    RetireAll();
    HideWaitingDialog();
  }));
  WatchRejections(*nm);
}

void APICaller::WatchRejections(NativeNetManager& nm) {
  mRejections.Dispose();
  auto self = GetRef<APICaller>();
  // The stream ends with every failed reply; listen again on the next one.
  mRejections = nm.mSocktSubject.AsObservable().Subscribe(
      [self](const TBNetCore::SubjectForPavoSocket& item) {
        auto* caller = self.Get();
        const auto notice = caller ? torv::api::ReadFailureNotice(item) : std::nullopt;
        if (!notice || notice->code.empty() || IsSessionCondition(notice->code)) return;
        if (notice->action.empty()) {
          // Which request it rejects is unknown; guessing from the code could retire another
          // request and hand its reply to the wrong caller.
          Log::w("failure notice " + notice->code + " names no action; no request retired");
          caller->OnRequestRejected.OnNext(*notice);
          return;
        }
        caller->RetireOldest(TBNetCore::OnlineNetController::ListenKey(notice->action));
        caller->OnRequestRejected.OnNext(*notice);
      },
      [self](std::exception_ptr) {
        // The fresh stream is already in place: listen on it.
        if (auto* c = self.Get()) {
          if (auto* n = c->mBound.Get()) c->WatchRejections(*n);
        }
      });
}

// ---- Requests without the usual reply ----

void APICaller::PushTest() {
  Queue(
      Action::Test::PushTest,
      [](NativeNetManager& nm) {
        nm.PushTest();
        return true;
      },
      {});
}

void APICaller::RegisterNotification(const std::string& token) {
  _socketRequestQueue.push_back([this, token] {
    if (NativeNetManager* nm = Session()) nm->RegisterNotification(token);
    // Nothing answers it, so nothing would ever take the indicator down.
    HideWaitingDialog();
  });
}
