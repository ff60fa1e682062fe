#include "model/playdata/player_data_changed_observer.h"

#include "model/account/user.h"
#include "runtime/run_state.h"

namespace {

struct Installed {
  std::function<PlayerDataChangedObserver::Sources()> sources;
};
std::function<PlayerDataChangedObserver::Sources()>& InstalledSources() {
  return torv::runtime::PerRun<Installed>().sources;
}

}  // namespace

void PlayerDataChangedObserver::SetSources(std::function<Sources()> sources) { InstalledSources() = std::move(sources); }

void PlayerDataChangedObserver::Awake() {
  if (IsDuplicate()) return;
  IsDataChanged.SetValue(true);
  NeedRequest.SetValue(true);
  const auto& make = InstalledSources();
  if (!make) return;
  const Sources sources = make();
  if (sources.playDataChanged) {
    sources.playDataChanged->Subscribe([this](const torv::rx::Unit&) { IsDataChanged.SetValue(true); }).AddTo(*this);
  }
  if (sources.playDataRequested) {
    sources.playDataRequested->Subscribe([this](const torv::rx::Unit&) { NeedRequest.SetValue(true); }).AddTo(*this);
  }
  if (sources.loggedOut) {
    sources.loggedOut
        ->Subscribe([this](const torv::rx::Unit&) {
          switchPlayerSubscribe.Dispose();
          NeedRequest.SetValue(true);
          IsDataChanged.SetValue(true);
        })
        .AddTo(*this);
  }
  if (sources.loggedIn) {
    sources.loggedIn->Subscribe([this](const std::shared_ptr<User>& user) { OnLoggedIn(user); }).AddTo(*this);
  }
}

void PlayerDataChangedObserver::OnLoggedIn(const std::shared_ptr<User>& user) {
  IsDataChanged.SetValue(true);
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
