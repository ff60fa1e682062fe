#pragma once
// The nine practice games that keep a score history, with their display names and the score
// type the server expects when asked for a history.

#include <optional>
#include <string>

enum class GameKind : int {
  None = 0,
  CountUp = 1,
  CRCountUp = 2,
  HalfIt = 3,
  ShootForce = 4,
  TargetBull = 5,
  TargetT20 = 6,
  Spider = 7,
  Pirates = 8,
  HyperBull = 9,
};

struct GameKindExtension {
  // The games in the order the histories are kept.
  static constexpr GameKind kAll[] = {GameKind::CountUp,    GameKind::CRCountUp, GameKind::HalfIt,
                                      GameKind::ShootForce, GameKind::TargetBull, GameKind::TargetT20,
                                      GameKind::Spider,     GameKind::Pirates,    GameKind::HyperBull};

  // "COUNT UP" ... "HYPER BULL"; InvalidArgumentException for a value outside the nine games.
  static std::string Name(GameKind kind);
  // The score type of "playerdata.score.history" (HyperBull asks with 212); throws like Name.
  static int ToInt(GameKind kind);
  // The game whose Name is exactly the text; InvalidArgumentException for any other text.
  static GameKind FromString(const std::string& text);
  // The enumerator's own name ("CountUp" ... "HyperBull"), as stored snapshots name a game;
  // MemberName throws like Name, FromMemberName gives nothing for any other text.
  static std::string MemberName(GameKind kind);
  static std::optional<GameKind> FromMemberName(const std::string& text);
};
