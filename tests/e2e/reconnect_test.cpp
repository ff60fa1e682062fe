// The real app when its server moves or goes away: a second start against a devserver on new
// ports (the stored route list names the old one) signs in, and a devserver stopped and
// started again on the same ports leaves the app signed in again, with pushes reaching it.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

// The database of a stopped server, for another one to carry on with the same accounts.
bool CopyDatabase(const QString& from, const QString& toFolder) {
  QDir().mkpath(toFolder);
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
    if (!QFile::exists(from + suffix)) continue;
    if (!QFile::copy(from + suffix, QDir(toFolder).filePath(QStringLiteral("devserver.sqlite") + suffix))) return false;
  }
  return true;
}

// Asks the server (bounded, a few times a second) until the command's output says what it
// should; the output last seen.
QString AdminUntil(DevServerProcess& server, const QStringList& args, const QString& expected, double seconds) {
  QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
  QString out;
  do {
    out = server.Admin(args);
    if (out.contains(expected)) return out;
    QThread::msleep(250);
  } while (!deadline.hasExpired());
  return out;
}

TEST(ReconnectTest, ASecondStartAgainstADevserverOnNewPortsSignsIn) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  KeyringSession keyring(folder.Path("session"));
  ASSERT_TRUE(keyring.Started()) << keyring.Problem().toStdString();
  const QString data = folder.Path("app");
  auto first = std::make_unique<DevServerProcess>(folder.Path("first"));
  ASSERT_TRUE(first->Started()) << first->Output().toStdString();
  StoreSignInAsEarlierInstall(data, first->DemoMail(), first->DemoPassword());
  const DeploymentSettings settings = first->Settings();
  const int firstSocket = first->SocketPort();
  {
    AppProcess app(folder.dir.path(), first->DeploymentPath(), &keyring);
    ASSERT_TRUE(app.Running());
    EXPECT_TRUE(app.WaitFor("DashBoardScene", 20.0)) << app.Shown() << "\n" << app.Errors().toStdString();
    EXPECT_EQ(app.Quit(), 0);
  }
  const QString firstDatabase = first->DatabasePath();
  first.reset();

  // Within the hour, the same phone, the same account, a server on other ports.
  ASSERT_TRUE(CopyDatabase(firstDatabase, folder.Path("second")));
  DevServerProcess second(folder.Path("second"), {.httpPort = 0, .socketPort = 0, .seedDemo = false, .settings = settings});
  ASSERT_TRUE(second.Started()) << second.Output().toStdString();
  ASSERT_NE(second.SocketPort(), firstSocket);
  AppProcess app(folder.dir.path(), second.DeploymentPath(), &keyring);
  ASSERT_TRUE(app.Running());
  EXPECT_TRUE(app.WaitFor("DashBoardScene", 30.0)) << app.Shown() << "\n" << app.Errors().toStdString();
  EXPECT_EQ(app.Quit(), 0);
}

class ServerBackTest : public ServerOutageAppTest {};

TEST_F(ServerBackTest, AServerBackOnTheSamePortsFindsTheAppSignedInAgainAndItsPushesArrive) {
  ASSERT_FALSE(server->DemoPlayerIds().isEmpty());
  const QString player = server->DemoPlayerIds().front();
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  AppProcess& app = *this->app;
  ASSERT_TRUE(app.WaitFor("DashboardView", 20.0)) << app.Shown() << "\n" << app.Errors().toStdString();
  ASSERT_TRUE(app.WaitFor("DashboardView", "playerName", "Akira"));

  // The demo player has played online before: a count above zero is the loaded one.
  int playsBefore = 0;
  for (QDeadlineTimer loaded(15000); playsBefore == 0 && !loaded.hasExpired(); QThread::msleep(200)) {
    playsBefore = app.Value("DashboardView", "onlinePlays").toString().toInt();
  }
  ASSERT_GT(playsBefore, 0) << app.Shown();

  // The outage: the app loses its connection and starts reconnecting. The server comes back
  // with the same database, key and ports, and without a new demo password.
  StopServer();
  ASSERT_NO_FATAL_FAILURE(StartServerAgain());

  // The server tells the app's connection of a new game only once it knows whom it serves.
  const QString pushed = AdminUntil(*server, {"play", player}, QStringLiteral("\"pushed\":1"), 45.0);
  ASSERT_TRUE(pushed.contains(QStringLiteral("\"pushed\":1"))) << pushed.toStdString() << "\n"
                                                               << app.Errors().toStdString();
  // And the app hears it: it asks for its play data again, and the dashboard counts the game.
  QDeadlineTimer deadline(20000);
  int plays = playsBefore;
  while (plays <= playsBefore && !deadline.hasExpired()) {
    QThread::msleep(200);
    plays = app.Value("DashboardView", "onlinePlays").toString().toInt();
  }
  EXPECT_GT(plays, playsBefore) << app.Shown() << "\n" << app.Errors().toStdString();
  EXPECT_TRUE(app.WaitFor("DashboardView", "playerName", "Akira"));
  EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
