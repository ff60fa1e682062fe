// The dashboard scene under the manual clock, against the scripted socket worker: the version
// check of each visit, beacon check-ins and check-outs with their messages, the recommended
// coupon, chat notices and the entry panel after a QR check-in.

#include <gmock/gmock.h>

#include "base/conster.h"
#include "base/exceptions.h"
#include "dashboard_fixture.h"
#include "platform/json_file_preferences.h"
#include "services/checkin/check_in_service.h"
#include "ui/screens/entry/machine_entry_view.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/screens/playdata/play_data_view.h"
#include "ui/screens/shop/coupon_menu_view.h"
#include "ui/shop_toast.h"

namespace torv::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::FakeSocketWorker;

constexpr const char* kBullseyeBeacon = "1000101";

class DashboardSceneTest : public DashboardTest {
 protected:
  // The base SetUp creates the worker, so the replies can be scripted only after it. They are
  // keyed by instruction name: a shop beacon looked up gets shop 7, whatever its id.
  void SetUp() override {
    DashboardTest::SetUp();
    worker->Answer("beacon.shop", R"({"ret":1,"data":{"shopId":7,"shopIcon":"","shopName":"Bullseye Bar"}})");
    worker->Answer("torvboard.beacon.main", R"({"ret":1,"data":{"beaconId":2100201,"machineName":"Home Board"}})");
  }
  std::string DialogText(const char* field) { return std::get<std::string>(Dialog::Instance()->View().Get(field)); }
  bool DialogVisible() { return std::get<bool>(Dialog::Instance()->View().Get("visible")); }
};

// A verdict that brings up the dialog gets a second visit, to press the other button. upgrade_must
// and upgrade differ in the negative button alone: Quit raises quits to 1, Later leaves it at 0.
// An unknown verdict passes like nomal.
TEST_F(DashboardSceneTest, EachVisitAsksForTheVersionOnceAndActsOnTheVerdict) {
  struct Case {
    const char* status;
    bool dialog;
    const char* negative;
    int quitsAfterNegative;
  };
  for (const Case& c : {Case{"upgrade_must", true, "Quit", 1}, Case{"upgrade", true, "Later", 0},
                        Case{"nomal", false, "", 0}, Case{"something new", false, "", 0}}) {
    SCOPED_TRACE(c.status);
    quits = 0;
    device.opened.clear();
    worker->Answer("zeapp.version", std::string(R"({"ret":1,"data":{"verStatus":")") + c.status + "\"}}");
    const int before = SentCount("zeapp.version");
    OpenDashboard();
    Run(1.0);
    EXPECT_EQ(SentCount("zeapp.version"), before + 1);
    EXPECT_EQ(LastActingPlayer("zeapp.version"), kAkira);
    ASSERT_EQ(Dialog::Instance()->IsShowing(), c.dialog);
    if (!c.dialog) continue;
    EXPECT_EQ(DialogText("message"), "A new version is available.\nPlease update the app.");
    EXPECT_EQ(DialogText("positiveText"), "Update");
    EXPECT_EQ(DialogText("negativeText"), c.negative);
    EXPECT_FALSE(std::get<bool>(Dialog::Instance()->View().Get("closeOnBackground")));
    Dialog::Instance()->View().Invoke("positive");
    EXPECT_THAT(device.opened, ElementsAre(settings.androidStorePage));
    Run(1.0);
    // Asked again on the next visit; the negative button quits only when the upgrade is a must.
    OpenDashboard();
    Run(1.0);
    ASSERT_TRUE(Dialog::Instance()->IsShowing());
    Dialog::Instance()->View().Invoke("negative");
    EXPECT_EQ(quits, c.quitsAfterNegative);
    // Lets the dialog go before the next case; after upgrade comes nomal, which expects none
    // showing.
    Run(1.0);
  }
}

TEST_F(DashboardSceneTest, WithoutItsOwnCodeTheCheckSendsTheInstalledVersion) {
  hooks.serverVersionCode = nullptr;
  OpenDashboard();
  Run(1.0);
  const auto& sent = worker->SentInstructions();
  // Searched from the end, because this visit's check is the latest one and others of the same
  // name may precede it.
  auto check = std::find_if(sent.rbegin(), sent.rend(), [](const auto& s) { return s.Name() == "zeapp.version"; });
  ASSERT_NE(check, sent.rend());
  EXPECT_EQ(check->envelope->params, (nlohmann::ordered_json{{"version", 1000}}));  // the test phone runs 1.0.0
}

// Two ways to get no verdict: the server refuses with ret 0, or the version code hook throws. In
// the second case the exception comes before the request is sent, so the count stays where it was,
// and the visit still ends up on the dashboard.
TEST_F(DashboardSceneTest, ARefusedOrMissingVersionCheckOpensTheDashboardWithoutADialog) {
  worker->Answer("zeapp.version", R"({"ret":0,"data":{"msg":"no"}})");
  OpenDashboard();
  Run(1.0);
  EXPECT_FALSE(Dialog::Instance()->IsShowing());

  hooks.serverVersionCode = [] () -> int { throw InvalidAppVersionException("App version is invalid format. 1.2"); };
  const int before = SentCount("zeapp.version");
  OpenDashboard();
  Run(1.0);
  EXPECT_EQ(SentCount("zeapp.version"), before);
  EXPECT_FALSE(Dialog::Instance()->IsShowing());
  EXPECT_EQ(rt.ActiveScene(), "DashBoardScene");
}

// In a beacon the first value is its kind, 1 for a shop and 2 for a board, and the second its id.
// A shop is looked up unless the id is empty or equals the beacon already checked in with. Checked
// in through 1100102, seeing 1000101 asks the server and checks in again without a check-out call
// in between.
TEST_F(DashboardSceneTest, AShopBeaconChecksInOnceAndDifferentShopsCheckInAgain) {
  struct Case {
    const char* name;
    bool checkedIn;
    std::string checkedInBeacon;
    std::string seen;
    bool asks;
  };
  const std::vector<Case> cases{
      {"nothing checked in", false, "", kBullseyeBeacon, true},
      {"the same shop again", true, kBullseyeBeacon, kBullseyeBeacon, false},
      {"another shop while checked in", true, "1100102", kBullseyeBeacon, true},
      {"an empty id with nothing checked in", false, "", "", false},
  };
  OpenDashboard();
  Run(1.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls = {};
    calls.checkedInShop = c.checkedIn;
    calls.shopBeacon = c.checkedInBeacon;
    const int before = SentCount("beacon.shop");
    beaconAdded.OnNext({1, c.seen});
    Run(1.0);
    EXPECT_EQ(SentCount("beacon.shop"), before + (c.asks ? 1 : 0));
    if (c.asks) {
      EXPECT_EQ(worker->SentInstructions().back().envelope->params,
                (nlohmann::ordered_json{{"torvId", "TVDEMO001"}, {"beaconId", c.seen}}));
      EXPECT_THAT(calls.calls, ElementsAre("checkInShop 7 Bullseye Bar " + c.seen));
    } else {
      EXPECT_THAT(calls.calls, IsEmpty());
    }
    // The coupon request follows the toast, so it too falls within this case and not the next.
    Run(4.0);  // the toast goes
  }
}

// One check-in sets off a sequence in time: the toast and the count come with the reply, the
// coupon request only after the toast has left, here between 1 and 4 seconds after the beacon.
TEST_F(DashboardSceneTest, AShopCheckInShowsTheToastCountsTheFirstCheckInAndRecommendsTheLatestUsableCoupon) {
  using namespace std::chrono;
  const auto day = [](int d) { return system_clock::time_point(hours(24 * d)); };
  // The values of an entry are id, uses left and expiry, the last counted in days from the clock's
  // epoch.
  calls.coupons = {{1, 1, day(10)}, {2, 0, day(40)}, {3, 2, day(30)}, {4, 5, day(30)}};
  OpenDashboard();
  Run(1.0);
  beaconAdded.OnNext({1, kBullseyeBeacon});
  Run(1.0);
  auto* toast = rt.FindObjectOfType<ShopCheckInDialog>();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(std::get<std::string>(toast->View().Get("message")).find("Bullseye Bar") != std::string::npos);
  EXPECT_EQ(user->LogInShopCount.Value(), 1);
  EXPECT_THAT(calls.couponShops, IsEmpty()) << "recommended before the toast left";
  Run(3.0);
  EXPECT_THAT(calls.couponShops, ElementsAre(7));
  // 2 has no uses left; 3 and 4 expire last, 3 is listed first.
  EXPECT_EQ(calls.calls.back(), "recommend 3");
  Frame();
  EXPECT_EQ(std::get<std::string>(Scene().View().Get("shopName")), "Bullseye Bar");

  // A later check-in leaves a count above zero as it is.
  user->LogInShopCount.OnNext(4);
  calls.checkedInShop = false;
  beaconAdded.OnNext({1, "1100102"});
  Run(4.0);
  EXPECT_EQ(user->LogInShopCount.Value(), 4);
}

// Walking out and in again the same day does not bring the same recommendation back; a
// better coupon since is recommended.
TEST_F(DashboardSceneTest, ACouponIsRecommendedOnceADayHoweverOftenThePlayerWalksIn) {
  using namespace std::chrono;
  const auto day = [](int d) { return system_clock::time_point(hours(24 * d)); };
  calls.coupons = {{3, 2, day(30)}};
  OpenDashboard();
  Run(1.0);
  auto recommendations = [&] {
    return std::count_if(calls.calls.begin(), calls.calls.end(), [](const std::string& s) { return s.rfind("recommend", 0) == 0; });
  };
  for (int visit = 0; visit < 3; ++visit) {
    // Without this the same beacon would count as already checked in, and no coupons would be
    // fetched.
    calls.checkedInShop = false;
    beaconAdded.OnNext({1, kBullseyeBeacon});
    Run(4.0);
  }
  // The coupons are fetched on each of the three visits; it is the showing that is held back.
  EXPECT_EQ(calls.couponShops.size(), 3u);
  EXPECT_EQ(recommendations(), 1);

  calls.coupons.push_back({5, 1, day(60)});  // a new coupon that now comes first
  calls.checkedInShop = false;
  beaconAdded.OnNext({1, kBullseyeBeacon});
  Run(4.0);
  EXPECT_EQ(recommendations(), 2);
  EXPECT_EQ(calls.calls.back(), "recommend 5");
}

// The call both answers and records: true the first time for a player, coupon and day, false when
// asked again. The time is passed in, so the outcome does not depend on the day the test runs.
TEST_F(DashboardSceneTest, TheRecommendationsShownAreKeptPerPlayerCouponAndLocalDay) {
  using namespace std::chrono;
  const auto noon = system_clock::from_time_t(1772841900);  // some day
  EXPECT_TRUE(TakeFirstRecommendationOfTheDay(300001, 3, noon));
  EXPECT_FALSE(TakeFirstRecommendationOfTheDay(300001, 3, noon + minutes(5)));
  EXPECT_TRUE(TakeFirstRecommendationOfTheDay(300002, 3, noon));  // another player
  EXPECT_TRUE(TakeFirstRecommendationOfTheDay(300001, 4, noon));  // another coupon
  EXPECT_TRUE(TakeFirstRecommendationOfTheDay(300001, 3, noon + hours(24)));  // the next day
  // Only that day's entries are kept.
  const auto kept = prefs.GetStringArray(kRecommendedCouponsKey);
  // The first day left three entries, 300001/3, 300002/3 and 300001/4; taking one for the next day
  // dropped them, and just the new one remains.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].rfind("300001/3/", 0), 0u);
}

// The pick is an index into the list, not a coupon id: in the third case coupon 3 is at index 2. A
// negative number of uses counts as none, and with nothing usable the result is nullopt.
TEST_F(DashboardSceneTest, PicksTheCouponToRecommend) {
  using namespace std::chrono;
  const auto day = [](int d) { return system_clock::time_point(hours(24 * d)); };
  struct Case {
    const char* name;
    std::vector<RecommendableCoupon> coupons;
    std::optional<std::size_t> pick;
  };
  const std::vector<Case> cases{
      {"none", {}, std::nullopt},
      {"all used up", {{1, 0, day(5)}, {2, -1, day(9)}}, std::nullopt},
      {"the latest expiry with uses left", {{1, 3, day(5)}, {2, 0, day(9)}, {3, 1, day(7)}}, 2},
      {"equal dates: the first", {{1, 1, day(7)}, {2, 1, day(7)}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PickRecommendedCoupon(c.coupons), c.pick) << c.name;
}

TEST_F(DashboardSceneTest, NoCouponWithUsesLeftRecommendsNothingAndSaysSo) {
  calls.coupons = {{1, 0, {}}, {2, 0, {}}};
  OpenDashboard();
  Run(1.0);
  beaconAdded.OnNext({1, kBullseyeBeacon});
  Run(4.0);
  EXPECT_THAT(calls.couponShops, ElementsAre(7));
  EXPECT_EQ(log.Count(LogLevel::Info, "Latest Coupon has not find."), 1);
  EXPECT_EQ(std::count_if(calls.calls.begin(), calls.calls.end(), [](const std::string& s) { return s.rfind("recommend", 0) == 0; }), 0);
}

TEST_F(DashboardSceneTest, BoardBeaconsCheckInByNumberOnce) {
  OpenDashboard();
  Run(1.0);
  // Board ids must be whole numbers that fit an int: the empty text, ids with letters in them and
  // 99999999999, which is beyond 2147483647, are dropped without a request.
  for (const char* junk : {"", "21002x1", "abc", "99999999999"}) beaconAdded.OnNext({2, junk});
  Run(1.0);
  EXPECT_EQ(SentCount("torvboard.beacon.main"), 0);

  beaconAdded.OnNext({2, "2100201"});
  Run(1.0);
  EXPECT_EQ(SentCount("torvboard.beacon.main"), 1);
  EXPECT_EQ(worker->SentInstructions().back().envelope->params, (nlohmann::ordered_json{{"beaconId", 2100201}}));
  EXPECT_THAT(calls.calls, ElementsAre("checkInTorvBoard 2100201 Home Board 2100201"));
  beaconAdded.OnNext({2, "2100201"});
  Run(1.0);
  EXPECT_EQ(SentCount("torvboard.beacon.main"), 1);
}

// The shop name comes last in English and first in Japanese, so the message cannot be built by
// appending the name to a fixed text. It asks for no decision: there is no positive button, and a
// tap on the background closes it.
TEST_F(DashboardSceneTest, LostBeaconsCheckOutWithTheShopsMessageInTheLanguagesOrder) {
  struct Case {
    const char* language;
    std::string message;
  };
  for (const Case& c : {Case{"English", "Checked out of Bullseye Bar"}, Case{"Japanese", "Bullseye Barからチェックアウトしました"}}) {
    SCOPED_TRACE(c.language);
    UiLanguage().SetLanguage(c.language);
    calls = {};
    calls.checkedInShop = true;
    calls.shopName = "Bullseye Bar";
    calls.shopId = 7;
    OpenDashboard();
    Run(1.0);
    beaconRemoved.OnNext({1, kBullseyeBeacon});
    Run(1.0);
    EXPECT_EQ(DialogText("message"), c.message);
    EXPECT_FALSE(std::get<bool>(Dialog::Instance()->View().Get("positiveVisible")));
    EXPECT_TRUE(std::get<bool>(Dialog::Instance()->View().Get("closeOnBackground")));
    EXPECT_THAT(calls.calls, ElementsAre("checkOutFromShopIfCheckedIn"));
    Dialog::Instance()->View().Invoke("background");
    Run(1.0);
  }
  // The handlers run inside OnNext, so the calls can be checked without a frame. The lost board
  // beacon passes its id as text, kind 5 adds nothing, and clearing the list checks out of the
  // shop first and the boards second.
  calls = {};
  beaconRemoved.OnNext({2, "2100201"});
  beaconRemoved.OnNext({5, "3000001"});  // of no kind: nothing to check out of
  beaconsCleared.OnNext({});
  EXPECT_THAT(calls.calls, ElementsAre("checkOutFromTorvBoard 2100201", "checkOutFromShopIfCheckedIn", "checkOutAllTorvBoard"));
}

// The same error surfaces in two ways. Called directly, CheckInToShopOrTorvBoard throws; when the
// beacon arrives through the stream, the error is logged once instead, and the shop beacon after
// it is still looked up.
TEST_F(DashboardSceneTest, ABeaconOfNoKindIsAnErrorThatDoesNotStopTheBeaconList) {
  OpenDashboard();
  Run(1.0);
  try {
    Scene().CheckInToShopOrTorvBoard({3, "3000001"});
    ADD_FAILURE() << "no error";
  } catch (const InvalidArgumentException& e) {
    EXPECT_STREQ(e.what(), "beacon type undefined.");
  }
  beaconAdded.OnNext({0, "3000001"});
  beaconAdded.OnNext({1, kBullseyeBeacon});
  Run(1.0);
  EXPECT_EQ(log.Count(LogLevel::Error, "beacon type undefined."), 1);
  EXPECT_EQ(SentCount("beacon.shop"), 1);
}

TEST_F(DashboardSceneTest, BeaconsAreNoLongerFollowedAfterSignOutOrOnceTheDashboardIsGone) {
  OpenDashboard();
  Run(1.0);
  loggedOut.OnNext({});
  beaconAdded.OnNext({1, kBullseyeBeacon});
  Run(1.0);
  EXPECT_EQ(SentCount("beacon.shop"), 0);

  // A new visit follows beacons again, so what stops them this time is leaving the scene.
  OpenDashboard();
  Run(1.0);
  rt.LoadScene("EntranceScene");
  Run(1.0);
  beaconAdded.OnNext({1, kBullseyeBeacon});
  beaconsCleared.OnNext({});
  Run(1.0);
  EXPECT_EQ(SentCount("beacon.shop"), 0);
  EXPECT_THAT(calls.calls, IsEmpty());
}

TEST_F(DashboardSceneTest, ARefusedShopLookUpChecksOutWhileTheDashboardIsOpen) {
  OpenDashboard();
  Run(1.0);
  APICaller::Instance()->OnFailBeaconShopRequest.Raise();
  EXPECT_THAT(calls.calls, ElementsAre("checkOutFromShopIfCheckedIn"));
  rt.LoadScene("EntranceScene");
  Run(1.0);
  // Raised again with the scene gone: the list still has the one entry from before, so the
  // dashboard no longer listens.
  APICaller::Instance()->OnFailBeaconShopRequest.Raise();
  EXPECT_THAT(calls.calls, ElementsAre("checkOutFromShopIfCheckedIn"));
}

// The notice and the indicator do not depend on who wrote. The unread count needs a Friend object,
// so an unknown sender, 300099, gets a logged warning in its place.
TEST_F(DashboardSceneTest, AChatMessageShowsTheNoticeAndTheIndicatorAndCountsForAFriendOnly) {
  auto yui = std::make_shared<Friend>(300001);
  user->CurrentPlayer()->AddFriend(yui, true);
  OpenDashboard();
  Run(1.0);
  EXPECT_FALSE(Scene().MessagePushVisible());
  worker->Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":300001,"content":"Nice 180!","type":1}})");
  Run(0.2);
  EXPECT_THAT(calls.calls, ElementsAre("notice 300001 Nice 180!", "unread 300001"));
  EXPECT_TRUE(Scene().MessagePushVisible());

  calls = {};
  worker->Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":300099,"content":"Who am I?","type":1}})");
  Run(0.2);
  EXPECT_THAT(calls.calls, ElementsAre("notice 300099 Who am I?"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "friend not found."), 1);

  // The indicator lasts the visit.
  Run(10.0);
  EXPECT_TRUE(Scene().MessagePushVisible());
  OpenDashboard();
  EXPECT_FALSE(Scene().MessagePushVisible());
}

// The QR check-in writes the flag as a boolean; the dashboard must read what was written (a
// stored 1 from an older file, above, opens it too).
TEST_F(DashboardSceneTest, TheFlagTheQrShopCheckInWritesOpensTheEntryPanel) {
  // The process id keeps test processes running side by side from sharing the file, and the remove
  // clears a leftover from an earlier process with the same id.
  const auto path = std::filesystem::temp_directory_path() / ("torv-backqr-" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(path);
  {
    platform::JsonFilePreferences written(path.string());
    platform::Platform::Install(&written, nullptr, nullptr);
    worker->Answer("beacon.shop", R"({"ret":1,"data":{"shopId":501,"shopIcon":"","shopName":"Bullseye Bar Shibuya"}})");
    bool done = false;
    CheckInService::Instance().ShopCheckInByQRCode("TVSHOP-BULLSEYE", [&] { done = true; });
    Run(1.0);
    ASSERT_TRUE(done);
    EXPECT_EQ(CheckInService::Instance().CheckingShopName(), "Bullseye Bar Shibuya");
  }
  // Read back from the file, as the store holds it.
  platform::JsonFilePreferences stored(path.string());
  // Comes before any further frame, because the store installed until now went out of scope with
  // the block above.
  platform::Platform::Install(&stored, nullptr, nullptr);
  OpenDashboard();
  Run(0.2);
  EXPECT_TRUE(Scene().EntryOpen());
  EXPECT_FALSE(stored.HasKey("BackQR"));
  // stored is a local, so the fixture's own preferences go back in before it is destroyed and
  // TearDown runs.
  platform::Platform::Install(&prefs, nullptr, nullptr);
  std::filesystem::remove(path);
}

// The two checks bracket the delay: still closed after 0.05 s, open after 0.15 s. The flag is
// removed when it is used, which makes the opening happen once.
TEST_F(DashboardSceneTest, AfterAQrShopCheckInTheEntryPanelOpensATenthOfASecondAfterTheStartOnce) {
  prefs.SetInt("BackQR", 1);
  OpenDashboard();
  EXPECT_FALSE(Scene().EntryOpen());
  Run(0.05);
  EXPECT_FALSE(Scene().EntryOpen());
  Run(0.1);
  EXPECT_TRUE(Scene().EntryOpen());
  EXPECT_FALSE(prefs.HasKey("BackQR"));

  // Once: on the Home tab, the next visit stays there.
  ASSERT_TRUE(rt.FindObjectOfType<FooterView>()->View().Invoke("select", {0.0}));
  // Home is selected above because a remembered entry tab would open the panel by itself and hide
  // whether the flag was spent.
  OpenDashboard();
  Run(1.0);
  EXPECT_FALSE(Scene().EntryOpen());
  Scene().View().Invoke("toggleEntry");
  EXPECT_TRUE(Scene().EntryOpen());
}

// Back on the dashboard (from the messages, say) the footer's remembered tab is open: the tab
// that is lit and the screen shown agree, header title included.
TEST_F(DashboardSceneTest, TheRememberedTabOpensItsScreen) {
  struct Case {
    const char* tab;
    double activeMenu;
    const char* title;
  };
  user->LogInShopCount.OnNext(1);  // the coupon tab is there
  for (const Case& c : {Case{"Dashboard", 0, DashboardView::kTitle}, Case{"PlayData", 1, PlayDataView::kTitle},
                        Case{"MachineEntry", 2, "ENTRY"}, Case{"Coupon", 4, CouponMenuView::kTitle}}) {
    SCOPED_TRACE(c.tab);
    OpenDashboard();
    Run(0.5);
    ASSERT_NE(rt.FindObjectOfType<FooterView>(), nullptr);
    ASSERT_TRUE(rt.FindObjectOfType<FooterView>()->View().Invoke("select", {c.activeMenu}));
    Run(0.5);
    // Away and back: the scene is made anew.
    OpenDashboard();
    Run(0.5);
    EXPECT_EQ(prefs.GetString(::Conster::GameSettings::KEY_SELECTED_MENU), c.tab);
    auto* footer = rt.FindObjectOfType<FooterView>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(std::get<double>(footer->View().Get("activeMenu")), c.activeMenu);
    auto* playData = rt.FindObjectOfType<PlayDataView>();
    // The play data view may be absent on other tabs, hence the null check. The entry and coupon
    // views are expected in each case and show whether they are open through IsPublished and a
    // non-empty level.
    EXPECT_EQ(playData != nullptr && playData->View().IsPublished(), c.activeMenu == 1);
    auto* entry = rt.FindObjectOfType<MachineEntryView>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->View().IsPublished(), c.activeMenu == 2);
    auto* coupons = rt.FindObjectOfType<CouponMenuView>();
    ASSERT_NE(coupons, nullptr);
    EXPECT_EQ(std::get<std::string>(coupons->View().Get("level")) != "", c.activeMenu == 4);
    EXPECT_EQ(std::get<std::string>(Header::Instance()->View().Get("title")), c.title);
  }
}

}  // namespace
}  // namespace torv::ui::testing
