/*
 * Turns account and play-data events into writes of true to the two flags; of the methods here,
 * only Reset lowers them. Awake makes the lasting subscriptions, and each login adds one to that
 * user's player switches, held apart in switchPlayerSubscribe so that the next login, a logout or
 * destruction can end it alone.
 */
#include "model/playdata/player_data_changed_observer.h"

#include "model/account/user.h"

void PlayerDataChangedObserver::Awake() {
  // The pointer is cleared before the duplicate check, so no path keeps it past Awake.
  const IPlayDataEvents* events = mEvents;
  mEvents = nullptr;
  if (IsDuplicate()) return;
  // Raised before the null check on events, so a first fetch is due even when there is nothing to
  // follow.
  IsDataChanged.SetValue(true);
  NeedRequest.SetValue(true);
  if (!events) return;
  if (const auto changed = events->PlayDataChanged()) {
    changed->Subscribe([this](const torv::rx::Unit&) { IsDataChanged.SetValue(true); }).AddTo(*this);
  }
  if (const auto requested = events->PlayDataRequested()) {
    requested->Subscribe([this](const torv::rx::Unit&) { NeedRequest.SetValue(true); }).AddTo(*this);
  }
  if (const auto loggedOut = events->LoggedOut()) {
    loggedOut
        ->Subscribe([this](const torv::rx::Unit&) {
          switchPlayerSubscribe.Dispose();
          NeedRequest.SetValue(true);
          IsDataChanged.SetValue(true);
        })
        .AddTo(*this);
  }
  if (const auto loggedIn = events->LoggedIn()) {
    loggedIn->Subscribe([this](const std::shared_ptr<User>& user) { OnLoggedIn(user); }).AddTo(*this);
  }
}

void PlayerDataChangedObserver::OnLoggedIn(const std::shared_ptr<User>& user) {
  IsDataChanged.SetValue(true);
  // Disposed before the null check, so a login without a user still stops following the previous
  // one.
  switchPlayerSubscribe.Dispose();
  if (!user) return;
  switchPlayerSubscribe =
      user->onSwitchCurrentPlayer.Subscribe([this](const User::PlayerPtr&) { IsDataChanged.SetValue(true); });
}

void PlayerDataChangedObserver::OnDestroy() { switchPlayerSubscribe.Dispose(); }

void PlayerDataChangedObserver::Reset() {
  IsDataChanged.SetValue(false);
  NeedRequest.SetValue(false);
}

torv::rx::Observable<torv::rx::Unit> PlayerDataChangedObserver::PlayerDataChanged() const {
  return IsDataChanged.Changes().Where([](const bool& changed) { return changed; }).AsUnitObservable();
}
