#include "services/playdata/play_data_freshness.h"

#include "api/api_caller.h"
#include "model/account/user.h"
#include "model/playdata/player_data_changed_observer.h"
#include "net/session/server_connection_service.h"
#include "root/common_data_manager.h"
#include "services/playdata/player_data_repository.h"

void PlayDataFreshness::Awake() {
  if (IsDuplicate()) return;
  if (auto* api = APICaller::Instance()) {
    api->OnDisconnectServer.Subscribe([this](const torv::rx::Unit&) { ConnectionLost(); }).AddTo(*this);
    api->OnPlayerDataChanged.Subscribe([this](const torv::rx::Unit&) { Replied(); }).AddTo(*this);
  }
}

void PlayDataFreshness::FollowConnection() {
  // Only once there is a session: the connection service makes the session manager when it
  // is first asked, and that is the start-up flow's business, not this component's.
  if (mFollowingConnection) return;
  mFollowingConnection = true;
  auto& connection = ServerConnectionService::Instance();
  // Reconnecting gave up: no broken-connection notice comes for that last failure.
  connection.OnConnectedFailed.Subscribe([this](const torv::rx::Unit&) { ConnectionLost(); }).AddTo(*this);
  connection.OnConnected.Subscribe([this](const torv::rx::Unit&) { Connected(); }).AddTo(*this);
}

void PlayDataFreshness::ConnectionLost() {
  FollowConnection();
  // What was asked on the lost connection is never answered.
  mFetching = false;
  // Without a sign-in no screen shows numbers; a deliberate sign-out is no outage either.
  if (mOffline || !CommonDataManager::SignedInUser()) return;
  mOffline = true;
  mChanged.OnNext(torv::rx::Unit{});
}

void PlayDataFreshness::Connected() {
  if (!mOffline || mFetching) return;
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  if (!player) return;
  // Pushes sent during the outage were lost: ask again rather than wait for the next one.
  // The request waits for the connection's sign-in before it goes out.
  mFetching = true;
  PlayerDataRepository::GetPlayerDataAll(player, [ref = GetRef<PlayDataFreshness>()] {
    auto* self = ref.Get();
    if (!self) return;
    self->mFetching = false;
    if (auto* observer = PlayerDataChangedObserver::Instance()) observer->Reset();
  });
}

void PlayDataFreshness::Replied() {
  FollowConnection();
  mFetching = false;
  mOffline = false;
  mFetchedAt = torv::domain::LocalClock::Now();
  mChanged.OnNext(torv::rx::Unit{});
}
