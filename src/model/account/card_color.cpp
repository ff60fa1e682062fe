/*
 * Turns a preset index into an opaque colour by scaling the table's 0 to 255 channels to 0 to 1,
 * so index 1 has red 255 / 255 = 1.
 */
#include "model/account/card_color.h"

torv::Color CardColor::Get(int index) {
  struct Rgb {
    int r, g, b;
  };
  static constexpr Rgb kColors[COUNT] = {{41, 185, 191}, {255, 145, 15}, {255, 223, 59}, {157, 255, 59},
                                         {103, 76, 11},  {120, 17, 22},  {26, 54, 122},  {65, 30, 94},
                                         {13, 114, 92},  {85, 82, 82}};
  if (index < 0 || index >= COUNT) return torv::Color::Clear();
  const Rgb& c = kColors[index];
  return {static_cast<float>(c.r) / 255.f, static_cast<float>(c.g) / 255.f, static_cast<float>(c.b) / 255.f, 1.f};
}
