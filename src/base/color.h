#pragma once
// An RGBA colour with components in 0..1, as the screens and the log mark-up use it.

#include <algorithm>
#include <cmath>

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

// How bright a colour looks, 0 (black) to 1 (white): the sRGB components made linear and
// weighed as the eye weighs them (WCAG's relative luminance). Alpha plays no part.
inline double RelativeLuminance(const Color& c) {
  auto linear = [](float v) {
    const double x = std::clamp(static_cast<double>(v), 0.0, 1.0);
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The contrast ratio of two colours, 1 (the same) to 21 (black and white); small text wants
// 4.5 or more.
inline double ContrastRatio(const Color& a, const Color& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text colour for a label centred on a horizontal two-colour gradient: white or the app's
// ink, whichever keeps the better contrast over the middle half of the gradient, where the
// label lies (sampled at a quarter, the middle and three quarters, mixed as the screen draws
// it, in sRGB).
inline Color ReadableTextOn(const Color& start, const Color& end) {
  constexpr Color kInk{0.043137256f, 0.05882353f, 0.09019608f, 1.f};  // the app's background, #0B0F17
  auto at = [&](float t) {
    return Color{start.r + (end.r - start.r) * t, start.g + (end.g - start.g) * t, start.b + (end.b - start.b) * t, 1.f};
  };
  double onWhite = 21.0;
  double onInk = 21.0;
  for (float t : {0.25f, 0.5f, 0.75f}) {
    onWhite = std::min(onWhite, ContrastRatio(Color::White(), at(t)));
    onInk = std::min(onInk, ContrastRatio(kInk, at(t)));
  }
  return onWhite >= onInk ? Color::White() : kInk;
}

}  // namespace torv
