#pragma once
// The two kinds of dart machine a player logs in to; the values are the server's.

#include <cstdint>

enum class MachineType : std::int32_t {
  TorvPro = 0,    // a shop machine
  TorvBoard = 1,  // a home board
};
