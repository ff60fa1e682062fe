/*
 * Relays the session manager's outcome events to the two streams and the push subscriptions.
 * Instance() binds the new object at once, and ConnectToServer and DisconnectServer bind again
 * before acting, so a replaced manager has the handlers before it is asked for anything.
 */
#include "net/session/server_connection_service.h"

#include <memory>

#include <stdexcept>

#include "net/session/native_net_manager.h"
#include "runtime/run_state.h"

namespace {
std::unique_ptr<ServerConnectionService>& Slot() {
  return torv::runtime::PerRun<std::unique_ptr<ServerConnectionService>>();
}
ServerConnectionService::SessionSource& Source() {
  static ServerConnectionService::SessionSource source = nullptr;
  return source;
}
}  // namespace

void ServerConnectionService::SetSessionSource(SessionSource source) { Source() = source; }

ServerConnectionService& ServerConnectionService::Instance() {
  auto& slot = Slot();
  if (!slot) {
    slot.reset(new ServerConnectionService());
    slot->Bind();
  }
  return *slot;
}

void ServerConnectionService::ResetForTesting() { Slot().reset(); }

// Both handlers capture this, so they are detached before the object goes.
ServerConnectionService::~ServerConnectionService() {
  mConnectHandler.Dispose();
  mFailHandler.Dispose();
}

NativeNetManager& ServerConnectionService::Bind() {
  SessionSource source = Source();
  if (!source) throw std::logic_error("ServerConnectionService has no session source installed");
  NativeNetManager& nm = source();
  // Repeated calls with the same manager add nothing; a second pair of handlers would raise
  // OnConnected twice per connection.
  if (mBound.Get() != &nm) {
    mBound = nm.GetRef<NativeNetManager>();
    mConnectHandler = nm.onSuccessConnectServer.Add([this] { OnSuccessConnect(); });
    mFailHandler = nm.onFailedReconnectServerServer.Add([this] { OnFailedReconnect(); });
  }
  return nm;
}

void ServerConnectionService::ConnectToServer() { Bind().GetServers(); }

void ServerConnectionService::DisconnectServer() {
  Bind().Dispose();
  mIsConnectionEstablished = false;
}

// The flag is set before OnConnected fires, so a listener asking IsConnectionEstablished() already
// gets true.
void ServerConnectionService::OnSuccessConnect() {
  mIsConnectionEstablished = true;
  OnConnected.OnNext(torv::rx::unit);
  if (IPushSubscriptions* push = mPushSubscriptions) {
    push->SubscribeToFriendRequestedSent();
    push->SubscribeToFriendReply();
    push->SubscribeToChatMessageReceive();
    push->SubscribeToCouponReceive();
    push->SubscribePlayerDataChanged();
  }
}

// Can run repeatedly in one outage: the session raises its event at the fifth failure notice in a
// row and again at the sixth, so the cancels may find nothing subscribed.
void ServerConnectionService::OnFailedReconnect() {
  OnConnectedFailed.OnNext(torv::rx::unit);
  if (IPushSubscriptions* push = mPushSubscriptions) {
    push->CancelSubscribeToFriendRequestedSent();
    push->CancelSubscribeToFriendReply();
    push->CancelSubscribeToChatMessageReceive();
    push->CancelSubscribeToCouponReceive();
    push->CancelSubscrivePlayerDataChanged();
  }
}
