// The real app when its server goes away while a player reads the numbers: the dashboard and
// the Play Data pages keep what they show and mark it as not fresh; once the server is back
// the app asks again and the mark goes.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

std::string Shown(AppProcess& app) {
  return QJsonDocument(app.Send({{"op", "shown"}})).toJson(QJsonDocument::Compact).toStdString();
}

TEST(OfflineNumbersTest, AStoppedServerLeavesTheNumbersMarkedAndItsReturnClearsTheMark) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  KeyringSession keyring(folder.Path("session"));
  ASSERT_TRUE(keyring.Started()) << keyring.Problem().toStdString();
  const DevServerStart ports{
      .httpPort = FreeLoopbackPort(), .socketPort = FreeLoopbackPort(), .seedDemo = true, .settings = std::nullopt};
  ASSERT_GT(ports.httpPort, 0);
  ASSERT_NE(ports.httpPort, ports.socketPort);
  const QString serverFolder = folder.Path("server");
  auto server = std::make_unique<DevServerProcess>(serverFolder, ports);
  ASSERT_TRUE(server->Started()) << server->Output().toStdString();
  StoreSignInAsEarlierInstall(folder.Path("app"), server->DemoMail(), server->DemoPassword());

  AppProcess app(folder.dir.path(), server->DeploymentPath(), &keyring);
  ASSERT_TRUE(app.Running());
  ASSERT_TRUE(app.WaitFor("DashboardView", 20.0)) << Shown(app) << "\n" << app.Errors().toStdString();
  // The Play Data tab says when its numbers are the server's of this run.
  ASSERT_TRUE(app.Tap("Footer", "select", {1}));
  ASSERT_TRUE(app.WaitFor("PlayDataView", "fresh", true, 15.0)) << Shown(app);
  const QString rating = app.Value("PlayDataView", "ratingScore80").toString();
  ASSERT_TRUE(app.Tap("Footer", "select", {0}));
  ASSERT_TRUE(app.WaitFor("DashboardView"));
  EXPECT_TRUE(app.WaitFor("DashboardView", "offline", false));
  const QStringList fields{"rankText", "rankValue", "ppr", "mpr", "onlinePlays"};
  QStringList before;
  for (const QString& field : fields) before << app.Value("DashboardView", field).toString();
  ASSERT_EQ(app.Value("DashboardView", "rankValue").toString(), rating);

  // The outage.
  const DeploymentSettings settings = server->Settings();
  server.reset();
  ASSERT_TRUE(app.WaitFor("DashboardView", "offline", true, 15.0)) << Shown(app);
  EXPECT_TRUE(app.Value("DashboardView", "offlineNote").toString().startsWith("Offline · showing your numbers from "))
      << Shown(app);
  for (int i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(app.Value("DashboardView", fields[i]).toString(), before[i]) << fields[i].toStdString();
  }
  ASSERT_TRUE(app.Tap("Footer", "select", {1}));
  ASSERT_TRUE(app.WaitFor("PlayDataView", "fresh", false));
  EXPECT_EQ(app.Value("PlayDataView", "ratingScore80").toString(), rating);
  EXPECT_TRUE(app.Value("PlayDataView", "savedNote").toString().startsWith("Offline · ")) << Shown(app);

  // The server comes back with the same database, key and ports: the reconnect is signed in
  // again, the numbers are asked for again, and the mark goes on both screens.
  server = std::make_unique<DevServerProcess>(
      serverFolder, DevServerStart{.httpPort = ports.httpPort, .socketPort = ports.socketPort, .seedDemo = false,
                                   .settings = settings});
  ASSERT_TRUE(server->Started()) << server->Output().toStdString();
  EXPECT_TRUE(app.WaitFor("PlayDataView", "fresh", true, 45.0)) << Shown(app) << "\n" << app.Errors().toStdString();
  ASSERT_TRUE(app.Tap("Footer", "select", {0}));
  EXPECT_TRUE(app.WaitFor("DashboardView", "offline", false)) << Shown(app);
  EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
