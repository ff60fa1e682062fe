#pragma once
// What every statistics view model shares: the current player's bundle, read at the moment of
// the call (never a copy), and the two events after which a page redraws.
//
// With nobody signed in, or a current player id that names no player, the bundle is an empty
// one, so a page shows zeros instead of failing.

#include "runtime/rx/observable.h"
#include "runtime/rx/unit.h"

class PlayData;

namespace torv::services {

class PlayDataViewModel {
 public:
  virtual ~PlayDataViewModel() = default;

  const PlayData& CurrentPlayerPlayData() const;
  // Each switch of the signed-in user's current player (the user signed in when subscribing).
  rx::Observable<rx::Unit> SwitchPlayer() const;
  // Each false-to-true turn of the observer's IsDataChanged flag.
  rx::Observable<rx::Unit> PlayerDataChanged() const;
};

// The bundle of a player nobody has played for.
const PlayData& EmptyPlayData();

}  // namespace torv::services
