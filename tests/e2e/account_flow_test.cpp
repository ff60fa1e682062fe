// The real app against a real devserver, signed in with the demo account the devserver
// seeds: the signed-in frame, a player switch from the user menu, sign-out back to the
// entrance, and a mistyped password answered by the server's message.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class AccountFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.dir.isValid());
    server = std::make_unique<DevServerProcess>(folder.dir.path());
    ASSERT_TRUE(server->Started()) << server->Output().toStdString();
    ASSERT_FALSE(server->DemoPassword().isEmpty());
    app = std::make_unique<AppProcess>(folder.dir.path(), server->DeploymentPath());
    ASSERT_TRUE(app->Running());
    ASSERT_TRUE(app->WaitFor("EntranceScene"));
  }
  void TearDown() override {
    if (HasFailure() && app) std::fprintf(stderr, "app's standard error:\n%s\n", qPrintable(app->Errors()));
  }

  bool WaitFor(const QString& view, const QString& field, const QJsonValue& value, double seconds = 15.0) {
    return app->WaitFor(view, field, value, seconds);
  }
  bool Tap(const QString& view, const QString& action, const QJsonArray& args = {}) { return app->Tap(view, action, args); }
  QJsonValue Value(const QString& view, const QString& field) { return app->Value(view, field); }

  void OpenSignIn(const QString& password) {
    ASSERT_TRUE(Tap("EntranceScene", "login"));
    ASSERT_TRUE(app->WaitFor("LoginScene"));
    ASSERT_TRUE(Tap("LoginScene", "editMailAddress", {server->DemoMail()}));
    ASSERT_TRUE(Tap("LoginScene", "editPassword", {password}));
  }

  RunFolder folder;
  std::unique_ptr<DevServerProcess> server;
  std::unique_ptr<AppProcess> app;
};

TEST_F(AccountFlowTest, TheDemoAccountSignsInSwitchesPlayerAndSignsOut) {
  ASSERT_NO_FATAL_FAILURE(OpenSignIn(server->DemoPassword()));
  ASSERT_TRUE(Tap("LoginScene", "login"));
  // The signed-in frame: the header with the menu button, the sign-in screen gone.
  ASSERT_TRUE(WaitFor("Header", "menuVisible", true));
  EXPECT_FALSE(app->WaitFor("LoginScene", 0.2));

  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  const QJsonArray players = app->Send({{"op", "rows"}, {"view", "UserMenu"}, {"list", "players"}}).value("rows").toArray();
  ASSERT_EQ(players.size(), 3);
  EXPECT_EQ(players[0].toObject().value("name").toString(), "Akira");
  EXPECT_TRUE(players[0].toObject().value("current").toBool());
  EXPECT_EQ(Value("UserMenu", "cardName").toString(), "Akira");

  const double mika = players[1].toObject().value("playerId").toDouble();
  ASSERT_TRUE(Tap("UserMenu", "switchPlayer", {mika}));
  EXPECT_EQ(Value("UserMenu", "cardName").toString(), "Mika");
  ASSERT_TRUE(WaitFor("UserMenu", "iconsEnabled", true));
  EXPECT_EQ(Value("UserMenu", "switchingTo").toDouble(), 0.0);
  const QJsonArray after = app->Send({{"op", "rows"}, {"view", "UserMenu"}, {"list", "players"}}).value("rows").toArray();
  ASSERT_EQ(after.size(), 3);
  EXPECT_TRUE(after[1].toObject().value("current").toBool());
  EXPECT_FALSE(after[0].toObject().value("current").toBool());

  ASSERT_TRUE(Tap("UserMenu", "signOut"));
  ASSERT_TRUE(WaitFor("Dialog", "negativeVisible", true));
  EXPECT_EQ(Value("Dialog", "message").toString(), "Sign out?");
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("EntranceScene", "loginEnabled", true));
  ASSERT_TRUE(WaitFor("Header", "visible", false));
  EXPECT_FALSE(app->WaitFor("UserMenu", 0.2));

  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(AccountFlowTest, AMistypedPasswordShowsTheServersMessageAndTheButtonComesBack) {
  ASSERT_NO_FATAL_FAILURE(OpenSignIn(server->DemoPassword() + "x"));
  ASSERT_TRUE(Tap("LoginScene", "login"));
  EXPECT_FALSE(Value("LoginScene", "loginEnabled").toBool());

  ASSERT_TRUE(WaitFor("Dialog", "positiveVisible", true));
  // The server's words, in the dialog and nowhere else on the screen.
  EXPECT_TRUE(Value("Dialog", "message").toString().contains("The mail address or the password is not correct."));
  EXPECT_TRUE(Value("LoginScene", "refusedMessage").isUndefined());
  EXPECT_FALSE(Value("LoginScene", "loginEnabled").toBool());

  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("LoginScene", "loginEnabled", true));
  EXPECT_FALSE(Value("Header", "menuVisible").toBool());
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
