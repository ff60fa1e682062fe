// The app's first seconds against the real devserver: the scenes the app registers, a phone
// with a stored sign-in (mail address in the preferences, password in the secure store), and
// what the person sees next — the dashboard, the connection error, or the sign-in screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_screens_fixture.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "scenes/app_scenes.h"
#include "ui/dialog.h"
#include "ui/scene_name.h"
#include "ui/screens/splash_scene.h"
#include "ui/view_state.h"

namespace torv::integration {
namespace {

class StartFlowTest : public AppFilesFixture {
 protected:
  void StoreSignIn(const std::string& mail, const std::string& password) {
    prefs.SetString("mailAddress", mail);
    secrets.Write("password", password);
  }

  void Launch() {
    ui::RegisterAppScenes(*rt);
    // The dashboard's own screen comes with its scene; here only its arrival counts.
    const std::string dashboard = ui::ToString(ui::SceneName::DashBoardScene);
    if (!rt->HasScene(dashboard)) rt->RegisterScene(dashboard, [](runtime::Runtime&) {});
    rt->LoadScene(ui::kFirstSceneName);
    Frame();
    Frame();
    // The request queue takes the session's disconnect event for itself (it sets, not adds,
    // its handler); the frames here still need to hear of each failed attempt.
    nm->onDisconnect.Add([this] { Outcome("disconnect"); }).AddTo(*nm);
  }

  bool ReachesScene(ui::SceneName scene) {
    const std::string name = ui::ToString(scene);
    return PumpUntil([&] { return rt->ActiveScene() == name; }, std::chrono::seconds(20));
  }

  std::string DialogMessage() {
    auto* dialog = ui::Dialog::Instance();
    if (!dialog || !dialog->IsShowing()) return {};
    return std::get<std::string>(dialog->View().Get("message"));
  }
};

TEST_F(StartFlowTest, AStoredSignInConnectsSignsInAndOpensTheDashboard) {
  const auto demo = server->SeedDemo();
  StoreSignIn(demo.mail, demo.password);
  Launch();

  ASSERT_TRUE(ReachesScene(ui::SceneName::DashBoardScene)) << "still on " << rt->ActiveScene();
  EXPECT_TRUE(AccountService::Instance().IsLogin());
  ASSERT_NE(common->User(), nullptr);
  EXPECT_EQ(common->User()->MailAddress(), demo.mail);
  EXPECT_EQ(Count("connected"), 1);
  EXPECT_TRUE(DialogMessage().empty()) << DialogMessage();
}

TEST_F(StartFlowTest, TheStartScreenEndsTheCheckInsTheLastRunLeftBeforeAnythingElse) {
  CheckInService::Instance().CheckInShop(1, "Bullseye Bar Shibuya", std::string("1000101"));
  CheckInService::Instance().CheckInTorvBoard(2100303, "Home board", "2100303");
  prefs.SetString("QRCheckInCache", "TVSHOP-BULLSEYE");
  prefs.SetString("IsLogin", "1");
  Launch();
  EXPECT_FALSE(CheckInService::Instance().IsCheckingInShop());
  EXPECT_FALSE(CheckInService::Instance().IsCheckingInTorvBoard());
  EXPECT_EQ(prefs.GetString("QRCheckInCache"), "");
  EXPECT_EQ(prefs.GetString("IsLogin"), "");
  EXPECT_TRUE(server->Sessions().empty());  // no sign-in stored: nothing was sent either
}

TEST_F(StartFlowTest, ARefusedStoredSignInOpensTheSignInScreenWithTheServersMessage) {
  const auto demo = server->SeedDemo();
  StoreSignIn(demo.mail, "changed-on-another-phone");
  Launch();

  ASSERT_TRUE(ReachesScene(ui::SceneName::LoginScene)) << "still on " << rt->ActiveScene();
  EXPECT_FALSE(AccountService::Instance().IsLogin());
  ASSERT_TRUE(PumpUntil([&] { return !DialogMessage().empty(); }));
  EXPECT_NE(DialogMessage(), ui::UiLanguage().CheckLanguageData("server_connect_error"));
}

// After the fifth failed attempt the person gets one dialog with a way out, Retry or Quit;
// failing again brings that one dialog back (never a stack of them), and a Retry once the
// server is back signs in and opens the dashboard.
TEST_F(StartFlowTest, AnUnreachableServerOffersRetryOrQuitOnceAndARetryThatConnectsSignsIn) {
  const auto demo = server->SeedDemo();
  StoreSignIn(demo.mail, demo.password);
  server->StopSocketListener();
  Launch();

  const std::string error = ui::UiLanguage().CheckLanguageData("server_connect_error");
  auto* dialog = ui::Dialog::Instance();
  auto expectOneWayOut = [&] {
    ASSERT_TRUE(PumpUntil([&] { return DialogMessage() == error; }, std::chrono::seconds(60)));
    PassTime(1.0);  // room for a second copy to queue
    EXPECT_EQ(dialog->QueuedCount(), 0u);
    EXPECT_TRUE(std::get<bool>(dialog->View().Get("positiveVisible")));
    EXPECT_TRUE(std::get<bool>(dialog->View().Get("negativeVisible")));
    EXPECT_EQ(rt->ActiveScene(), ui::kFirstSceneName);
  };
  expectOneWayOut();
  EXPECT_GE(sockets.Attempts(), 5);
  EXPECT_FALSE(AccountService::Instance().IsLogin());

  // Retry with the server still away: five more attempts, and again one dialog.
  const int failures = Count("failed");
  dialog->View().Invoke("positive");
  ASSERT_TRUE(PumpUntil([&] { return Count("failed") > failures; }, std::chrono::seconds(60)));
  expectOneWayOut();

  server->StartSocketListener();
  dialog->View().Invoke("positive");
  ASSERT_TRUE(ReachesScene(ui::SceneName::DashBoardScene)) << "still on " << rt->ActiveScene();
  EXPECT_TRUE(AccountService::Instance().IsLogin());
}

}  // namespace
}  // namespace torv::integration
