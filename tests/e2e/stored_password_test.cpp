// An install that an earlier version left with the password in clear in its preference file:
// the real app, started on that data folder, no longer has it there once it has started.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

TEST(StoredPasswordTest, AClearTextPasswordLeftByAnEarlierInstallLeavesThePreferenceFile) {
  RunFolder folder;
  ASSERT_TRUE(folder.dir.isValid());
  DevServerProcess server(folder.dir.path());
  ASSERT_TRUE(server.Started()) << server.Output().toStdString();

  const QString data = folder.Path("app");
  ASSERT_TRUE(QDir().mkpath(data));
  const QString prefsPath = QDir(data).filePath("preferences.json");
  {
    QFile prefs(prefsPath);
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(R"({"mailAddress":"old@example.com","password":"Left-In-Clear-42"})");
  }

  AppProcess app(folder.dir.path(), server.DeploymentPath());
  ASSERT_TRUE(app.Running());
  EXPECT_TRUE(app.Send({{"op", "shown"}}).value("ok").toBool());
  EXPECT_EQ(app.Quit(), 0);

  QFile prefs(prefsPath);
  ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
  const QByteArray text = prefs.readAll();
  EXPECT_FALSE(text.contains("Left-In-Clear-42")) << text.toStdString();
  EXPECT_TRUE(text.contains("old@example.com")) << text.toStdString();
  EXPECT_FALSE(app.Errors().contains("Left-In-Clear-42"));
}

}  // namespace
}  // namespace torv::e2e
