#pragma once
// The signed-in account: its sign-in data and its players.

#include <string>

#include "rx/reactive_property.h"

class User {
 public:
  torv::rx::ReactiveProperty<std::string> mailAddress;
  torv::rx::ReactiveProperty<std::string> password;

  // The id of the account's current player, on whose behalf requests are sent; 0 while the
  // account has none.
  int CurrentPlayerId() const { return mCurrentPlayerId; }
  void SetCurrentPlayerId(int playerId) { mCurrentPlayerId = playerId; }

 private:
  int mCurrentPlayerId = 0;
};
