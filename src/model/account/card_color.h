#pragma once
// The ten card colours a player can pick; any other index, including a new card's 10, is
// the transparent colour.

#include "base/color.h"

struct CardColor {
  static constexpr int COUNT = 10;
  static torv::Color Get(int index);
};
