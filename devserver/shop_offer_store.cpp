/*
 * Stores the messages and coupons of shops and works out what a given player sees of them. Writes
 * take mMutex and go through mDb, while the plain queries run on a handle from Reader(). A
 * shop_visits row ties a player to a shop and carries both the read marker and the mute flag, so
 * unread counts are computed from it and never stored. A coupon is added for a shop first, then
 * given to a player as a holding with its own count, and each use lowers that count.
 */
#include "devserver/shop_offer_store.h"

#include "devserver/store_rows.h"

namespace torv::devserver {
namespace {

// Reads by position, so the order here and in COUPON_COLUMNS must change together. remaining is
// not among these columns and stays 0 unless the caller fills it in, as HeldCoupons does.
CouponRecord ReadCoupon(Statement& s) {
  CouponRecord c;
  c.id = s.Int(0);
  c.shopId = s.Int(1);
  c.imageUrl = s.Text(2);
  c.content = s.Text(3);
  c.itype = static_cast<int>(s.Int(4));
  c.uses = static_cast<int>(s.Int(5));
  c.expiryDate = s.Text(6);
  return c;
}

// Ends before FROM so that a query can append a column of its own, which then has index 7. The
// query must give the coupons table the alias c.
#define COUPON_COLUMNS "SELECT c.id, c.shop_id, c.image_url, c.content, c.itype, c.uses, c.expiry_date "

}  // namespace

std::int64_t ShopOfferStore::AddShopMessage(std::int64_t shopId, const std::string& title, const std::string& content) {
  std::lock_guard lock(mMutex);
  mDb->Prepare("INSERT INTO shop_messages(shop_id, title, content, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, shopId)
      .Bind(2, title)
      .Bind(3, content)
      .Bind(4, NowSeconds())
      .Run();
  // Still under the lock, so no other writer that takes mMutex can insert in between and change
  // the id returned here.
  return mDb->LastInsertId();
}

// Unread messages are those with an id above the visit's marker: with messages 3, 5 and 9 and a
// marker of 5, one is unread and 9 is the latest. A shop without messages has a NULL latest and
// drops out. Title and count are read at 4 and 5, behind the four shop columns.
std::vector<ShopWithMessages> ShopOfferStore::ShopsWithMessages(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare(
      "SELECT s.id, s.name, s.icon, s.qrcode, "
      "(SELECT title FROM shop_messages m WHERE m.shop_id = s.id ORDER BY m.id DESC LIMIT 1), "
      "(SELECT COUNT(*) FROM shop_messages m WHERE m.shop_id = s.id AND m.id > v.last_read_message_id), "
      "(SELECT MAX(id) FROM shop_messages m WHERE m.shop_id = s.id) AS latest "
      "FROM shop_visits v JOIN shops s ON s.id = v.shop_id "
      "WHERE v.player_id = ? AND v.muted = 0 AND latest IS NOT NULL ORDER BY latest DESC");
  s.Bind(1, playerId);
  std::vector<ShopWithMessages> out;
  while (s.Step()) out.push_back({ReadShopRow(s), s.Text(4), static_cast<int>(s.Int(5))});
  return out;
}

std::vector<ShopMessageRecord> ShopOfferStore::ShopMessages(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare("SELECT id, title, content FROM shop_messages WHERE shop_id = ? ORDER BY id DESC");
  s.Bind(1, shopId);
  std::vector<ShopMessageRecord> out;
  while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2)});
  return out;
}

// Moves the marker to the shop's highest message id, or to 0 when it has none. This only updates:
// without a visit row for the player nothing is stored.
void ShopOfferStore::MarkShopMessagesRead(std::int64_t playerId, std::int64_t shopId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "UPDATE shop_visits SET last_read_message_id = "
         "COALESCE((SELECT MAX(id) FROM shop_messages WHERE shop_id = ?), 0) WHERE player_id = ? AND shop_id = ?")
      .Bind(1, shopId)
      .Bind(2, playerId)
      .Bind(3, shopId)
      .Run();
}

// On an existing visit only the mute flag changes; its visit time and read marker stay as they
// were.
void ShopOfferStore::SetShopMuted(std::int64_t playerId, std::int64_t shopId, bool muted) {
  std::lock_guard lock(mMutex);
  // Muting a shop never visited still keeps its messages away once the player visits.
  mDb->Prepare(
         "INSERT INTO shop_visits(player_id, shop_id, visited_at, muted) VALUES (?, ?, ?, ?) "
         "ON CONFLICT(player_id, shop_id) DO UPDATE SET muted = excluded.muted")
      .Bind(1, playerId)
      .Bind(2, shopId)
      .Bind(3, NowSeconds())
      .Bind(4, muted ? 1 : 0)
      .Run();
}

// Also lists shops the player muted without having visited, since SetShopMuted creates the row for
// them.
std::vector<ShopRecord> ShopOfferStore::MutedShops(std::int64_t playerId) {
  auto db = Reader();
  auto s = db->Prepare(
      TORV_SHOP_COLUMNS "JOIN shop_visits v ON v.shop_id = s.id WHERE v.player_id = ? AND v.muted = 1 ORDER BY s.id");
  s.Bind(1, playerId);
  std::vector<ShopRecord> out;
  while (s.Step()) out.push_back(ReadShopRow(s));
  return out;
}

// The id and remaining of the argument are ignored: the database assigns the id, and uses left
// belong to a holding.
std::int64_t ShopOfferStore::AddCoupon(const CouponRecord& coupon) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT INTO coupons(shop_id, image_url, content, itype, uses, expiry_date) VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, coupon.shopId)
      .Bind(2, coupon.imageUrl)
      .Bind(3, coupon.content)
      .Bind(4, coupon.itype)
      .Bind(5, coupon.uses)
      .Bind(6, coupon.expiryDate)
      .Run();
  return mDb->LastInsertId();
}

std::optional<CouponRecord> ShopOfferStore::GetCoupon(std::int64_t couponId) {
  auto db = Reader();
  auto s = db->Prepare(COUPON_COLUMNS "FROM coupons c WHERE c.id = ?");
  s.Bind(1, couponId);
  if (!s.Step()) return std::nullopt;
  return ReadCoupon(s);
}

std::vector<CouponRecord> ShopOfferStore::ShopCoupons(std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(COUPON_COLUMNS "FROM coupons c WHERE c.shop_id = ? ORDER BY c.id");
  s.Bind(1, shopId);
  std::vector<CouponRecord> out;
  while (s.Step()) out.push_back(ReadCoupon(s));
  return out;
}

// Copies the coupon's uses into the holding at this moment. An unknown coupon id selects no row,
// so the result is false then too. A player who already holds the coupon keeps the count as it is,
// so giving it again does not refill it.
bool ShopOfferStore::GiveCoupon(std::int64_t couponId, std::int64_t playerId) {
  std::lock_guard lock(mMutex);
  mDb->Prepare(
         "INSERT OR IGNORE INTO coupon_holdings(coupon_id, player_id, remaining) "
         "SELECT id, ?, uses FROM coupons WHERE id = ?")
      .Bind(1, playerId)
      .Bind(2, couponId)
      .Run();
  return mDb->Changes() > 0;
}

// Coupons used down to 0 are listed as well, as the query does not filter on the count.
std::vector<CouponRecord> ShopOfferStore::HeldCoupons(std::int64_t playerId, std::int64_t shopId) {
  auto db = Reader();
  auto s = db->Prepare(COUPON_COLUMNS
                         ", h.remaining FROM coupon_holdings h JOIN coupons c ON c.id = h.coupon_id "
                         "WHERE h.player_id = ? AND c.shop_id = ? ORDER BY c.id");
  s.Bind(1, playerId).Bind(2, shopId);
  std::vector<CouponRecord> out;
  while (s.Step()) {
    out.push_back(ReadCoupon(s));
    out.back().remaining = static_cast<int>(s.Int(7));
  }
  return out;
}

// remaining may be null. It is left untouched on NotFound; with 3 uses left it is set to 3 first
// and to 2 after the commit.
StoreResult ShopOfferStore::UseCoupon(std::int64_t couponId, std::int64_t playerId, int* remaining) {
  std::lock_guard lock(mMutex);
  // The check and the use are one write transaction: whatever else writes to the database,
  // nothing comes between reading the count and lowering it.
  Transaction tx(*mDb);
  int left = 0;
  {
    // The block ends this statement's life before the update and the commit run.
    auto s = mDb->Prepare("SELECT remaining FROM coupon_holdings WHERE coupon_id = ? AND player_id = ?");
    s.Bind(1, couponId).Bind(2, playerId);
    if (!s.Step()) return StoreResult::NotFound;
    left = static_cast<int>(s.Int(0));
  }
  if (remaining) *remaining = std::max(0, left);
  if (left <= 0) return StoreResult::NoneLeft;
  // The condition on remaining keeps the count from going below 0, and Changes() then tells
  // whether a use was really taken.
  mDb->Prepare("UPDATE coupon_holdings SET remaining = remaining - 1 WHERE coupon_id = ? AND player_id = ? AND remaining > 0")
      .Bind(1, couponId)
      .Bind(2, playerId)
      .Run();
  if (mDb->Changes() != 1) return StoreResult::NoneLeft;
  tx.Commit();
  if (remaining) *remaining = left - 1;
  return StoreResult::Ok;
}

}  // namespace torv::devserver
