// The dashboard against the real devserver on loopback: the demo player's numbers as the
// server holds them, a game played on a machine reaching the open dashboard through the
// server's play-data notice, and the server's version verdict.

#include <gtest/gtest.h>

#include <filesystem>

#include "api_actions_fixture.h"
#include "api/push_streams.h"
#include "devserver/play_data.h"
#include "l10n/db_manager_language.h"
#include "platform/local_file_system.h"
#include "model/playdata/player_data_changed_observer.h"
#include "model/playdata/statistics.h"
#include "support/dashboard_services_stub.h"
#include "support/play_data_events_stub.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/screens/dashboard_hooks.h"
#include "ui/screens/dashboard_scene.h"
#include "ui/screens/dashboard_view.h"
#include "ui/screens/header.h"

namespace torv::integration {
namespace {

// Compares the strings the dashboard publishes with text made from the server's own stored play
// data. SetUp builds the dialogs, the header and the play-data observer; a test then seeds the
// demo, connects and signs in before OpenDashboard adds the scene and its view, whose fields Shown
// reads. Waits use PumpUntil where the server's answer decides and PassTime where the app's clock
// does.
class DashboardDevServerTest : public ApiActionsFixture {
 protected:
  void SetUp() override {
    ApiActionsFixture::SetUp();
    // The shipped language file, for the dialog texts.
    std::filesystem::create_directories(server->DataDir() / "app");
    files = std::make_unique<platform::LocalFileSystem>(server->DataDir().string() + "/app",
                                                        std::string(TORV_SOURCE_DIR) + "/assets");
    platform::Platform::Install(&prefs, files.get(), &device);
    // Fixed to English because the version test compares button texts such as "Later" and "Update"
    // literally.
    PavoFramework::GM::DBMLan().SetLanguage("English");
    rt->CreateObject("Dialog").AddComponent<ui::Dialog>();
    rt->CreateObject("DialogManager").AddComponent<ui::DialogManager>();
    rt->CreateObject("Header").AddComponent<ui::Header>();
    test::PlayDataEventsStub events;
    // The observer listens to the real API's streams, so a server push reaches the dashboard along
    // the same path as in the app.
    events.playDataChanged = api->OnPlayerDataChanged.AsObservable();
    events.playDataRequested = api->Pushes().NeedPlayerzDataRequest.AsObservable();
    rt->CreateObject("PlayerDataChangedObserver").AddComponent<PlayerDataChangedObserver>(&events);
  }

  // Needs a signed-in player. The hooks go in before the scene and view that use them, and the
  // code is captured by value because the stub keeps the function after this returns. Each call
  // points panel at the newest dashboard.
  void OpenDashboard(int versionCode) {
    services.serverVersionCode = [versionCode] { return versionCode; };
    ui::DashboardHooks::Install(&services);
    auto& object = rt->CreateObject("DashBoardScene");
    object.AddComponent<ui::DashBoardScene>();
    panel = &object.AddComponent<ui::DashboardView>();
  }

  // Valid only after OpenDashboard has set panel; std::get throws if the field does not hold a
  // string.
  std::string Shown(const char* field) { return std::get<std::string>(panel->View().Get(field)); }

  // What the dashboard must show for the player, from the server's own records.
  std::map<std::string, std::string> ServerNumbers(std::int64_t playerId) {
    // EXPECT with an early return, since ASSERT cannot be used in a function that returns a value.
    // The failure must be recorded here: Showing accepts an empty map at once.
    const auto data = server->Storage().GetPlayData(playerId);
    EXPECT_TRUE(data);
    if (!data) return {};
    const devserver::Rating rating = devserver::PlayData::RatingOf(*data);
    const auto games = devserver::PlayData::Games(*data);
    // Keyed by the view's field names and formatted as text, so a change too small to alter the
    // text counts as no change.
    return {{"rankText", rating.rank},
            {"rankValue", stats::TwoDecimals(rating.rating80)},
            {"toNextRank", stats::SignedTwoDecimals(rating.upVal)},
            {"ppr", stats::TwoDecimals(games["zeroone_101"].get<double>())},
            {"mpr", stats::TwoDecimals(games["cr_102"].get<double>())},
            {"countUp", stats::TwoDecimals(games["cu_201"].get<double>())},
            {"crCountUp", stats::TwoDecimals(games["crcu_202"].get<double>())},
            {"halfIt", stats::TwoDecimals(games["hit_203"].get<double>())},
            {"bullCount", stats::Integer(games["sbull"].get<long long>())},
            {"dBullCount", stats::Integer(games["dbull"].get<long long>())}};
  }

  // Polled by PumpUntil, so it reports a mismatch by its result and records no test failure.
  bool Showing(const std::map<std::string, std::string>& numbers) {
    for (const auto& [field, text] : numbers) {
      if (Shown(field.c_str()) != text) return false;
    }
    return true;
  }

  std::unique_ptr<platform::LocalFileSystem> files;
  test::DashboardServicesStub services;
  ui::DashboardView* panel = nullptr;
};

TEST_F(DashboardDevServerTest, ShowsTheDemoPlayersNumbersAndFollowsAGamePlayedMeanwhile) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  auto user = SignInUser(demo.mail, demo.password);
  ASSERT_TRUE(user);
  const int playerId = user->CurrentPlayerId();

  OpenDashboard(99999);
  const auto before = ServerNumbers(playerId);
  ASSERT_TRUE(PumpUntil([&] { return Showing(before); }));
  // Repeats the comparison field by field, so that a failure names the field.
  for (const auto& [field, text] : before) EXPECT_EQ(Shown(field.c_str()), text) << field;
  EXPECT_EQ(Shown("playerName"), user->CurrentPlayer()->Name);
  EXPECT_EQ(Shown("onlinePlays"), std::to_string(user->CurrentPlayer()->totalOnlineGamePlayCount));

  // A few zero-one games on a machine: the server tells the app, which fetches 5 s later.
  for (int i = 0; i < 5; ++i) ASSERT_GE(server->PlayGame(playerId, devserver::SimulatedGame::ZeroOne), 1);
  const auto after = ServerNumbers(playerId);
  // With equal maps the waits below would pass without any fetch.
  ASSERT_NE(after, before) << "the games changed nothing to show";
  ASSERT_TRUE(PassTime(4.0));
  EXPECT_TRUE(Showing(before)) << "fetched before the 5 s were up";
  ASSERT_TRUE(PumpUntil([&] { return Showing(after); }));
  EXPECT_EQ(LastSent("playerdata.all").id, playerId);
}

TEST_F(DashboardDevServerTest, TheServersVersionVerdictDecidesTheDialog) {
  struct Case {
    int code;
    bool dialog;
    const char* negative;
  };
  server->SetVersions(1200, 1300);
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(SignInUser(demo.mail, demo.password));
  for (const Case& c : {Case{1100, true, "Quit"}, Case{1250, true, "Later"},
                        Case{1300, false, ""}}) {
    SCOPED_TRACE(c.code);
    auto verdicts = [&] {
      int n = 0;
      for (const auto& delivered : sockets.Deliveries()) n += delivered.action.rfind("zeapp.version", 0) == 0;
      return n;
    };
    // Counted before the dashboard opens, so a quick answer still counts as new and those of
    // earlier cases do not.
    const int verdictsBefore = verdicts();
    OpenDashboard(c.code);
    // The code is compared too, because an earlier case has already sent this action.
    ASSERT_TRUE(PumpUntil([&] { return LastSent("zeapp.version").params == Json{{"version", c.code}}; }));
    // The verdict comes over a real connection: wait for it, not for an amount of app time.
    ASSERT_TRUE(PumpUntil([&] { return verdicts() > verdictsBefore; }));
    // Also gives an unwanted dialog time to appear in the case that expects none.
    ASSERT_TRUE(PassTime(1.0));
    auto* dialog = ui::Dialog::Instance();
    EXPECT_EQ(dialog->IsShowing(), c.dialog);
    if (c.dialog) {
      EXPECT_EQ(std::get<std::string>(dialog->View().Get("negativeText")), c.negative);
      EXPECT_EQ(std::get<std::string>(dialog->View().Get("positiveText")), "Update");
      // The same dialog instance serves the next case, which must not find this one still showing.
      dialog->Hide();
    }
    runtime::Destroy(panel->Object());
    ASSERT_TRUE(PassTime(0.7));
  }
}

}  // namespace
}  // namespace torv::integration
