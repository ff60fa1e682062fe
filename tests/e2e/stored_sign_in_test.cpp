// The real app on a phone that has signed in before: it connects, signs in by itself and
// opens the dashboard, with the password kept in a real keychain (a keyring on a private
// session bus), not in its files; and a stored password the server no longer accepts leads
// to the sign-in screen instead of leaving the person on the start screen.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

QByteArray ReadPreferences(const QString& dataDir) {
  QFile prefs(QDir(dataDir).filePath("preferences.json"));
  return prefs.open(QIODevice::ReadOnly) ? prefs.readAll() : QByteArray();
}

TEST(StoredSignInTest, TheAppSignsInByItselfOnEveryStartWithThePasswordInTheKeychain) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  KeyringSession keyring(folder.Path("session"));
  ASSERT_TRUE(keyring.Started()) << keyring.Problem().toStdString();
  DevServerProcess server(folder.dir.path());
  ASSERT_TRUE(server.Started()) << server.Output().toStdString();
  const QString data = folder.Path("app");
  StoreSignInAsEarlierInstall(data, server.DemoMail(), server.DemoPassword());

  for (int start = 1; start <= 2; ++start) {
    AppProcess app(folder.dir.path(), server.DeploymentPath(), &keyring);
    ASSERT_TRUE(app.Running());
    const bool reached = app.WaitFor("DashBoardScene", 20.0);
    EXPECT_TRUE(reached) << "start " << start << " shows " << QJsonDocument(app.Send({{"op", "shown"}})).toJson().toStdString() << "\n" << app.Errors().toStdString();
    EXPECT_EQ(app.Quit(), 0);
    // Only the keychain has the password now; the second start signs in from there.
    const QByteArray prefs = ReadPreferences(data);
    EXPECT_FALSE(prefs.contains(server.DemoPassword().toUtf8())) << prefs.toStdString();
    EXPECT_TRUE(prefs.contains(server.DemoMail().toUtf8())) << prefs.toStdString();
    EXPECT_FALSE(app.Errors().contains(server.DemoPassword())) << "the log shows the password";
  }
}

TEST(StoredSignInTest, APasswordTheServerNoLongerAcceptsOpensTheSignInScreen) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  KeyringSession keyring(folder.Path("session"));
  ASSERT_TRUE(keyring.Started()) << keyring.Problem().toStdString();
  DevServerProcess server(folder.dir.path());
  ASSERT_TRUE(server.Started()) << server.Output().toStdString();
  StoreSignInAsEarlierInstall(folder.Path("app"), server.DemoMail(), QStringLiteral("changed-on-another-phone"));

  AppProcess app(folder.dir.path(), server.DeploymentPath(), &keyring);
  ASSERT_TRUE(app.Running());
  EXPECT_TRUE(app.WaitFor("LoginScene", 20.0)) << app.Errors().toStdString();
  EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
