#pragma once
// The value of a stream that only says "it happened".

namespace torv::rx {

struct Unit {
  friend constexpr bool operator==(Unit, Unit) { return true; }
};

inline constexpr Unit unit{};

}  // namespace torv::rx
