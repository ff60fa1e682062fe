#pragma once
// Whether the play data on screen is what the server holds now. When the connection breaks
// the numbers stay on screen, and this says they may be old and since when; once a
// connection is accepted again it asks for the current player's numbers, and the first reply
// after the outage clears the mark.
//
// A long-lived component of the first scene, beside the play-data observer, so the dashboard
// and the play-data screen read the same state, also a screen opened after the outage began.

#include <optional>

#include "model/local_clock.h"
#include "runtime/component_singleton.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class PlayDataFreshness : public ComponentSingleton<PlayDataFreshness> {
 public:
  // The connection broke (or reconnecting gave up) while someone was signed in, and no
  // play-data reply has come since.
  bool Offline() const { return mOffline; }
  // When the last play-data reply of this run arrived; nothing before the first one (the
  // numbers shown then are the snapshot an earlier run kept).
  std::optional<torv::domain::WallTime> FetchedAt() const { return mFetchedAt; }
  // After each change of Offline or FetchedAt.
  torv::rx::Observable<torv::rx::Unit> Changed() const { return mChanged.AsObservable(); }

 protected:
  void Awake() override;

 private:
  void FollowConnection();
  void ConnectionLost();
  void Connected();
  void Replied();

  bool mOffline = false;
  std::optional<torv::domain::WallTime> mFetchedAt;
  bool mFetching = false;
  bool mFollowingConnection = false;
  torv::rx::Subject<torv::rx::Unit> mChanged;
};
