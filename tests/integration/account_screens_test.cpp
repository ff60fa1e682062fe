// The account screens, the header's user menu and sign-out as a person meets them, against
// the real devserver with the demo seed: the app's own scenes on the manual clock, taps
// through the screens' actions, the real message dialog.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app_screens_fixture.h"
#include "api/api_caller.h"
#include "services/account/account_service.h"
#include "ui/dialog.h"
#include "ui/screens/account_edit_scene.h"
#include "ui/screens/header.h"
#include "ui/screens/login_scene.h"
#include "ui/screens/user_menu_view.h"
#include "ui/view_state.h"

namespace torv::integration {
namespace {

class AccountScreensTest : public AppScreensFixture {
 protected:
  // Waits for the dialog, checks its message and confirms it.
  void ExpectDialogAndConfirm(const std::string& key) {
    ASSERT_TRUE(PumpUntil([&] { return DialogShown(); })) << "no dialog for " << key;
    EXPECT_EQ(TextOf("Dialog", "message"), ui::ViewState::LookupText(key));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(PumpUntil([&] { return !DialogShown(); }));
  }
  // The user menu's account panel, opened from the header, and what it shows.
  std::map<std::string, std::string> AccountPanel() {
    std::map<std::string, std::string> shown;
    if (!Tap("Header", "menu") || !PumpUntil([&] { return Shown("UserMenu") != nullptr; })) return shown;
    for (const char* field : {"mailAddress", "passwordStars", "usageStartDate"}) shown[field] = TextOf("UserMenu", field);
    Tap("UserMenu", "close");
    PumpUntil([&] { return Shown("UserMenu") == nullptr; });
    return shown;
  }

  void SignInAsDemo() {
    OpenLoginAndType(demo.mail, demo.password);
    ASSERT_TRUE(Tap("LoginScene", "login"));
    EXPECT_FALSE(Flag("LoginScene", "loginEnabled"));
    ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene"; }));
  }
  int SentCount(const std::string& name) {
    int count = 0;
    for (const auto& sent : sockets.Sent()) {
      const Json message = Json::parse(sent.message, nullptr, false);
      if (message.is_object() && message.value("name", std::string()) == name) ++count;
    }
    return count;
  }
  std::shared_ptr<::User> SignedIn() { return common->User(); }
};

TEST_F(AccountScreensTest, DemoSignInOpensTheDashboardAndTheMenuSwitchesPlayersAndSignsOut) {
  ASSERT_NO_FATAL_FAILURE(SignInAsDemo());
  auto user = SignedIn();
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(AccountService::Instance().IsLogin());
  EXPECT_EQ(prefs.GetString("mailAddress"), demo.mail);
  ASSERT_TRUE(PumpUntil([&] { return Flag("Header", "menuVisible"); }));

  // The menu lists the three players by id, the main one current, with its card.
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("UserMenu") && std::get<double>(View("UserMenu").Get("switchSlide")) > 0.999; }));
  const ui::ItemList* players = View("UserMenu").List("players");
  ASSERT_EQ(players->Size(), 3);
  std::vector<std::string> names;
  for (int i = 0; i < players->Size(); ++i) names.push_back(std::get<std::string>(players->Get(i, "name")));
  EXPECT_THAT(names, ::testing::ElementsAre("Akira", "Mika", "Ken"));
  EXPECT_TRUE(std::get<bool>(players->Get(0, "current")));
  EXPECT_EQ(TextOf("UserMenu", "cardName"), "Akira");
  EXPECT_EQ(TextOf("UserMenu", "cardTorvId"), "TVDEMO001");

  // Tapping the current player asks nobody and leaves the icons usable.
  const int switchesBefore = SentCount("player.switch");
  const int akira = static_cast<int>(std::get<double>(players->Get(0, "playerId")));
  ASSERT_TRUE(Tap("UserMenu", "switchPlayer", {static_cast<double>(akira)}));
  EXPECT_TRUE(Flag("UserMenu", "iconsEnabled"));
  EXPECT_EQ(SentCount("player.switch"), switchesBefore);

  // Switching to Mika: at once here, icons off until the server has answered, then Mika is
  // the main card too.
  const int mika = static_cast<int>(std::get<double>(players->Get(1, "playerId")));
  ASSERT_TRUE(Tap("UserMenu", "switchPlayer", {static_cast<double>(mika)}));
  EXPECT_EQ(user->CurrentPlayerId(), mika);
  EXPECT_FALSE(Flag("UserMenu", "iconsEnabled"));
  EXPECT_TRUE(Flag("UserMenu", "switching"));
  EXPECT_EQ(TextOf("UserMenu", "cardName"), "Mika");
  ASSERT_TRUE(PumpUntil([&] { return Flag("UserMenu", "iconsEnabled"); }));
  EXPECT_FALSE(Flag("UserMenu", "switching"));
  EXPECT_EQ(SentCount("player.switch"), switchesBefore + 1);
  ASSERT_TRUE(PumpUntil([&] { return user->MainPlayerId == mika; }));

  // The account panel shows the password only as stars.
  ASSERT_TRUE(Tap("UserMenu", "account"));
  EXPECT_EQ(TextOf("UserMenu", "passwordStars"), "********");
  EXPECT_EQ(TextOf("UserMenu", "mailAddress"), demo.mail);

  // Sign-out asks first; cancelling keeps everything.
  ASSERT_TRUE(Tap("UserMenu", "signOut"));
  ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }));
  EXPECT_EQ(TextOf("Dialog", "message"), ui::ViewState::LookupText("MSignOutCfm"));
  ASSERT_TRUE(Tap("Dialog", "negative"));
  ASSERT_TRUE(PassTime(1.0));
  EXPECT_TRUE(AccountService::Instance().IsLogin());

  ASSERT_TRUE(Tap("UserMenu", "signOut"));
  ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("EntranceScene") && !Flag("Header", "visible"); }));
  EXPECT_FALSE(AccountService::Instance().IsLogin());
  EXPECT_EQ(SignedIn(), nullptr);
  EXPECT_EQ(prefs.GetString("mailAddress"), "");
  EXPECT_EQ(Shown("UserMenu"), nullptr);
}

// Leaving a dart machine comes first and waits for the server: until it has, the person is still
// signed in and stays where they are, so no second sign-in can be undone by the first sign-out.
TEST_F(AccountScreensTest, SignOutBehindAMachineLeaveShowsTheEntranceOnlyOnceItIsDone) {
  ASSERT_NO_FATAL_FAILURE(SignInAsDemo());
  std::function<void()> leaveDone;
  AccountService::Instance().PreLogout = [&](std::function<void()> goOn) { leaveDone = std::move(goOn); };
  ASSERT_TRUE(PumpUntil([&] { return Flag("Header", "menuVisible"); }));
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(Tap("UserMenu", "signOut"));
  ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(PassTime(1.5));
  ASSERT_TRUE(leaveDone) << "sign-out did not ask to leave the machine";
  EXPECT_TRUE(AccountService::Instance().IsLogin());
  EXPECT_EQ(Shown("EntranceScene"), nullptr);
  EXPECT_EQ(rt->ActiveScene(), "DashBoardScene");

  AccountService::Instance().PreLogout = nullptr;
  leaveDone();
  ASSERT_TRUE(PumpUntil([&] { return Shown("EntranceScene") && !Flag("Header", "visible"); }));
  EXPECT_FALSE(AccountService::Instance().IsLogin());
}

TEST_F(AccountScreensTest, ARefusedSignInShowsTheServersMessageAndTheButtonComesBackWithTheDialog) {
  ASSERT_NO_FATAL_FAILURE(OpenLoginAndType(demo.mail, demo.password + "-wrong"));
  ASSERT_TRUE(Tap("LoginScene", "login"));
  EXPECT_FALSE(Flag("LoginScene", "loginEnabled"));
  // A second tap while the request runs sends nothing more.
  ASSERT_TRUE(Tap("LoginScene", "login"));
  ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }));
  // The server's words, once: in the dialog, and the form has no copy of its own.
  EXPECT_THAT(TextOf("Dialog", "message"), ::testing::HasSubstr("The mail address or the password is not correct."));
  EXPECT_FALSE(Shown("LoginScene")->Schema().FindField("refusedMessage"));
  EXPECT_FALSE(Flag("LoginScene", "loginEnabled"));
  EXPECT_EQ(SentCount("user.login"), 1);

  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(PumpUntil([&] { return Flag("LoginScene", "loginEnabled"); }));
  EXPECT_FALSE(AccountService::Instance().IsLogin());
  EXPECT_EQ(rt->ActiveScene(), "LoginScene");

  // And the right password then goes through.
  ASSERT_TRUE(PumpUntil([&] { return !DialogShown(); }));
  ASSERT_TRUE(Tap("LoginScene", "editPassword", {demo.password}));
  ASSERT_TRUE(Tap("LoginScene", "login"));
  ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene"; }));
}

TEST_F(AccountScreensTest, AGuestStartsUpgradesAndThenChangesItsPassword) {
  ASSERT_TRUE(Tap("EntranceScene", "createAccount"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("CreateAccountScene") != nullptr; }));
  ASSERT_TRUE(Tap("CreateAccountScene", "createLater"));
  EXPECT_FALSE(Flag("CreateAccountScene", "operationEnabled"));
  ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene"; }));
  ASSERT_NE(SignedIn(), nullptr);
  EXPECT_TRUE(::User::IsGuest());
  EXPECT_FALSE(AccountService::Instance().IsLogin());

  // The menu offers a guest the upgrade instead of the account details.
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("UserMenu") != nullptr; }));
  EXPECT_TRUE(Flag("UserMenu", "isGuest"));
  ASSERT_TRUE(Tap("UserMenu", "createAccount"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("AccountEditScene") != nullptr; }));
  EXPECT_FALSE(prefs.GetBool(ui::AccountEditScene::kEditAccountKey, true));

  // A mismatched confirmation is refused with its message, every time, and sends nothing.
  const std::string mail = "upgraded.guest@torvcard.test";
  ASSERT_TRUE(Tap("AccountEditScene", "editMailAddress", {mail}));
  ASSERT_TRUE(Tap("AccountEditScene", "editPassword", {std::string("first-secret-1")}));
  ASSERT_TRUE(Tap("AccountEditScene", "editConfirmPassword", {std::string("first-secret-2")}));
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(Tap("AccountEditScene", "create"));
    EXPECT_FALSE(Flag("AccountEditScene", "buttonsEnabled"));
    ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }));
    EXPECT_EQ(TextOf("Dialog", "message"), ui::ViewState::LookupText("PassError"));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    EXPECT_TRUE(Flag("AccountEditScene", "buttonsEnabled"));
    ASSERT_TRUE(PumpUntil([&] { return !DialogShown(); }));
  }

  // The upgrade says so and goes on to the first player's editor, then to the dashboard.
  ASSERT_TRUE(Tap("AccountEditScene", "editConfirmPassword", {std::string("first-secret-1")}));
  ASSERT_TRUE(Tap("AccountEditScene", "create"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("PlayerOperationView") != nullptr; }));
  EXPECT_FALSE(Flag("PlayerOperationView", "backVisible"));
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {std::string("Upgraded")}));
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene"; }));
  ExpectDialogAndConfirm("GuestUpgraded");
  EXPECT_EQ(SignedIn()->CurrentPlayer()->Name, "Upgraded");
  EXPECT_FALSE(::User::IsGuest());
  EXPECT_EQ(SignedIn()->MailAddress(), mail);
  // The account panel shows the new account; its password as a mask that tells no length.
  auto panel = AccountPanel();
  EXPECT_EQ(panel["mailAddress"], mail);
  EXPECT_EQ(panel["passwordStars"], "********");
  EXPECT_NE(panel["usageStartDate"], "-");
  EXPECT_FALSE(panel["usageStartDate"].empty());

  // A new mail address: said, and shown by the panel at once.
  const std::string newMail = "renamed.guest@torvcard.test";
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("UserMenu") != nullptr; }));
  ASSERT_TRUE(Tap("UserMenu", "editMailAddress"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("AccountEditScene") != nullptr; }));
  EXPECT_EQ(TextOf("AccountEditScene", "currentValue"), mail);
  ASSERT_TRUE(Tap("AccountEditScene", "editMailAddress", {newMail}));
  ASSERT_TRUE(Tap("AccountEditScene", "create"));
  ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene"; }));
  ExpectDialogAndConfirm("MailAddressChanged");
  EXPECT_EQ(AccountPanel()["mailAddress"], newMail);

  // The password edit sends the stored mail address with the new password.
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("UserMenu") != nullptr; }));
  ASSERT_TRUE(Tap("UserMenu", "editPassword"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("AccountEditScene") != nullptr; }));
  EXPECT_TRUE(prefs.GetBool(ui::AccountEditScene::kEditAccountKey, false));
  EXPECT_EQ(TextOf("AccountEditScene", "currentValue"), "********");
  EXPECT_FALSE(Flag("AccountEditScene", "mailEditable"));
  ASSERT_TRUE(Tap("AccountEditScene", "editPassword", {std::string("second-secret")}));
  ASSERT_TRUE(Tap("AccountEditScene", "editConfirmPassword", {std::string("second-secret")}));
  ASSERT_TRUE(Tap("AccountEditScene", "create"));
  ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene"; }));
  ExpectDialogAndConfirm("PasswordChanged");
  EXPECT_EQ(SignedIn()->MailAddress(), newMail);
  EXPECT_EQ(SignedIn()->Password(), "second-secret");
  EXPECT_EQ(AccountPanel()["passwordStars"], "********");

  // The server took it: a fresh sign-in with the new password works.
  Json reply = SignIn(newMail, "second-secret");
  EXPECT_TRUE(reply.is_object());
}

TEST_F(AccountScreensTest, TheSignInFormChecksItsFieldsAndShowsTheSameMistakeOnce) {
  struct Case {
    const char* mail;
    const char* password;
    const char* key;
  };
  ASSERT_TRUE(Tap("EntranceScene", "login"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("LoginScene") != nullptr; }));
  for (const Case& c : {Case{"", "secret", "AddressInputError"}, Case{"a@b.cd", "", "NoPassword"}}) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(Tap("LoginScene", "editMailAddress", {std::string(c.mail)}));
    ASSERT_TRUE(Tap("LoginScene", "editPassword", {std::string(c.password)}));
    ASSERT_TRUE(Tap("LoginScene", "login"));
    ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }));
    EXPECT_EQ(TextOf("Dialog", "message"), ui::ViewState::LookupText(c.key));
    EXPECT_TRUE(Flag("LoginScene", "loginEnabled"));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(PumpUntil([&] { return !DialogShown(); }));
    // The same mistake again shows nothing new.
    ASSERT_TRUE(Tap("LoginScene", "login"));
    ASSERT_TRUE(PassTime(0.5));
    EXPECT_FALSE(DialogShown());
  }
  EXPECT_EQ(SentCount("user.login"), 0);
}

// The reset-mail panel on the sign-in screen tells how the request went: the mail is on its
// way (and the panel closes), or what went wrong (and the panel stays for another try).
TEST_F(AccountScreensTest, TheResetMailPanelSaysTheMailIsSentOrWhatWentWrong) {
  ASSERT_TRUE(Tap("EntranceScene", "login"));
  ASSERT_TRUE(PumpUntil([&] { return Shown("LoginScene") != nullptr; }));
  ASSERT_TRUE(Tap("LoginScene", "forgetPassword"));
  ASSERT_NE(Shown("ForgetPasswordView"), nullptr);
  ASSERT_TRUE(Tap("ForgetPasswordView", "editMailAddress", {demo.mail}));
  ASSERT_TRUE(Tap("ForgetPasswordView", "send"));
  ExpectDialogAndConfirm("ResetMailSent");
  EXPECT_EQ(Shown("ForgetPasswordView"), nullptr);

  // The web API out of reach (nothing listens there): the error, and the button is back.
  DeploymentSettings away = settings;
  away.apiBaseAddress = "http://127.0.0.1:9/Torvboard/inter/";
  DeploymentSettings::Install(away);
  ASSERT_TRUE(Tap("LoginScene", "forgetPassword"));
  ASSERT_TRUE(Tap("ForgetPasswordView", "send"));
  EXPECT_FALSE(Flag("ForgetPasswordView", "sendEnabled"));
  ASSERT_TRUE(PumpUntil([&] { return DialogShown(); }, std::chrono::seconds(20)));
  const std::string message = TextOf("Dialog", "message");
  EXPECT_TRUE(message == ui::ViewState::LookupText("MNetWrokError") ||
              message == ui::ViewState::LookupText("MNextWorkTimeOut"))
      << message;
  EXPECT_NE(Shown("ForgetPasswordView"), nullptr);
  EXPECT_TRUE(Flag("ForgetPasswordView", "sendEnabled"));
  DeploymentSettings::Install(settings);
}

}  // namespace
}  // namespace torv::integration
