// Walking into the demo shop with the real app on a machine without a radio: a stored
// sign-in brings the dashboard, the demo shop's beacon is in the beacon file, and the
// dashboard names the shop the player is now checked in to, the footer gains its coupon tab
// and the shop's recommended coupon is offered.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

// inRangeAtStart: the beacon is in the file before the app starts (the player opens the app
// inside the shop), else it appears once the dashboard is up (the player walks in).
void WalkIn(bool inRangeAtStart) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  KeyringSession keyring(folder.Path("session"));
  ASSERT_TRUE(keyring.Started()) << keyring.Problem().toStdString();
  DevServerProcess server(folder.dir.path());
  ASSERT_TRUE(server.Started()) << server.Output().toStdString();

  StoreSignInAsEarlierInstall(folder.Path("app"), server.DemoMail(), server.DemoPassword());
  const QString beacons = folder.Path("beacons.txt");
  const QByteArray demoShop = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n";
  {
    QFile file(beacons);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (inRangeAtStart) file.write(demoShop);
  }
  qputenv("TORVCARD_BEACONS", beacons.toUtf8());
  AppProcess app(folder.dir.path(), server.DeploymentPath(), &keyring);
  qunsetenv("TORVCARD_BEACONS");
  ASSERT_TRUE(app.Running());
  ASSERT_TRUE(app.WaitFor("DashBoardScene", 20.0)) << app.Errors().toStdString();

  if (!inRangeAtStart) {
    QFile file(beacons);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(demoShop);
  }
  EXPECT_TRUE(app.WaitFor("DashBoardScene", "shopName", "Bullseye Bar Shibuya", 20.0)) << app.Errors().toStdString();
  // The coupon tab comes with the check-in, and the shop's recommended coupon is offered.
  EXPECT_TRUE(app.WaitFor("Footer", "couponVisible", true, 5.0));
  EXPECT_TRUE(app.WaitFor("Dialog", "visible", true, 10.0));
  EXPECT_FALSE(app.Value("Dialog", "message").toString().isEmpty());
  EXPECT_EQ(app.Quit(), 0);
}

// Walking out by emptying the beacon file checks out at once (an empty report clears what
// was detected); the coupon tab and the message button stay. Walking in again the same day
// checks in again without the recommendation a second time.
TEST(ShopWalkTest, WalkingOutKeepsTheTabsAndWalkingInAgainRecommendsNothingNew) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  KeyringSession keyring(folder.Path("session"));
  ASSERT_TRUE(keyring.Started()) << keyring.Problem().toStdString();
  DevServerProcess server(folder.dir.path());
  ASSERT_TRUE(server.Started()) << server.Output().toStdString();
  StoreSignInAsEarlierInstall(folder.Path("app"), server.DemoMail(), server.DemoPassword());
  const QString beacons = folder.Path("beacons.txt");
  auto write = [&](const QByteArray& text) {
    QFile file(beacons);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  const QByteArray demoShop = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n";
  write(demoShop);
  qputenv("TORVCARD_BEACONS", beacons.toUtf8());
  AppProcess app(folder.dir.path(), server.DeploymentPath(), &keyring);
  qunsetenv("TORVCARD_BEACONS");
  ASSERT_TRUE(app.Running());
  ASSERT_TRUE(app.WaitFor("DashBoardScene", "shopName", "Bullseye Bar Shibuya", 30.0)) << app.Errors().toStdString();
  ASSERT_TRUE(app.WaitFor("Dialog", "visible", true, 10.0));
  const QString recommendation = app.Value("Dialog", "message").toString();
  ASSERT_FALSE(recommendation.isEmpty());
  ASSERT_TRUE(app.Tap("Dialog", "positive"));
  ASSERT_TRUE(app.WaitFor("Dialog", "visible", false, 5.0));

  write("");
  EXPECT_TRUE(app.WaitFor("DashBoardScene", "shopName", "", 5.0)) << app.Errors().toStdString();
  EXPECT_TRUE(app.WaitFor("Footer", "couponVisible", true, 1.0));
  EXPECT_TRUE(app.WaitFor("Header", "messageVisible", true, 1.0));
  write(demoShop);
  ASSERT_TRUE(app.WaitFor("DashBoardScene", "shopName", "Bullseye Bar Shibuya", 20.0)) << app.Errors().toStdString();
  // The barrier: the dashboard has looked at the coupons of this check-in and decided; a
  // recommendation would be on its way by then.
  ASSERT_TRUE(app.WaitFor("DashBoardScene", "recommendationDecided", true, 20.0)) << app.Errors().toStdString();
  ASSERT_TRUE(app.Send({{"op", "shown"}}).value("ok").toBool());
  EXPECT_TRUE(app.Value("Dialog", "message").toString() != recommendation || !app.Value("Dialog", "visible").toBool());
  EXPECT_EQ(app.Quit(), 0);
}

TEST(ShopWalkTest, WalkingInWithTheDashboardOpenChecksThePlayerIn) { WalkIn(false); }

TEST(ShopWalkTest, OpeningTheAppInsideTheShopChecksThePlayerIn) { WalkIn(true); }

}  // namespace
}  // namespace torv::e2e
