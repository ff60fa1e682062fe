#pragma once
// What shops offer the players who visit them: messages (read and muted per player) and
// coupons (given to a player with a number of uses, used one at a time).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/place_store.h"
#include "devserver/store_part.h"

namespace torv::devserver {

struct ShopMessageRecord {
  std::int64_t id = 0;
  std::string title;
  std::string content;
};

struct ShopWithMessages {
  ShopRecord shop;
  std::string latestTitle;
  int unread = 0;
};

struct CouponRecord {
  std::int64_t id = 0;
  std::int64_t shopId = 0;
  std::string imageUrl;
  std::string content;
  int itype = 0;
  int uses = 1;             // uses a player gets when the coupon is given to it
  std::string expiryDate;   // "YYYY-MM-DD hh:mm:ss"
  int remaining = 0;        // a holder's uses left, where a holder is concerned
};

class ShopOfferStore : protected StorePart {
 public:
  explicit ShopOfferStore(StoreDatabase& database) : StorePart(database) {}

  std::int64_t AddShopMessage(std::int64_t shopId, const std::string& title, const std::string& content);
  // Shops the player has visited that have messages and are not muted, newest message first.
  std::vector<ShopWithMessages> ShopsWithMessages(std::int64_t playerId);
  std::vector<ShopMessageRecord> ShopMessages(std::int64_t shopId);
  void MarkShopMessagesRead(std::int64_t playerId, std::int64_t shopId);
  void SetShopMuted(std::int64_t playerId, std::int64_t shopId, bool muted);
  std::vector<ShopRecord> MutedShops(std::int64_t playerId);

  std::int64_t AddCoupon(const CouponRecord& coupon);
  std::optional<CouponRecord> GetCoupon(std::int64_t couponId);
  std::vector<CouponRecord> ShopCoupons(std::int64_t shopId);
  // Gives the coupon to the player with its uses; false when the player already has it.
  bool GiveCoupon(std::int64_t couponId, std::int64_t playerId);
  // The coupons of the shop the player holds, with their uses left.
  std::vector<CouponRecord> HeldCoupons(std::int64_t playerId, std::int64_t shopId);
  // One use, in one transaction: NotFound when the player does not hold the coupon,
  // NoneLeft when it has no use left (two requests at once cannot both take the last one).
  StoreResult UseCoupon(std::int64_t couponId, std::int64_t playerId, int* remaining);
};

}  // namespace torv::devserver
