// The play-data screen under the manual clock, on the dashboard's scene with the scripted
// socket worker: the tab that opens it, the flick menu's moves, what each page draws from the
// demo player's bundle and when, and what is left when a page is left.

#include <gmock/gmock.h>

#include "unit/ui/screens/dashboard_fixture.h"
#include "model/playdata/totally_rating_rank.h"
#include "net/session/server_connection_service.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/screens/playdata/award_page.h"
#include "ui/screens/playdata/flick_menu.h"
#include "ui/screens/playdata/game_score_page.h"
#include "ui/screens/playdata/play_data_view.h"
#include "ui/screens/playdata/stats_page.h"

namespace torv::ui::testing {
namespace {

// Opens the screen through the footer's tab and then drives it by the actions of its view state,
// reading back the fields and lists the pages fill. Time moves only when a test calls Frame or
// Run, so a value read straight after an action is what the action set at once, and a value read
// after Run is where an animation or a server answer has brought it.
class PlayDataViewTest : public DashboardTest {
 protected:
  // Leaves the test on the first page with the demo player's numbers already fetched. Tests that
  // need a slow or silent server set the worker's answer and do these steps themselves, because
  // the fetch starts with the dashboard.
  void OpenPlayData() {
    OpenDashboard();
    Run(1.0);  // the first fetch of the dashboard, answered with the demo player's play data
    rt.FindObjectOfType<FooterView>()->Select(FooterMenu::PlayData);
    Frame();
    ASSERT_NE(View(), nullptr);
  }
  // Looked up afresh on each call, and null until the tab has been opened and a frame has run. The
  // helpers below dereference it unchecked, so they need the screen to be there.
  PlayDataView* View() { return rt.FindObjectOfType<PlayDataView>(); }
  ViewState& State() { return View()->View(); }
  std::string Text(const std::string& field) { return std::get<std::string>(State().Get(field)); }
  double Number(const std::string& field) { return std::get<double>(State().Get(field)); }
  // The result refers to the one shared copy in mPoints, which the next call overwrites. Use it
  // before asking for another chart, and call again after time has passed, since the copy does not
  // follow the field.
  const Series& Points(const std::string& field) {
    mPoints = std::get<Series>(State().Get(field));
    return mPoints;
  }
  std::string Cell(const char* list, int row, const char* column) {
    return std::get<std::string>(State().List(list)->Get(row, column));
  }
  // Expects Invoke to return true, which it also does for actions that change nothing, such as a
  // swipe at the edge. The effect itself has to be checked separately.
  void Act(const std::string& action, const Args& args = {}) { ASSERT_TRUE(State().Invoke(action, args)); }
  // A player nobody has played for, current from now on.
  void SwitchToEmptyPlayer() {
    // The player is added and made current before the switch is announced, so whoever reacts to
    // OnNext already finds him as the current player.
    auto fresh = std::make_shared<Player>(200009);
    fresh->Name = "Nao";
    user->AddPlayer(fresh);
    user->SetCurrentPlayerId(200009);
    user->onSwitchCurrentPlayer.OnNext(fresh);
  }

 private:
  Series mPoints;
};

TEST_F(PlayDataViewTest, TheTabShowsTheScreenInPlaceOfTheDashboardPanelAndBack) {
  OpenDashboard();
  auto& footer = *rt.FindObjectOfType<FooterView>();
  EXPECT_TRUE(std::get<bool>(footer.View().Get("playDataShown")));
  footer.Select(FooterMenu::PlayData);
  Frame();
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(State().IsPublished());
  EXPECT_FALSE(Panel().View().IsPublished());
  EXPECT_EQ(std::get<std::string>(Header::Instance()->View().Get("title")), "PLAY DATA");
  EXPECT_TRUE(std::get<bool>(Header::Instance()->View().Get("menuVisible")));
  // The scene itself goes on: its beacons and messages do not depend on the tab.
  EXPECT_TRUE(Scene().View().IsPublished());

  footer.Select(FooterMenu::Dashboard);
  Frame();
  EXPECT_FALSE(State().IsPublished());
  EXPECT_TRUE(Panel().View().IsPublished());
  EXPECT_EQ(std::get<std::string>(Header::Instance()->View().Get("title")), DashboardView::kTitle);
}

TEST_F(PlayDataViewTest, SwipesAndTitleTapsMoveOnePageAndTheEdgesStay) {
  OpenPlayData();
  struct Case {
    const char* name;
    double dx, dy;
    int from, to;
  };
  // The cases form a chain: each starts on the page where the one before ended, so their order
  // matters. The two drags of -0.3 differ only in steepness: a dy of 0.25 is 0.83 of dx and is
  // refused, 0.19 is 0.63 of it and counts.
  const std::vector<Case> cases{
      {"a swipe right on the first page does nothing", 0.5, 0, 0, 0},
      {"a swipe left goes to the next page", -0.5, 0, 0, 1},
      {"a short drag is no swipe", -0.15, 0, 1, 1},
      {"a steep drag is no sideways swipe", -0.3, 0.25, 1, 1},
      {"just sideways enough", -0.3, 0.19, 1, 2},
      {"a swipe right goes back", 0.4, -0.1, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(View()->Menu().CurrentIndex(), c.from);
    Act("swipe", {c.dx, c.dy});
    EXPECT_EQ(View()->Menu().CurrentIndex(), c.to);
    // Outlasts the half-second slide, so the strip has settled before it is compared and before
    // the next swipe.
    Run(0.6);
    EXPECT_DOUBLE_EQ(Number("strip"), c.to);
  }
  Act("selectPage", {6.0});
  Run(0.6);
  Act("swipe", {-0.5, 0.0});
  EXPECT_EQ(View()->Menu().CurrentIndex(), 6) << "past the last page";
  // There are seven pages, 0 to 6. An index outside them is ignored rather than clamped or
  // wrapped.
  Act("selectPage", {9.0});
  EXPECT_EQ(View()->Menu().CurrentIndex(), 6);
}

TEST_F(PlayDataViewTest, TheStripSlidesInHalfASecondAndTheCursorWithIt) {
  OpenPlayData();
  Act("selectPage", {3.0});
  EXPECT_DOUBLE_EQ(Number("pageIndex"), 3);  // the index moves as the slide starts
  // At 0.2 s of 0.5 s an out-expo curve has covered 1 - 2^-4 = 0.94 of the way, about 2.8 of the 3
  // pages, where a linear one would be at 1.2.
  Run(0.2);
  const double midway = Number("strip");
  EXPECT_GT(midway, 0.5);  // out-expo: most of the way early
  EXPECT_LT(midway, 3.0);
  EXPECT_DOUBLE_EQ(Number("cursor"), midway);
  Run(0.4);
  EXPECT_DOUBLE_EQ(Number("strip"), 3);
  EXPECT_DOUBLE_EQ(Number("cursor"), 3);
}

TEST_F(PlayDataViewTest, LeavingAndComingBackStartsOnTheFirstPageAgain) {
  OpenPlayData();
  Act("selectPage", {4.0});
  Run(0.6);
  auto& footer = *rt.FindObjectOfType<FooterView>();
  footer.Select(FooterMenu::Dashboard);
  Frame();
  footer.Select(FooterMenu::PlayData);
  Frame();
  EXPECT_EQ(View()->Menu().CurrentIndex(), PlayDataView::kStartIndex);
  // One frame has passed since the tab was selected, too little for a slide from page 4 to finish.
  EXPECT_DOUBLE_EQ(Number("strip"), PlayDataView::kStartIndex);  // a jump, not a slide
}

TEST_F(PlayDataViewTest, TheRatingPageFillsItsMeterWhenReachedAndEmptiesItWhenLeft) {
  OpenPlayData();
  EXPECT_EQ(Text("ratingScore80"), "12.65");
  EXPECT_EQ(Text("ratingScore100"), "11.23");
  EXPECT_EQ(Text("ratingRank"), "AA");
  Run(0.25);
  EXPECT_GT(Number("ratingFill"), 0.0);
  EXPECT_LT(Number("ratingFill"), 1.0);
  Run(0.3);
  EXPECT_DOUBLE_EQ(Number("ratingFill"), 1.0);
  // Rank AA at 12.65: 0.398 + (12.65 - 10) / 3.99 x 0.2.
  EXPECT_NEAR(Number("ratingMeter"), 0.398 + 2.65 / 3.99 * 0.2, 1e-4);
  Act("ratingOpenList");
  // Best rank first, each with the lowest score that earns it. 12.65 lies between AA's 12.00 and
  // S's 14.00, so AA alone is marked as current.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"SSS", "18.00"}, {"SS", "16.00"}, {"S", "14.00"}, {"AA", "12.00"}, {"A", "10.00"},
      {"BB", "8.00"},   {"B", "6.00"},   {"CC", "3.00"},  {"C", "0.00"}};
  const ItemList& bands = *State().List("ratingBands");
  ASSERT_EQ(bands.Size(), static_cast<int>(table.size()));
  for (int i = 0; i < bands.Size(); ++i) {
    EXPECT_EQ(std::get<std::string>(bands.Get(i, "rank")), table[i].first);
    EXPECT_EQ(std::get<std::string>(bands.Get(i, "from")), table[i].second) << table[i].first;
    EXPECT_EQ(std::get<bool>(bands.Get(i, "current")), table[i].first == "AA");
  }
  Act("ratingShow100");
  Run(0.6);
  EXPECT_DOUBLE_EQ(Number("ratingListSlide"), 1.0);
  EXPECT_TRUE(std::get<bool>(State().Get("ratingPanel100")));
  Act("selectPage", {1.0});
  // Leaving empties the meter at once, with no frame in between; the open list is checked only
  // after its slide has had time to end.
  EXPECT_DOUBLE_EQ(Number("ratingFill"), 0.0);
  Run(0.6);
  EXPECT_DOUBLE_EQ(Number("ratingListSlide"), 0.0);
}

TEST_F(PlayDataViewTest, StatsChartsAnimateTheWindowWithTheOldestGameFirstAndShowZerosWhenLeft) {
  OpenPlayData();
  Act("selectPage", {1.0});
  const auto& history = user->CurrentPlayer()->PlayData->ZeroOne80PPRHistory();
  // Ten entries, games 1 to 10; the one at list index i starts after (10 - i) x 0.05 s.
  ASSERT_EQ(Points("zoChart80").size(), 10u);
  // Index 9 starts at 0.05 s and is under way by now, while index 0 waits until 0.5 s.
  Run(0.1);  // only the last entry (index 9, game 10) has started
  EXPECT_GT(Points("zoChart80")[9].y, 0.0);
  EXPECT_DOUBLE_EQ(Points("zoChart80")[0].y, 0.0);
  Run(0.9);
  // x is the game number counted from 1 and the history is indexed from 0, so game 1 is compared
  // with history[0]. The cast brings y back to the float precision of the history.
  for (const auto& p : Points("zoChart80")) EXPECT_FLOAT_EQ(static_cast<float>(p.y), history[static_cast<std::size_t>(p.x) - 1]);
  EXPECT_DOUBLE_EQ(Number("zoChart80AxisLeft"), 10);
  EXPECT_DOUBLE_EQ(Number("zoChart80AxisRight"), 1);

  // Windows are ten games wide and counted from 0, so window 2 holds games 21 to 30. The axis runs
  // from the oldest game on the left, 30, to the newest on the right, 21.
  Act("zoSelectWindow", {2.0});
  EXPECT_DOUBLE_EQ(Number("zoChart100AxisLeft"), 30);
  EXPECT_DOUBLE_EQ(Number("zoChart100AxisRight"), 21);
  Frame();
  EXPECT_EQ(Points("zoChart100").front().x, 21);
  Run(0.1);
  // Left while still animating: the animations stop and every entry is 0 at once.
  Act("zoOpenList");
  Act("selectPage", {2.0});
  Frame();
  for (const auto& p : Points("zoChart80")) EXPECT_DOUBLE_EQ(p.y, 0.0);
  // The first drawing was complete within 1.0 s, so an animation still alive after the page was
  // left would have raised its entry above 0 by now.
  Run(1.0);
  for (const auto& p : Points("zoChart100")) EXPECT_DOUBLE_EQ(p.y, 0.0) << "an animation outlived the page";
  EXPECT_DOUBLE_EQ(Number("zoListSlide"), 0.0);
  // Coming back redraws the window whose toggle is on.
  Act("selectPage", {1.0});
  Run(1.0);
  EXPECT_DOUBLE_EQ(Points("zoChart80").front().x, 21);
  EXPECT_FLOAT_EQ(static_cast<float>(Points("zoChart80").front().y), history[20]);
}

TEST_F(PlayDataViewTest, StatsTextsOfTheDemoPlayerAndOfAPlayerWithoutGames) {
  OpenPlayData();
  Act("selectPage", {1.0});
  Run(1.0);
  EXPECT_EQ(Text("zoAvg80"), "61.48");
  EXPECT_EQ(Text("zoAvg100"), "55.24");
  // The combined order matters: this reads the field of page 2 while page 1 is still on screen,
  // and the same field holds 3.25 once page 2 is selected.
  EXPECT_EQ(Text("crAvg80"), "0.00") << "a page draws when it is reached, not before";
  EXPECT_EQ(Cell("zoRows", 0, "game"), "1");
  EXPECT_EQ(Cell("zoRows", 0, "v80"), "58.13");
  EXPECT_EQ(Cell("zoRows", 29, "game"), "30");
  EXPECT_THAT(Text("zoFormTrend"), ::testing::HasSubstr("PPR per 10 games"));
  EXPECT_THAT(Text("zoFormRange"), ::testing::StartsWith("Best 72.81"));
  Act("selectPage", {2.0});
  EXPECT_EQ(Text("crAvg80"), "3.25");
  EXPECT_EQ(Text("crAvg100"), "2.86");
  // Goes back first, because the switch is expected to redraw the page on screen and the checks
  // below read this page's texts.
  Act("selectPage", {1.0});

  // The switch redraws the page on screen at once.
  SwitchToEmptyPlayer();
  EXPECT_EQ(Text("zoAvg80"), "0.00");
  for (const char* w : {"zoWin80_1", "zoWin80_11", "zoWin80_21"}) EXPECT_EQ(Text(w), "0.00") << w;
  for (const char* w : {"zoWin100_1", "zoWin100_11", "zoWin100_21"}) EXPECT_EQ(Text(w), "(0.00)") << w;
  EXPECT_EQ(Cell("zoRows", 0, "v80"), "0.00");
  EXPECT_EQ(Text("zoFormTrend"), "No games yet");
  EXPECT_EQ(Text("zoFormSpread"), "");
}

TEST_F(PlayDataViewTest, AFetchedBundleRedrawsThePageOnScreen) {
  OpenPlayData();
  Act("selectPage", {1.0});
  Run(1.0);
  // Writing to the model alone draws nothing. The text stays at 61.48 through the Reset as well,
  // and changes only when IsDataChanged is set to true.
  user->CurrentPlayer()->PlayData->ZeroOne80PPR = 70.0;
  Observer().Reset();
  EXPECT_EQ(Text("zoAvg80"), "61.48") << "redrawn without news";
  Observer().IsDataChanged.SetValue(true);
  EXPECT_EQ(Text("zoAvg80"), "70.00");
}

TEST_F(PlayDataViewTest, AwardGroupsScaleToTheirLargestCountNeverBelow1000) {
  user->CurrentPlayer()->PlayData->Award.SetValue(AwardType::HighTon, 1500);
  user->CurrentPlayer()->PlayData->Award.SetValue(AwardType::DBull, 20);
  // The server never answers: the counts are the ones set here.
  worker->Answer("playerdata.all", test::FakeSocketWorker::Reply{"playerdata.all.back", "", 1e9});
  OpenDashboard();
  rt.FindObjectOfType<FooterView>()->Select(FooterMenu::PlayData);
  Frame();
  Act("selectPage", {5.0});
  Run(0.6);
  // A group's axis is the larger of its highest count and 1000: 1500 gives 1500, while 20 gives
  // 1000. The first argument of BarValue picks the group, false for the awards and true for the
  // hit awards.
  EXPECT_DOUBLE_EQ(Number("awardAxis"), 1500);
  EXPECT_DOUBLE_EQ(Number("hitAwardAxis"), 1000);
  EXPECT_FLOAT_EQ(View()->Awards().BarValue(false, 5), 1500.f);  // high ton, 6th of the group
  EXPECT_FLOAT_EQ(View()->Awards().BarValue(true, 0), 20.f);
  // A toggle zeroes every bar and grows its own group again.
  Act("hitAwardToggle", {true});
  EXPECT_FLOAT_EQ(View()->Awards().BarValue(false, 5), 0.f);
  Run(0.4);
  EXPECT_FLOAT_EQ(View()->Awards().BarValue(true, 0), 20.f);
  EXPECT_FLOAT_EQ(View()->Awards().BarValue(false, 5), 0.f);
  EXPECT_TRUE(std::get<bool>(State().Get("hitAwardShown")));
  Act("selectPage", {4.0});
  Frame();
  EXPECT_DOUBLE_EQ(Points("hitAwardBars")[0].y, 0.0);
}

TEST_F(PlayDataViewTest, AHistoryShowsTheCacheAtOnceAndKeepsItWhenTheServerFails) {
  OpenPlayData();
  Act("selectPage", {6.0});
  Run(0.6);
  EXPECT_EQ(Cell("games", 0, "name"), "COUNT UP");
  EXPECT_EQ(Cell("games", 0, "best"), "835.00");
  EXPECT_EQ(Cell("games", 0, "average"), "742.43");
  user->CurrentPlayer()->PlayData->SetScore(GameKind::Spider, 487, 418.2f, {400.f, 380.f});
  // An answer with ret 0 and no data stands for the failed request. The scores set above are
  // therefore the only source for the rows, both before and after it arrives.
  worker->Answer("playerdata.score.history", R"({"ret":0,"data":null})");
  Act("gameOpenHistory", {std::string("SPIDER")});
  EXPECT_EQ(Text("historyTitle"), "SPIDER");
  EXPECT_EQ(Cell("historyRows", 0, "score"), "400") << "the cached history, before any answer";
  Run(2.0);
  EXPECT_EQ(SentCount("playerdata.score.history"), 1);
  EXPECT_EQ(Cell("historyRows", 0, "score"), "400");
  EXPECT_EQ(Cell("historyRows", 1, "score"), "380");
  EXPECT_DOUBLE_EQ(Number("historySlide"), 1.0);
  // A name that is no game: nothing opens and nothing ends.
  Act("gameCloseHistory");
  Run(0.6);
  // Game names are matched with their case, so the lower-case form of the name that opened above
  // finds no game.
  Act("gameOpenHistory", {std::string("spider")});
  Run(0.6);
  EXPECT_DOUBLE_EQ(Number("historySlide"), 0.0);
}

TEST_F(PlayDataViewTest, TheSavedNumbersAreMarkedUntilTheServersComeAndAgainWhenTheConnectionGivesUp) {
  // The server is slow: the pages show the snapshot and say so.
  worker->Answer("playerdata.all", test::FakeSocketWorker::Reply{"playerdata.all.back", test::ReplyText("playerdata_all"), 3.0});
  OpenDashboard();
  rt.FindObjectOfType<FooterView>()->Select(FooterMenu::PlayData);
  Frame();
  EXPECT_FALSE(View()->Fresh());
  EXPECT_EQ(std::get<std::string>(State().Get("savedNote")), "Showing your last saved numbers");
  // Passes the 3 s delay of the answer, after which the screen counts as fresh.
  Run(4.0);
  EXPECT_TRUE(View()->Fresh());
  EXPECT_EQ(Text("ratingScore80"), "12.65");

  ServerConnectionService::Instance().OnConnectedFailed.OnNext(rx::Unit{});
  EXPECT_FALSE(View()->Fresh());
  EXPECT_EQ(Text("ratingScore80"), "12.65") << "the numbers stay when the connection goes";
  EXPECT_THAT(Text("savedNote"), ::testing::StartsWith("Offline · showing your numbers from "));

  // Another player's numbers are not fresh until his fetch is back.
  Observer().IsDataChanged.SetValue(true);
  SwitchToEmptyPlayer();
  EXPECT_FALSE(View()->Fresh());
}

TEST_F(PlayDataViewTest, ABrokenConnectionMarksThePagesUntilTheNumbersComeAgain) {
  OpenPlayData();
  ASSERT_TRUE(View()->Fresh());
  // Set before the connection is broken, so that the attempts to reconnect fail too and the screen
  // stays offline.
  workers->OnEachAttempt([](test::FakeSocketWorker& w) { w.Fail("connect.fail"); });
  worker->Fail("distconnection", "EOF");
  Run(0.1);
  EXPECT_FALSE(View()->Fresh());
  EXPECT_THAT(Text("savedNote"), ::testing::StartsWith("Offline · "));
  EXPECT_EQ(Text("ratingScore80"), "12.65");

  // From here on a new attempt succeeds. The answers are put in place before Accept, so they are
  // ready when the app starts asking.
  workers->OnEachAttempt([](test::FakeSocketWorker& w) {
    w.Answer("zeapp.version", R"({"ret":1,"data":{"verStatus":"nomal"}})");
    w.Answer("playerdata.all", test::ReplyText("playerdata_all"));
    w.Accept();
  });
  // Has to cover the wait until the next attempt as well as the fetch that follows it.
  Run(16.0);
  EXPECT_TRUE(View()->Fresh());
  EXPECT_EQ(Text("ratingScore80"), "12.65");
}

TEST_F(PlayDataViewTest, AHelpViewTakesTheHeaderAndItsBackGivesItBack) {
  OpenPlayData();
  Act("selectPage", {3.0});
  Run(0.6);
  Act("zoaOpenHelp");
  Frame();
  EXPECT_EQ(std::get<std::string>(Header::Instance()->View().Get("title")), "HELP");
  EXPECT_TRUE(std::get<bool>(Header::Instance()->View().Get("backVisible")));
  Act("swipe", {-0.5, 0.0});
  EXPECT_EQ(View()->Menu().CurrentIndex(), 3) << "the help view takes the swipe";
  // The header's back button is lent to the help view: pressing it closes the help and restores
  // the title and the menu button, and the screen stays open.
  ASSERT_TRUE(Header::Instance()->View().Invoke("back"));
  Frame();
  EXPECT_FALSE(std::get<bool>(State().Get("zoaHelpOpen")));
  EXPECT_EQ(std::get<std::string>(Header::Instance()->View().Get("title")), "PLAY DATA");
  EXPECT_TRUE(std::get<bool>(Header::Instance()->View().Get("menuVisible")));
}

}  // namespace
}  // namespace torv::ui::testing
