#pragma once
// A coupon a shop gave the player: what it gives, how often it may still be redeemed and
// until when. The server decides each redemption; the coupon keeps the count it answered.

#include <functional>
#include <memory>
#include <string>

#include "records/shop_records.h"
#include "model/local_clock.h"
#include "model/shop/coupon_type.h"

class Coupon {
 public:
  Coupon(int id, std::string imagePath, std::string content, CouponType type, int usableRemainCount,
         torv::domain::WallTime expireDate);

  // A coupon of the server's list or push. An expiry text that does not read as a date
  // makes the coupon expire at the start of today, so a coupon of unknown validity is never
  // offered for redemption.
  static std::shared_ptr<Coupon> FromResponse(const torv::records::CouponResponseItem& item);

  int Id = 0;
  std::string CouponImagePath;
  std::string Content;
  CouponType Type = CouponType::DISCOUNT_100YEN;
  int UsableRemainCount = 0;
  torv::domain::WallTime ExpireDate;
  // Told the remaining count after each successful use; one listener.
  std::function<void(int remaining)> onUse;

  // From the expiry moment on (by the local clock).
  bool IsExpiration() const;

  // Whether a use may be asked of the server at all; logs why not.
  bool CanUse() const;
  // Takes the server's answer to a use: false for a refusal, else the new count is kept and
  // onUse is told after `onSuccess` ran.
  bool ApplyUseReply(const torv::records::CouponUseResponseData& reply, const std::function<void()>& onSuccess);
};
