#pragma once
// The overall rank, SSS down to C, and the colour gradation each rank is drawn with.

#include <optional>
#include <string>

#include "base/color.h"

enum class Rank : int { NONE = 0, SSS = 1, SS = 2, S = 3, AA = 4, A = 5, BB = 6, B = 7, CC = 8, C = 9 };

struct RankGradation {
  torv::Color Start = torv::Color::Clear();
  torv::Color End = torv::Color::Clear();
  friend bool operator==(const RankGradation&, const RankGradation&) = default;
};

struct RankExtension {
  // By exact member name ("SSS" ... "C", "NONE"); nothing for any other text, and no log.
  static std::optional<Rank> FromName(const std::string& text);
  // By member name ("SSS" ... "C", "NONE"); anything else logs an error and gives NONE.
  static Rank FromString(const std::string& text);
  // Transparent for NONE and any value that is no rank.
  static RankGradation RankColor(Rank rank);
  // "--" for NONE, else the member name.
  static std::string StringValue(Rank rank);
};
