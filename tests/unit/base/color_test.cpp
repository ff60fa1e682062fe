#include "base/color.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

constexpr Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, 1.f};
}

TEST(ColorTest, LuminanceAndContrastFollowTheWcagFormula) {
  struct Case {
    Color a, b;
    double ratio;
  };
  const Case cases[] = {
      {Color::White(), Color::Black(), 21.0},
      {Color::Black(), Color::White(), 21.0},  // the order does not matter
      {Hex(0x777777), Color::White(), 4.48},   // the well-known grey just under AA
      {Hex(0x767676), Color::White(), 4.54},   // and the one just over
      {Color::White(), Hex(0xC6FF00), 1.19},   // white on lime
      {Hex(0x123456), Hex(0x123456), 1.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
  EXPECT_DOUBLE_EQ(RelativeLuminance(Color::Black()), 0.0);
  EXPECT_NEAR(RelativeLuminance(Color::White()), 1.0, 1e-9);
  // Alpha is no part of it, and components out of range count as their bound.
  EXPECT_DOUBLE_EQ(RelativeLuminance({1.f, 1.f, 1.f, 0.f}), RelativeLuminance(Color::White()));
  EXPECT_DOUBLE_EQ(RelativeLuminance({2.f, -1.f, 0.f, 1.f}), RelativeLuminance({1.f, 0.f, 0.f, 1.f}));
}

TEST(ColorTest, TheRankBadgesGetTheTextColourThatReadsOnThem) {
  const Color ink = Hex(0x0B0F17);
  struct Case {
    const char* rank;
    unsigned start, end;
    bool white;
  };
  const Case cases[] = {
      {"SSS gold to brown", 0xFDD835, 0x5D4037, false},
      {"S silver", 0xE0E0E0, 0x616161, false},
      {"A pink to red", 0xEC407A, 0xD50000, true},
      {"B lime", 0xC6FF00, 0x64DD17, false},
      {"C cyan to blue", 0x18FFFF, 0x1E88E5, false},
      {"a dark badge", 0x101010, 0x303030, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    const Color text = ReadableTextOn(Hex(c.start), Hex(c.end));
    EXPECT_EQ(text, c.white ? Color::White() : ink);
    // Where the label's middle lies it reads as small text would have to.
    const Color mid{(Hex(c.start).r + Hex(c.end).r) / 2, (Hex(c.start).g + Hex(c.end).g) / 2,
                    (Hex(c.start).b + Hex(c.end).b) / 2, 1.f};
    EXPECT_GE(ContrastRatio(text, mid), 4.5);
  }
}

}  // namespace
}  // namespace torv
