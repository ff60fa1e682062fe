/*
 * Builds coupons from server records and applies the server's answer to a redemption. CanUse looks
 * only at the remaining count and IsExpiration only at the date, so a caller that needs both
 * conditions must ask both.
 */
#include "model/shop/coupon.h"

#include <utility>

#include "base/log.h"

Coupon::Coupon(int id, std::string imagePath, std::string content, CouponType type, int usableRemainCount,
               torv::domain::WallTime expireDate)
    : Id(id),
      CouponImagePath(std::move(imagePath)),
      Content(std::move(content)),
      Type(type),
      UsableRemainCount(usableRemainCount),
      ExpireDate(expireDate) {}

std::shared_ptr<Coupon> Coupon::FromResponse(const torv::records::CouponResponseItem& item) {
  using torv::domain::LocalClock;
  auto expiry = torv::domain::ParseLocalDateTimeText(item.expiryDate);
  if (!expiry) {
    Log::e("expireDate is not returned. " + item.expiryDate);
    // The start of today is never after now, and IsExpiration compares with <=, so the coupon
    // counts as expired at once.
    expiry = LocalClock::StartOfToday();
  }
  return std::make_shared<Coupon>(item.sysId, item.imageUrl, item.content, static_cast<CouponType>(item.itype),
                                  item.num, *expiry);
}

bool Coupon::IsExpiration() const {
  return ExpireDate <= torv::domain::LocalClock::Now();
}

bool Coupon::CanUse() const {
  if (UsableRemainCount > 0) return true;
  Log::e("This coupon can not use anymore.");
  return false;
}

bool Coupon::ApplyUseReply(const torv::records::CouponUseResponseData& reply, const std::function<void()>& onSuccess) {
  // A refusal leaves the count as it was and runs neither callback.
  if (reply.ret == static_cast<int>(torv::records::CouponUseStatus::Failed)) return false;
  // Stored before the callbacks, so both already see the server's new count.
  UsableRemainCount = reply.num;
  if (onSuccess) onSuccess();
  if (onUse) onUse(UsableRemainCount);
  return true;
}
