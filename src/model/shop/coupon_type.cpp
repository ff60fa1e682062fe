/*
 * Maps each coupon type to its label through a switch without a default, so a compiler that warns
 * about unhandled enum values can point out a new member that lacks a label.
 */
#include "model/shop/coupon_type.h"

#include "base/log.h"

std::string CouponTypeExtension::Label(CouponType type) {
  switch (type) {
    case CouponType::DISCOUNT_100YEN: return "￥100\nOFF";
    case CouponType::DISCOUNT_200YEN: return "￥200\nOFF";
    case CouponType::DISCOUNT_300YEN: return "￥300\nOFF";
    case CouponType::DISCOUNT_400YEN: return "￥400\nOFF";
    case CouponType::DISCOUNT_500YEN: return "￥500\nOFF";
    case CouponType::DISCOUNT_10PER: return "10%\nOFF";
    case CouponType::DISCOUNT_20PER: return "20%\nOFF";
    case CouponType::DISCOUNT_30PER: return "30%\nOFF";
    case CouponType::DISCOUNT_40PER: return "40%\nOFF";
    case CouponType::DISCOUNT_50PER: return "50%\nOFF";
    case CouponType::FREE: return "無料";
    case CouponType::EVENT: return "Event";
    case CouponType::Present: return "Present";
    case CouponType::Challenge: return "Challenge";
    case CouponType::Chance: return "チャンス";
  }
  // Reached when the number behind the type has no member, for example 16; Coupon::FromResponse
  // casts the server's number as it comes, so such a value can arrive here.
  Log::e("Unexpected CouponType.");
  return "";
}
