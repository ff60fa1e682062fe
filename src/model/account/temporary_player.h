#pragma once
// A player being created: id 0 until the server has answered with the new id.

#include "model/account/player.h"

class TemporaryPlayer : public Player {
 public:
  TemporaryPlayer() : Player(0) {}
  void SetId(int id) { Id = id; }
};
