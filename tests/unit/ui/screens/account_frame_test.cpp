// The parts of the account screens and the signed-in frame that need no server: the form
// checks, the stars and the contact mail, the footer's tabs and their memory, the header's
// message button following the shop check-ins, and the user menu's panels under the manual
// clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "base/conster.h"
#include "root/common_data_manager.h"
#include "model/account/player.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "model/account/user.h"
#include "support/test_phone.h"
#include "ui/dialog.h"
#include "ui/screens/account_form.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/screens/user_menu_view.h"
#include "unit/ui/ui_runtime_fixture.h"

namespace torv::ui {
namespace {

TEST(AccountFormTest, TheFirstFailingCheckNamesItsMessage) {
  struct Case {
    const char* mail;
    const char* password;
    std::optional<std::string> confirm;
    bool checkFormat;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"", "secret", "secret", true, "AddressInputError"},
      {"", "", std::nullopt, false, "AddressInputError"},
      {"no-at-sign.example", "secret", "secret", true, "InvalidAddress"},
      {"player@shop.company", "secret", "secret", true, "InvalidAddress"},  // the last part is too long
      {"player@shop", "", "", true, "InvalidAddress"},                      // the address is checked first
      {"Player@Shop.JP", "", "", true, "NoPassword"},
      {"player@shop.jp", "secret", "", true, "NoPassForConfirmation"},
      {"player@shop.jp", "secret", "Secret", true, "PassError"},  // compared exactly
      {"player@shop.jp", "secret", "secret", true, std::nullopt},
      // The sign-in form only wants both fields filled.
      {"not an address", "secret", std::nullopt, false, std::nullopt},
      {"player@shop.jp", "", std::nullopt, false, "NoPassword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mail) + " / " + c.password);
    EXPECT_EQ(CheckAccountForm(c.mail, c.password, c.confirm, c.checkFormat), c.key);
  }
}

TEST(AccountFormTest, ThePasswordMaskTellsNothingOfTheLength) {
  EXPECT_EQ(PasswordStars(""), "");
  for (const char* password : {"a", "dart2026", "ダーツ!", "é🎯", "a much longer pass phrase of many words"}) {
    EXPECT_EQ(PasswordStars(password), "********") << password;
  }
}

TEST(ContactMailTest, CarriesTheDeviceAndTheIdsUnlessEitherIsUnknown) {
  const std::string dashes(44, '-');
  EXPECT_EQ(ContactMailBody("Pixel 8", "Android 14", "1.2.3", 7800, "TVDEMO001", "200001"),
            "User Device Information \nPixel 8\nAndroid 14\nVer1.2.3/7800\n TVDEMO001 / 200001\n" + dashes + "\n\n");
  for (auto [torvId, userId] : {std::pair{"-1", "200001"}, std::pair{"TVDEMO001", "-1"}}) {
    const std::string body = ContactMailBody("Pixel 8", "Android 14", "1.2.3", 7800, torvId, userId);
    EXPECT_EQ(body, "User Device Information \nPixel 8\nAndroid 14\nVer1.2.3/7800\n" + dashes + "\n\n");
  }
}

TEST(ContactMailTest, UsageStartIsWrittenInTheMenusFormat) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;  // March
  local.tm_mday = 7;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  EXPECT_EQ(UsageStartText(when), "2026年 03月7日 09:05");
}

class FrameTest : public testing::UiRuntimeTest {
 protected:
  FrameTest() {
    platform::Platform::Install(&mPreferences, nullptr, &device);
    Create<CommonDataManager>("CommonDataManager");
    Create<Dialog>("Dialog");
  }

  std::shared_ptr<User> SignIn(int players, bool announce = true) {
    auto user = std::make_shared<User>();
    user->SetId("200001");
    user->mailAddress.SetValue("demo@torvcard.test");
    user->password.SetValue("パス word");
    for (int i = 0; i < players; ++i) {
      auto p = std::make_shared<Player>(300 - i * 100);  // listed out of id order on purpose
      p->Name = "P" + std::to_string(p->Id);
      p->TorvId = "TV" + std::to_string(p->Id);
      user->Players.Add(p);
    }
    user->SetCurrentPlayerId(300);
    CommonDataManager::Instance()->SetUser(user);
    if (announce) AccountService::Instance().onLogin.OnNext(user);
    return user;
  }
  bool Flag(ViewState& view, const char* field) { return std::get<bool>(view.Get(field)); }
  double Number(ViewState& view, const char* field) { return std::get<double>(view.Get(field)); }
  // The world once the message screen, the player editor and the QR reader are built: the
  // controls that lead to them may be drawn.
  void BuildTheScreensTheControlsLeadTo() {
    auto& manager = Create<SceneTransitionManager>("SceneTransitionManager");
    rt.RegisterScene(ToString(SceneName::MessageScene), [](runtime::Runtime&) {});
    manager.SetOverlayTemplate(SceneTransitionManager::kPlayerOperationPath,
                               [](runtime::SceneObject&, SceneTransitionManager::OverlayRole) {});
    manager.SetOverlayTemplate(SceneTransitionManager::kQRCodeReaderPath,
                               [](runtime::SceneObject&, SceneTransitionManager::OverlayRole) {});
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += runtime::Runtime::kAdvanceStep) Frame();
  }

  test::TestDevice device;
};

TEST_F(FrameTest, TheFooterShowsItsTabsRemembersTheChoiceAndAddsCouponsOnceCheckedIn) {
  auto user = SignIn(1);
  mPreferences.SetString(Conster::GameSettings::KEY_SELECTED_MENU, "PlayData");
  auto& footer = Create<FooterView>("Footer");
  for (auto tab : {FooterMenu::PlayData, FooterMenu::MachineEntry, FooterMenu::Coupon}) footer.SetTabOpens(tab, true);
  ViewState& view = footer.View();
  EXPECT_TRUE(Flag(view, "playDataVisible"));
  EXPECT_TRUE(Flag(view, "machineEntryVisible"));
  EXPECT_FALSE(Flag(view, "couponVisible"));
  EXPECT_EQ(Number(view, "activeMenu"), 1.0);

  // The coupon tab is not there to choose yet.
  std::vector<FooterMenu> clicked;
  footer.SetOnClick([&](FooterMenu m) { clicked.push_back(m); });
  EXPECT_TRUE(view.Invoke("select", {4.0}));
  EXPECT_TRUE(clicked.empty());

  user->LogInShopCount.OnNext(1);
  EXPECT_TRUE(Flag(view, "couponVisible"));
  EXPECT_TRUE(view.Invoke("select", {4.0}));
  EXPECT_THAT(clicked, ::testing::ElementsAre(FooterMenu::Coupon));
  EXPECT_EQ(Number(view, "activeMenu"), 4.0);
  EXPECT_EQ(mPreferences.GetString(Conster::GameSettings::KEY_SELECTED_MENU), "Coupon");

  // Sign-out forgets the tab.
  AccountService::Instance().onLogout.OnNext(rx::Unit{});
  EXPECT_EQ(mPreferences.GetString(Conster::GameSettings::KEY_SELECTED_MENU), "");
}

TEST_F(FrameTest, AStoredTabThatNamesNoTabLeavesTheDashboardSelected) {
  for (const char* stored : {"Coupons", "", "dashboard", "3"}) {
    SCOPED_TRACE(stored);
    mPreferences.SetString(Conster::GameSettings::KEY_SELECTED_MENU, stored);
    FooterViewModel model;
    EXPECT_EQ(model.ActiveMenu.Value(), FooterMenu::Dashboard);
  }
}

TEST_F(FrameTest, TheHeadersMessageButtonAppearsWithTheFirstCheckInAndGoesWithSignOut) {
  BuildTheScreensTheControlsLeadTo();
  auto& header = Create<Header>("Header");
  header.Show("Dashboard", LeftControlType::Menu, RightControlType::Message | RightControlType::QR);
  auto user = SignIn(1);
  EXPECT_FALSE(Flag(header.View(), "messageVisible"));
  user->LogInShopCount.OnNext(1);
  EXPECT_TRUE(Flag(header.View(), "messageVisible"));
  // A screen without the message button does not get it from a check-in.
  header.Show("Play data", LeftControlType::Back, RightControlType::None);
  EXPECT_FALSE(Flag(header.View(), "messageVisible"));
  header.ResetPrevious();
  EXPECT_TRUE(Flag(header.View(), "messageVisible"));

  AccountService::Instance().onLogout.OnNext(rx::Unit{});
  EXPECT_FALSE(Flag(header.View(), "messageVisible"));
  // The signed-out user's later check-ins reach nothing.
  user->LogInShopCount.OnNext(2);
  EXPECT_FALSE(Flag(header.View(), "messageVisible"));
}

// Until the screens behind them are built, the message button, the QR button, the footer's
// other tabs and the menu's player and QR rows are not drawn: a control that does nothing is
// worse than none. What the account has (a check-in, room for a player) is still kept.
TEST_F(FrameTest, ControlsWhoseScreenIsNotBuiltAreNotDrawn) {
  Create<SceneTransitionManager>("SceneTransitionManager");
  auto& header = Create<Header>("Header");
  header.Show("Dashboard", LeftControlType::Menu, RightControlType::Message | RightControlType::QR);
  auto user = SignIn(2);
  auto& footer = Create<FooterView>("Footer");
  std::vector<FooterMenu> clicked;
  footer.SetOnClick([&](FooterMenu m) { clicked.push_back(m); });
  user->LogInShopCount.OnNext(1);

  EXPECT_FALSE(Flag(header.View(), "messageVisible"));
  EXPECT_FALSE(Flag(header.View(), "qrVisible"));
  EXPECT_TRUE(Flag(footer.View(), "couponVisible"));
  for (const char* tab : {"playDataShown", "machineEntryShown", "couponShown"}) {
    SCOPED_TRACE(tab);
    EXPECT_FALSE(Flag(footer.View(), tab));
  }
  EXPECT_TRUE(footer.View().Invoke("select", {4.0}));
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(Number(footer.View(), "activeMenu"), 0.0);

  ASSERT_TRUE(header.View().Invoke("menu"));
  ViewState& menu = header.UserMenu()->View();
  for (const char* row : {"addPlayerVisible", "editPlayerVisible", "qrVisible"}) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(Flag(menu, row));
  }

  // The tab comes as soon as its screen says it exists.
  footer.SetTabOpens(FooterMenu::Coupon, true);
  EXPECT_TRUE(Flag(footer.View(), "couponShown"));
  EXPECT_TRUE(footer.View().Invoke("select", {4.0}));
  EXPECT_THAT(clicked, ::testing::ElementsAre(FooterMenu::Coupon));
}

// An account whose first shop check-in is in this run: the header's message button and the
// footer's coupon tab come with the check-in and stay once the player has walked out, also on
// a footer built afterwards (the dashboard opened again).
TEST_F(FrameTest, WalkingOutKeepsTheMessageButtonAndTheCouponTab) {
  BuildTheScreensTheControlsLeadTo();
  auto& header = Create<Header>("Header");
  header.Show("Dashboard", LeftControlType::Menu, RightControlType::Message);
  auto user = SignIn(1);
  auto& footer = Create<FooterView>("Footer");
  ASSERT_FALSE(Flag(header.View(), "messageVisible"));
  ASSERT_FALSE(Flag(footer.View(), "couponVisible"));

  auto& checkIns = CheckInService::Instance();
  checkIns.CheckInShop(1, "Bullseye Bar Shibuya", std::string("1000101"));
  EXPECT_TRUE(Flag(header.View(), "messageVisible"));
  EXPECT_TRUE(Flag(footer.View(), "couponVisible"));

  checkIns.CheckOutFromShopIfCheckedIn();
  ASSERT_FALSE(checkIns.IsCheckingInShop());
  EXPECT_TRUE(Flag(header.View(), "messageVisible"));
  EXPECT_TRUE(Flag(footer.View(), "couponVisible"));
  rt.Destroy(footer.Object());
  Frame();
  auto& later = Create<FooterView>("Footer");
  EXPECT_TRUE(Flag(later.View(), "couponVisible"));
  EXPECT_EQ(user->LogInShopCount.Value(), 1);
}

TEST_F(FrameTest, TheMenuSlidesInOverHalfASecondListsPlayersByIdAndLeavesWhenClosed) {
  BuildTheScreensTheControlsLeadTo();
  auto& header = Create<Header>("Header");
  SignIn(3);
  UserMenuView* menu = header.UserMenu();
  ASSERT_NE(menu, nullptr);
  ViewState& view = menu->View();
  EXPECT_FALSE(view.IsPublished());

  ASSERT_TRUE(header.View().Invoke("menu"));
  EXPECT_TRUE(view.IsPublished());
  Run(0.25);
  const double halfway = Number(view, "switchSlide");
  EXPECT_GT(halfway, 0.9);  // an exponential ease-out is nearly there by half time
  EXPECT_LT(halfway, 1.0);
  Run(0.3);
  EXPECT_EQ(Number(view, "switchSlide"), 1.0);
  EXPECT_DOUBLE_EQ(Number(view, "backgroundAlpha"), 0.5);
  EXPECT_EQ(menu->Status(), 2 | 4 | 1);

  const ItemList* players = view.List("players");
  ASSERT_EQ(players->Size(), 3);
  EXPECT_EQ(std::get<double>(players->Get(0, "playerId")), 100.0);
  EXPECT_EQ(std::get<double>(players->Get(2, "playerId")), 300.0);
  EXPECT_TRUE(std::get<bool>(players->Get(2, "current")));
  EXPECT_TRUE(Flag(view, "addPlayerVisible"));
  EXPECT_EQ(std::get<std::string>(view.Get("passwordStars")), "********");

  // The account panel takes the background tap first, then the menu closes.
  ASSERT_TRUE(view.Invoke("account"));
  Run(0.6);
  EXPECT_EQ(Number(view, "accountSlide"), 1.0);
  ASSERT_TRUE(view.Invoke("close"));
  Run(0.6);
  EXPECT_EQ(Number(view, "accountSlide"), 0.0);
  EXPECT_TRUE(view.IsPublished());
  ASSERT_TRUE(view.Invoke("close"));
  Run(0.4);
  EXPECT_TRUE(view.IsPublished());  // still fading out
  Run(0.2);
  EXPECT_FALSE(view.IsPublished());
  EXPECT_FALSE(menu->IsOpen());

  // Opened again while it is still sliding away: the closing's end does not take it away.
  ASSERT_TRUE(header.View().Invoke("menu"));
  Run(0.6);
  ASSERT_TRUE(view.Invoke("close"));
  Run(0.2);
  ASSERT_TRUE(header.View().Invoke("menu"));
  Run(1.0);
  EXPECT_TRUE(view.IsPublished());
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(Number(view, "switchSlide"), 1.0);
  EXPECT_DOUBLE_EQ(Number(view, "backgroundAlpha"), 0.5);
}

// "Member since" is the account's first sign-in on this device, kept across sign-ins and
// runs (the preferences), each account its own; the panel shows a changed mail address the
// next time the menu opens.
TEST_F(FrameTest, TheAccountPanelShowsSinceWhenAndTheValuesThatHoldNow) {
  auto& header = Create<Header>("Header");
  mPreferences.SetString(std::string(kUsageStartKeyPrefix) + "200001", "1772841900");  // an earlier run
  auto user = SignIn(1);
  UserMenuView* menu = header.UserMenu();
  ASSERT_NE(menu, nullptr);
  ViewState& view = menu->View();
  ASSERT_TRUE(header.View().Invoke("menu"));
  Run(0.6);
  EXPECT_EQ(std::get<std::string>(view.Get("usageStartDate")),
            UsageStartText(std::chrono::system_clock::time_point(std::chrono::seconds(1772841900))));
  EXPECT_EQ(std::get<std::string>(view.Get("mailAddress")), "demo@torvcard.test");

  user->mailAddress.SetValue("renamed@torvcard.test");  // as a mail edit leaves it
  ASSERT_TRUE(view.Invoke("close"));
  Run(0.6);
  ASSERT_TRUE(header.View().Invoke("menu"));
  Run(0.6);
  EXPECT_EQ(std::get<std::string>(view.Get("mailAddress")), "renamed@torvcard.test");

  // Another account signing in here for the first time starts now, and keeps that.
  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
  const auto first = FirstSignInOnThisDevice("200002");
  EXPECT_GE(first, before);
  EXPECT_EQ(FirstSignInOnThisDevice("200002"), std::chrono::system_clock::time_point(
                                                   std::chrono::duration_cast<std::chrono::seconds>(first.time_since_epoch())));
  EXPECT_EQ(FirstSignInOnThisDevice("200001"), std::chrono::system_clock::time_point(std::chrono::seconds(1772841900)));
}

TEST_F(FrameTest, AFullAccountIsToldItCannotAddAPlayer) {
  auto& header = Create<Header>("Header");
  SignIn(5);
  ViewState& view = header.UserMenu()->View();
  header.ShowPlayerSwitchMenu();
  EXPECT_FALSE(Flag(view, "addPlayerVisible"));
  ASSERT_TRUE(view.Invoke("addPlayer"));
  Run(0.1);
  EXPECT_EQ(std::get<std::string>(Dialog::Instance()->View().Get("message")),
            ViewState::LookupText("add_player_error"));
  EXPECT_EQ(std::get<std::string>(Dialog::Instance()->View().Get("positiveText")), "OK");
}

TEST_F(FrameTest, TheSpinnerTurnsOnceASecondOnTheNewPlayersIconWhileASwitchRuns) {
  auto& header = Create<Header>("Header");
  SignIn(2);
  UserMenuView* menu = header.UserMenu();
  header.ShowPlayerSwitchMenu();
  // No request queue in this world: the switch is sent nowhere and its answer never comes, as
  // with a server that does not answer; the icons stay off and the spinner turns.
  ASSERT_TRUE(menu->View().Invoke("switchPlayer", {200.0}));
  EXPECT_EQ(CommonDataManager::Instance()->User()->CurrentPlayerId(), 200);
  EXPECT_FALSE(Flag(menu->View(), "iconsEnabled"));
  // The tapped player is the current one at once, and the spinner is his, not the previous
  // player's.
  EXPECT_EQ(Number(menu->View(), "switchingTo"), 200.0);
  const ItemList* players = menu->View().List("players");
  ASSERT_EQ(players->Size(), 2);
  EXPECT_EQ(std::get<double>(players->Get(0, "playerId")), 200.0);
  EXPECT_TRUE(std::get<bool>(players->Get(0, "current")));
  EXPECT_FALSE(std::get<bool>(players->Get(1, "current")));
  Run(0.5);
  EXPECT_NEAR(Number(menu->View(), "spinnerAngle"), 180.0, 1e-3);
  Run(1.0);
  EXPECT_NEAR(Number(menu->View(), "spinnerAngle"), 180.0, 1e-3);
  EXPECT_TRUE(Flag(menu->View(), "switching"));
}

}  // namespace
}  // namespace torv::ui
