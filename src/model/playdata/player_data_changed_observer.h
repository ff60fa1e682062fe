#pragma once
// The two flags that decide when play data is fetched and redrawn. IsDataChanged: what the
// screens show may be stale, they redraw when it turns true. NeedRequest: the server said it
// has newer play data, the dashboard should fetch. A refresh is signalled by false then true.
//
// The events it listens to come from the request queue and the account service, which sit
// above this layer; they hand them over with SetSources before the first scene is built.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/unit.h"
#include "runtime/component_singleton.h"

class User;

class PlayerDataChangedObserver : public ComponentSingleton<PlayerDataChangedObserver> {
 public:
  struct Sources {
    // After each applied "playerdata.all" reply.
    std::optional<torv::rx::Observable<torv::rx::Unit>> playDataChanged;
    // After each "playerdata.changed.push".
    std::optional<torv::rx::Observable<torv::rx::Unit>> playDataRequested;
    std::optional<torv::rx::Observable<torv::rx::Unit>> loggedOut;
    std::optional<torv::rx::Observable<std::shared_ptr<User>>> loggedIn;
  };
  // Absent streams are simply not listened to. Returns to nothing with the process state.
  static void SetSources(std::function<Sources()> sources);

  torv::rx::ReactiveProperty<bool> IsDataChanged;
  torv::rx::ReactiveProperty<bool> NeedRequest;

  bool NeedRequestPlayerData() const { return IsDataChanged.Value(); }
  void Reset();

  // One event per false-to-true turn of IsDataChanged (not for its value on subscribing).
  torv::rx::Observable<torv::rx::Unit> PlayerDataChanged() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLoggedIn(const std::shared_ptr<User>& user);

  torv::rx::Disposable switchPlayerSubscribe;
};
