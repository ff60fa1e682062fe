#pragma once
// What a coupon gives, and the short label its picture carries ("￥100\nOFF": the line break
// splits amount and "OFF"). The labels are fixed texts, the same in every language.

#include <cstdint>
#include <string>

enum class CouponType : std::int32_t {
  DISCOUNT_100YEN = 1,
  DISCOUNT_200YEN = 2,
  DISCOUNT_300YEN = 3,
  DISCOUNT_400YEN = 4,
  DISCOUNT_500YEN = 5,
  DISCOUNT_10PER = 6,
  DISCOUNT_20PER = 7,
  DISCOUNT_30PER = 8,
  DISCOUNT_40PER = 9,
  DISCOUNT_50PER = 10,
  FREE = 11,
  EVENT = 12,
  Present = 13,
  Challenge = 14,
  Chance = 15,
};

struct CouponTypeExtension {
  // Empty, with an error logged, for a value that is no member (a newer server's type).
  static std::string Label(CouponType type);
};
