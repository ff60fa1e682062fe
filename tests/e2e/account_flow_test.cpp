// The real app against a real devserver, signed in with the demo account the devserver
// seeds: the signed-in frame, a player switch from the user menu, sign-out back to the
// entrance, and a mistyped password answered by the server's message.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class AccountFlowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (!HasFatalFailure()) StartApp();
  }

  void OpenSignIn(const QString& password) { SignInFromEntrance(server->DemoMail(), password, false); }
};

TEST_F(AccountFlowTest, TheDemoAccountSignsInSwitchesPlayerAndSignsOut) {
  ASSERT_NO_FATAL_FAILURE(OpenSignIn(server->DemoPassword()));
  ASSERT_TRUE(Tap("LoginScene", "login"));
  // The signed-in frame: the header with the menu button, the sign-in screen gone.
  ASSERT_TRUE(WaitFor("Header", "menuVisible", true));
  EXPECT_FALSE(app->Drawn("LoginScene"));

  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  const QJsonArray players = app->Send({{"op", "rows"}, {"view", "UserMenu"}, {"list", "players"}}).value("rows").toArray();
  ASSERT_EQ(players.size(), 3);
  EXPECT_EQ(players[0].toObject().value("name").toString(), "Akira");
  EXPECT_TRUE(players[0].toObject().value("current").toBool());
  EXPECT_EQ(Value("UserMenu", "cardName").toString(), "Akira");
  EXPECT_TRUE(Value("UserMenu", "cardPlaysShown").toBool()) << "an own player's card counts the plays";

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
  EXPECT_FALSE(app->Drawn("UserMenu"));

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

// What a person saw end silently: the reset-mail request, and a change of mail address after
// which the account panel went on showing the old one.
TEST_F(AccountFlowTest, TheResetMailAndAMailChangeSayTheyAreDoneAndThePanelShowsTheNewAddress) {
  ASSERT_TRUE(Tap("EntranceScene", "login"));
  ASSERT_TRUE(app->WaitFor("LoginScene"));
  ASSERT_TRUE(Tap("LoginScene", "forgetPassword"));
  ASSERT_TRUE(app->WaitFor("ForgetPasswordView"));
  ASSERT_TRUE(Tap("ForgetPasswordView", "editMailAddress", {server->DemoMail()}));
  ASSERT_TRUE(Tap("ForgetPasswordView", "send"));
  ASSERT_TRUE(WaitFor("Dialog", "message", "We sent you an email to reset your password."));
  EXPECT_FALSE(app->Drawn("ForgetPasswordView"));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", false));

  ASSERT_TRUE(Tap("LoginScene", "editMailAddress", {server->DemoMail()}));
  ASSERT_TRUE(Tap("LoginScene", "editPassword", {server->DemoPassword()}));
  ASSERT_TRUE(Tap("LoginScene", "login"));
  ASSERT_TRUE(WaitFor("Header", "menuVisible", true));
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  EXPECT_EQ(Value("UserMenu", "passwordStars").toString(), "********");
  EXPECT_NE(Value("UserMenu", "usageStartDate").toString(), "-");
  ASSERT_TRUE(Tap("UserMenu", "editMailAddress"));
  ASSERT_TRUE(app->WaitFor("AccountEditScene"));
  const QString renamed = "renamed.player@torvcard.test";
  ASSERT_TRUE(Tap("AccountEditScene", "editMailAddress", {renamed}));
  ASSERT_TRUE(Tap("AccountEditScene", "create"));
  ASSERT_TRUE(WaitFor("Dialog", "message", "Your email address has been changed."));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("Header", "menuVisible", true));
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  EXPECT_EQ(Value("UserMenu", "mailAddress").toString(), renamed);
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e
