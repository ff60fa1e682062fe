// The real app's Quit buttons end the process: the server signs the account in elsewhere or
// asks for a restart, the dialog's button is tapped, and the app exits with code 0 on its own.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class QuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.dir.isValid());
    server = std::make_unique<DevServerProcess>(folder.dir.path());
    ASSERT_TRUE(server->Started()) << server->Output().toStdString();
    app = std::make_unique<AppProcess>(folder.dir.path(), server->DeploymentPath());
    ASSERT_TRUE(app->Running());
    ASSERT_TRUE(app->WaitFor("EntranceScene"));
  }
  void TearDown() override {
    if (HasFailure() && app) std::fprintf(stderr, "app's standard error:\n%s\n", qPrintable(app->Errors()));
    if (HasFailure() && server) std::fprintf(stderr, "devserver:\n%s\n", qPrintable(server->Output()));
  }

  void SignIn() {
    ASSERT_TRUE(app->Tap("EntranceScene", "login"));
    ASSERT_TRUE(app->WaitFor("LoginScene"));
    ASSERT_TRUE(app->Tap("LoginScene", "editMailAddress", {server->DemoMail()}));
    ASSERT_TRUE(app->Tap("LoginScene", "editPassword", {server->DemoPassword()}));
    ASSERT_TRUE(app->Tap("LoginScene", "login"));
    ASSERT_TRUE(app->WaitFor("Header", "menuVisible", true));
  }

  // The dialog is up with its button; tapping it ends the app.
  void TapAndExpectExit(const QString& button) {
    ASSERT_TRUE(app->WaitFor("Dialog", "visible", true));
    ASSERT_TRUE(app->Tap("Dialog", button));
    EXPECT_EQ(app->WaitForExit(10000), 0);
  }

  RunFolder folder;
  std::unique_ptr<DevServerProcess> server;
  std::unique_ptr<AppProcess> app;
};

TEST_F(QuitTest, SignedInElsewhereQuitEndsTheApp) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_TRUE(server->AdminOk({"other-login", server->DemoMail()}));
  ASSERT_TRUE(app->WaitFor("Dialog", "positiveVisible", true));
  // The dialog reads as text, not as the key of a text the app could no longer look up.
  EXPECT_NE(app->Value("Dialog", "message").toString(), "Tcard_otherlogin");
  ASSERT_NO_FATAL_FAILURE(TapAndExpectExit("positive"));
}

TEST_F(QuitTest, RestartEndsTheApp) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_TRUE(server->AdminOk({"restart"}));
  ASSERT_NO_FATAL_FAILURE(TapAndExpectExit("positive"));
}

}  // namespace
}  // namespace torv::e2e
