/*
 * Fetches a shop's coupons, redeems them and picks one to recommend, all through the shared
 * request queue. Replies become shared Coupon objects, and a redemption is applied to the very
 * object the caller passed in.
 */
#include "services/shop/coupon_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"

void CouponRepository::GetCoupons(int shopId, std::function<void(std::vector<CouponPtr>)> callback) {
  APICaller* api = APICaller::Instance();
  // Without a queue the callback does not run, unlike Use, which reports that case through onFail.
  if (!api) return;
  api->GetCoupons(shopId, [callback = std::move(callback)](const torv::records::CouponResponse& response) {
    std::vector<CouponPtr> coupons;
    for (const auto& item : response.data.coupons) {
      auto coupon = Coupon::FromResponse(item);
      if (coupon->IsExpiration()) {
        Log::i("This coupon is expired.");
        continue;
      }
      coupons.push_back(std::move(coupon));
    }
    // Runs even when every coupon was dropped, so an empty list means the server did answer.
    if (callback) callback(std::move(coupons));
  });
}

void CouponRepository::Use(const CouponPtr& coupon, std::function<void()> onSuccess, std::function<void()> onFail) {
  if (!coupon || !coupon->CanUse()) {
    if (onFail) onFail();
    return;
  }
  APICaller* api = APICaller::Instance();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->UseCoupon(coupon->Id, [coupon, onSuccess = std::move(onSuccess),
                              onFail = std::move(onFail)](const torv::records::CouponUseResponse& response) {
    // The captured pointer keeps the coupon alive until the reply. ApplyUseReply is given
    // onSuccess, and onFail runs only when it returns false.
    if (!coupon->ApplyUseReply(response.data, onSuccess) && onFail) onFail();
  });
}

CouponPtr CouponRepository::Recommend(const std::vector<CouponPtr>& coupons) {
  CouponPtr best;
  for (const auto& coupon : coupons) {
    if (!coupon || coupon->IsExpiration() || coupon->UsableRemainCount <= 0) continue;
    // The strict comparison keeps the earlier of equals: with expiries on day 10, 20 and 20, the
    // second coupon wins.
    if (!best || coupon->ExpireDate > best->ExpireDate) best = coupon;
  }
  return best;
}

void CouponRepository::FetchRecommendation(int shopId, std::function<void(CouponPtr)> callback) {
  GetCoupons(shopId, [callback = std::move(callback)](std::vector<CouponPtr> coupons) {
    if (callback) callback(Recommend(coupons));
  });
}
