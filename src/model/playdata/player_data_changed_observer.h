#pragma once
// The two flags that decide when play data is fetched and redrawn. IsDataChanged: what the
// screens show may be stale, they redraw when it turns true. NeedRequest: the server said it
// has newer play data, the dashboard should fetch. A refresh is signalled by false then true.
//
// The events it listens to come from the request queue and the account service, which sit
// above this layer: the observer owns the IPlayDataEvents it asks them through, and whoever
// makes the observer hands one down at construction.

#include <memory>
#include <optional>

#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/unit.h"
#include "runtime/component_singleton.h"

class User;

// The events the play-data flags follow. A stream left out (nullopt) is simply not listened to.
class IPlayDataEvents {
 public:
  template <class T>
  using Stream = std::optional<torv::rx::Observable<T>>;

  virtual ~IPlayDataEvents() = default;
  // After each applied "playerdata.all" reply.
  virtual Stream<torv::rx::Unit> PlayDataChanged() const = 0;
  // After each "playerdata.changed.push".
  virtual Stream<torv::rx::Unit> PlayDataRequested() const = 0;
  virtual Stream<torv::rx::Unit> LoggedOut() const = 0;
  virtual Stream<std::shared_ptr<User>> LoggedIn() const = 0;
};

class PlayerDataChangedObserver : public ComponentSingleton<PlayerDataChangedObserver> {
 public:
  // `events` is asked for its streams when the component wakes (at construction), not kept;
  // without it the flags follow nothing.
  explicit PlayerDataChangedObserver(const IPlayDataEvents* events = nullptr) : mEvents(events) {}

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

  const IPlayDataEvents* mEvents;  // until Awake
  torv::rx::Disposable switchPlayerSubscribe;
};
