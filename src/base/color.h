#pragma once
// An RGBA colour with components in 0..1, as the screens and the log mark-up use it.

namespace torv {

struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 1.f;

  friend bool operator==(const Color&, const Color&) = default;

  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
  // The runtime's yellow is not pure: (1, 0.92, 0.016).
  static constexpr Color Yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }
  static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Cyan() { return {0.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
};

}  // namespace torv
