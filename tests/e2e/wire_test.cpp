// The real app, started the way a person starts it, reaching the real devserver over the
// socket: the server only accepts a connection whose challenge answer carries the right salted
// digest and whose frames are masked with the server's values, so this fails whenever the app
// leaves its codec unconfigured.

#include <gtest/gtest.h>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

TEST(WireTest, TheAppConnectsToTheServerWithTheDeploymentsCodec) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  DevServerProcess server(folder.dir.path());
  ASSERT_TRUE(server.Started()) << server.Output().toStdString();
  AppProcess app(folder.dir.path(), server.DeploymentPath());
  ASSERT_TRUE(app.Running());
  ASSERT_TRUE(app.WaitFor("EntranceScene"));

  const QJsonObject connected = app.Send({{"op", "connect"}, {"seconds", 20}}, 30000);
  EXPECT_TRUE(connected.value("ok").toBool())
      << connected.value("why").toString().toStdString() << "\nserver:\n"
      << server.Output().toStdString() << "\napp:\n"
      << app.Errors().toStdString();

  EXPECT_TRUE(app.Send({{"op", "disconnect"}}).value("ok").toBool());
  EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
