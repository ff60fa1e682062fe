// Walking into the demo shop with the real app on a machine without a radio: a stored
// sign-in brings the dashboard, the demo shop's beacon is in the beacon file, and the
// dashboard names the shop the player is now checked in to, the footer gains its coupon tab
// and the shop's recommended coupon is offered. Walking out by emptying the file checks out;
// what came with the first check-in stays.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class ShopWalkTest : public StoredSignInAppTest {
 protected:
  // Checked in: the shop named, the coupon tab there and the shop's recommended coupon
  // offered; returns the recommendation's text.
  QString ExpectCheckedInWithRecommendation() {
    EXPECT_TRUE(WaitFor("DashBoardScene", "shopName", kDemoShopName, 20.0)) << app->Errors().toStdString();
    EXPECT_TRUE(WaitFor("Footer", "couponVisible", true, 5.0));
    EXPECT_TRUE(WaitFor("RecommendCouponDialog", "visible", true, 10.0));
    const QString message = Value("RecommendCouponDialog", "title").toString();
    EXPECT_FALSE(message.isEmpty());
    return message;
  }
};

TEST_F(ShopWalkTest, WalkingInWithTheDashboardOpenChecksThePlayerIn) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn(""));
  WriteBeacons(kDemoShopBeacon);
  ExpectCheckedInWithRecommendation();
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(ShopWalkTest, OpeningTheAppInsideTheShopChecksThePlayerIn) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn(kDemoShopBeacon));
  ExpectCheckedInWithRecommendation();
  EXPECT_EQ(app->Quit(), 0);
}

// Emptying the beacon file checks out at once (an empty report clears what was detected);
// the coupon tab and the message button stay. Walking in again the same day checks in again
// without the recommendation a second time.
TEST_F(ShopWalkTest, WalkingOutKeepsTheTabsAndWalkingInAgainRecommendsNothingNew) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn(kDemoShopBeacon));
  const QString recommendation = ExpectCheckedInWithRecommendation();
  ASSERT_TRUE(Tap("RecommendCouponDialog", "close"));
  ASSERT_TRUE(app->WaitForGone("RecommendCouponDialog", 5.0));

  WriteBeacons("");
  EXPECT_TRUE(WaitFor("DashBoardScene", "shopName", "", 5.0)) << app->Errors().toStdString();
  // The account keeps its coupon tab and the header's message button after walking out.
  EXPECT_TRUE(Value("Footer", "couponVisible").toBool());
  EXPECT_TRUE(Value("Footer", "couponShown").toBool());
  EXPECT_TRUE(Value("Header", "messageVisible").toBool());

  WriteBeacons(kDemoShopBeacon);
  ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kDemoShopName, 20.0)) << app->Errors().toStdString();
  // The barriers: the dashboard has looked at this check-in's coupons and decided, and a
  // player switch has come back through the same request queue, after the coupon text a
  // recommendation would have fetched.
  ASSERT_TRUE(WaitFor("DashBoardScene", "recommendationDecided", true, 20.0)) << app->Errors().toStdString();
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  const QJsonArray players = app->Send({{"op", "rows"}, {"view", "UserMenu"}, {"list", "players"}}).value("rows").toArray();
  ASSERT_GE(players.size(), 2);
  ASSERT_TRUE(Tap("UserMenu", "switchPlayer", {players[1].toObject().value("playerId").toDouble()}));
  ASSERT_TRUE(WaitFor("UserMenu", "iconsEnabled", true));
  EXPECT_FALSE(app->Drawn("RecommendCouponDialog") && Value("RecommendCouponDialog", "visible").toBool() &&
               Value("RecommendCouponDialog", "title").toString() == recommendation);
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
