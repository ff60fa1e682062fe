// A player walks into the demo bar with the real app: the recommendation pop-up opens the
// coupon tab, a coupon is opened and used, it turns unusable and the devserver holds one use
// less. Then the shop messages: the bar is hidden, found among the hidden shops, released
// and listed again.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <functional>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class CouponWalkTest : public StoredSignInAppTest {
 protected:
  void SetUp() override {
    StoredSignInAppTest::SetUp();
    if (!HasFatalFailure()) StartSignedIn(kDemoShopBeacon);
  }

  // What the player holds of the shop's coupons, by coupon id: the uses left.
  std::map<int, int> Held(int shopId) {
    const QString out = server->Admin({"held-coupons", server->DemoPlayerIds().value(0), QString::number(shopId)});
    std::map<int, int> held;
    const auto coupons = QJsonDocument::fromJson(out.toUtf8()).object().value("coupons").toArray();
    for (const auto& c : coupons) held[c.toObject().value("couponId").toInt()] = c.toObject().value("remaining").toInt();
    return held;
  }
};

TEST_F(CouponWalkTest, TheRecommendationLeadsToACouponThatIsUsedOnce) {
  ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kDemoShopName, 20.0)) << app->Errors().toStdString();
  ASSERT_TRUE(WaitFor("RecommendCouponDialog", "visible", true, 15.0)) << app->Errors().toStdString();
  EXPECT_FALSE(Value("RecommendCouponDialog", "title").toString().isEmpty());
  ASSERT_TRUE(Tap("RecommendCouponDialog", "use"));
  ASSERT_TRUE(WaitFor("CouponMenu", "level", "shops"));
  EXPECT_EQ(Value("Footer", "activeMenu").toInt(), 4);
  EXPECT_TRUE(app->WaitForGone("RecommendCouponDialog", 5.0));

  const QJsonObject shop = WaitForRow("CouponMenu", "shops", "name", kDemoShopName);
  ASSERT_FALSE(shop.isEmpty()) << QJsonDocument(app->Send({{"op", "rows"}, {"view", "CouponMenu"}, {"list", "shops"}})).toJson().toStdString();
  const int shopId = shop.value("shopId").toInt();
  ASSERT_TRUE(Tap("CouponMenu", "openShop", {shopId}));
  ASSERT_TRUE(WaitFor("CouponMenu", "level", "coupons"));
  ASSERT_TRUE(WaitFor("CouponMenu", "shopName", kDemoShopName));

  // A coupon with one use left: after it, none.
  const auto before = Held(shopId);
  int couponId = 0;
  for (const auto& [id, remaining] : before) {
    if (remaining == 1 && !WaitForRow("CouponMenu", "coupons", "couponId", id, 5.0).isEmpty()) couponId = id;
  }
  ASSERT_NE(couponId, 0) << "no listed coupon with one use left";
  ASSERT_TRUE(Tap("CouponMenu", "openCoupon", {couponId}));
  ASSERT_TRUE(WaitFor("CouponMenu", "level", "confirm"));
  ASSERT_TRUE(WaitFor("CouponMenu", "openedUseShown", true));

  ASSERT_TRUE(Tap("CouponMenu", "use"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 5.0));
  ASSERT_TRUE(WaitFor("Dialog", "negativeVisible", true, 5.0));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("CouponMenu", "openedUnusableShown", true, 10.0)) << app->Errors().toStdString();
  EXPECT_FALSE(Value("CouponMenu", "openedUseShown").toBool());
  EXPECT_TRUE(WaitFor("Dialog", "visible", false, 5.0));

  const auto after = Held(shopId);
  ASSERT_TRUE(after.count(couponId));
  EXPECT_EQ(after.at(couponId), 0);
  for (const auto& [id, remaining] : before) {
    if (id != couponId && after.count(id)) {
      EXPECT_EQ(after.at(id), remaining) << "coupon " << id;
    }
  }

  // Back in the list the coupon stays, marked unusable.
  ASSERT_TRUE(Tap("CouponMenu", "back"));
  ASSERT_TRUE(WaitFor("CouponMenu", "level", "coupons"));
  const QJsonObject used = WaitForRow("CouponMenu", "coupons", "couponId", couponId);
  EXPECT_TRUE(used.value("unusableShown").toBool());
  EXPECT_FALSE(used.value("confirmShown").toBool());
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(CouponWalkTest, AShopsMessagesAreHiddenFoundAmongTheHiddenAndReleased) {
  ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kDemoShopName, 20.0)) << app->Errors().toStdString();
  ASSERT_TRUE(WaitFor("Header", "messageVisible", true, 10.0));
  ASSERT_TRUE(Tap("Header", "message"));
  ASSERT_TRUE(app->WaitFor("MessageScene", 10.0));
  const QJsonObject shop = WaitForRow("MessageScene", "shops", "name", kDemoShopName);
  ASSERT_FALSE(shop.isEmpty()) << app->Errors().toStdString();
  const int shopId = shop.value("shopId").toInt();
  EXPECT_FALSE(shop.value("title").toString().isEmpty());

  // Its messages.
  ASSERT_TRUE(Tap("MessageScene", "openShop", {shopId}));
  ASSERT_TRUE(WaitFor("MessageScene", "messagesVisible", true));
  EXPECT_FALSE(WaitForRow("MessageScene", "messages", "shopName", kDemoShopName).isEmpty());
  ASSERT_TRUE(Tap("Header", "back"));
  ASSERT_TRUE(WaitFor("MessageScene", "messagesVisible", false));

  // Hidden after the confirmation.
  ASSERT_TRUE(Tap("MessageScene", "control"));
  ASSERT_TRUE(WaitFor("MessageScene", "editMode", true));
  ASSERT_TRUE(Tap("MessageScene", "hideShop", {shopId}));
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 5.0));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  EXPECT_TRUE(WaitForNoRow("MessageScene", "shops", "shopId", shopId)) << app->Errors().toStdString();

  // Among the hidden shops, and released.
  ASSERT_TRUE(Tap("MessageScene", "control"));
  ASSERT_TRUE(WaitFor("MessageScene", "hiddenVisible", true));
  ASSERT_FALSE(WaitForRow("MessageScene", "hiddenShops", "shopId", shopId).isEmpty()) << app->Errors().toStdString();
  ASSERT_TRUE(Tap("MessageScene", "release", {shopId}));
  EXPECT_TRUE(WaitForNoRow("MessageScene", "hiddenShops", "shopId", shopId));

  // Leaving the hidden list shows a fresh shop list with the bar back in it.
  ASSERT_TRUE(Tap("Header", "back"));
  ASSERT_TRUE(WaitFor("MessageScene", "hiddenVisible", false));
  EXPECT_FALSE(Value("MessageScene", "editMode").toBool());
  EXPECT_FALSE(WaitForRow("MessageScene", "shops", "shopId", shopId).isEmpty());
  ASSERT_TRUE(Tap("Header", "back"));
  EXPECT_TRUE(app->WaitFor("DashBoardScene", 10.0));
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
