#pragma once
// The coupons a shop gave the player, fetched anew each time (they are not kept on the
// phone), and their redemption. Replies that never come (a refusal notice, a lost
// connection) run no callback; the request queue shows the failure.

#include <functional>
#include <memory>
#include <vector>

#include "model/shop/coupon.h"

using CouponPtr = std::shared_ptr<Coupon>;

struct CouponRepository {
  // The shop's coupons in the server's order, without the expired ones.
  static void GetCoupons(int shopId, std::function<void(std::vector<CouponPtr>)> callback);
  // Nothing is sent for a coupon with no uses left: `onFail` runs at once. A refusal by the
  // server (the coupon used up or expired meanwhile) runs `onFail` too.
  static void Use(const CouponPtr& coupon, std::function<void()> onSuccess, std::function<void()> onFail);

  // The coupon offered right after a check-in: of those not expired and with uses left, the
  // one that expires last (the first of equals); null when none qualifies.
  static CouponPtr Recommend(const std::vector<CouponPtr>& coupons);
  static void FetchRecommendation(int shopId, std::function<void(CouponPtr)> callback);
};
