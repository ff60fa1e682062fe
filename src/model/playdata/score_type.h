#pragma once
// The server's score-type codes. Only the practice games with a history map to a GameKind.

#include "model/playdata/game_kind.h"

enum class ScoreType : int {
  None = 401,
  ZeroOne = 101,
  Cricket = 102,
  Practice01 = 103,
  PracticeCricket = 104,
  CountUp = 201,
  CrCountUp = 202,
  HalfIt = 203,
  Oniren = 204,
  TargetBull = 214,
  TargetT20 = 215,
  TargetHat = 207,
  TargetHorse = 208,
  ShootForce = 209,
  Spider = 210,
  Pirate = 211,
  OnlyAward = 301,
  HyperBull = 505,
};

struct ScoreTypeExtension {
  // GameKind::None for every code that keeps no history, known or not.
  static constexpr GameKind ToGameKind(ScoreType type) {
    switch (type) {
      case ScoreType::CountUp: return GameKind::CountUp;
      case ScoreType::CrCountUp: return GameKind::CRCountUp;
      case ScoreType::HalfIt: return GameKind::HalfIt;
      case ScoreType::TargetBull: return GameKind::TargetBull;
      case ScoreType::TargetT20: return GameKind::TargetT20;
      case ScoreType::ShootForce: return GameKind::ShootForce;
      case ScoreType::Spider: return GameKind::Spider;
      case ScoreType::Pirate: return GameKind::Pirates;
      case ScoreType::HyperBull: return GameKind::HyperBull;
      default: return GameKind::None;
    }
  }
};
