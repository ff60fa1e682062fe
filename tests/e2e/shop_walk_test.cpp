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

  const QString data = folder.Path("app");
  ASSERT_TRUE(QDir().mkpath(data));
  {
    QFile prefs(QDir(data).filePath("preferences.json"));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(QStringLiteral(R"({"mailAddress":"%1","password":"%2"})")
                    .arg(server.DemoMail(), server.DemoPassword())
                    .toUtf8());
  }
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
  const QJsonObject waited = app.Send({{"op", "wait"},
                                       {"view", "DashBoardScene"},
                                       {"field", "shopName"},
                                       {"value", "Bullseye Bar Shibuya"},
                                       {"seconds", 20}},
                                      25000);
  EXPECT_TRUE(waited.value("ok").toBool()) << app.Errors().toStdString();
  // The coupon tab comes with the check-in.
  EXPECT_TRUE(app.Send({{"op", "wait"}, {"view", "Footer"}, {"field", "couponVisible"}, {"value", true}, {"seconds", 5}},
                       10000)
                  .value("ok")
                  .toBool());
  // And the shop's recommended coupon is offered.
  EXPECT_TRUE(app.Send({{"op", "wait"}, {"view", "Dialog"}, {"field", "visible"}, {"value", true}, {"seconds", 10}},
                       15000)
                  .value("ok")
                  .toBool());
  const QString offered = app.Get("Dialog", "message").value("value").toString();
  EXPECT_FALSE(offered.isEmpty());
  EXPECT_EQ(app.Quit(), 0);
}

TEST(ShopWalkTest, WalkingInWithTheDashboardOpenChecksThePlayerIn) { WalkIn(false); }

TEST(ShopWalkTest, OpeningTheAppInsideTheShopChecksThePlayerIn) { WalkIn(true); }

}  // namespace
}  // namespace torv::e2e
