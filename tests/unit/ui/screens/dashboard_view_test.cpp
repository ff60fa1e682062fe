// The dashboard's statistics panel under the manual clock, against the scripted socket worker:
// what it shows of the current player's bundle, and when it fetches newer play data.

#include <gmock/gmock.h>

#include "dashboard_fixture.h"
#include "api/push_streams.h"
#include "model/local_clock.h"
#include "model/playdata/totally_rating_rank.h"

namespace torv::ui::testing {
namespace {

using test::FakeSocketWorker;

// The demo player's numbers as the devserver holds them (tests/fixtures/replies/playerdata_all.json).
const std::map<std::string, std::string> kDemoNumbers{
    {"playerName", "Akira"},  {"rankText", "AA"},        {"rankValue", "12.65"}, {"toNextRank", "+1.35"},
    {"ppr", "61.48"},         {"mpr", "3.25"},           {"countUp", "835.00"},  {"crCountUp", "667.00"},
    {"halfIt", "529.00"},     {"bullCount", "1114"},     {"dBullCount", "429"},  {"onlinePlays", "234"},
    {"friendCount", "0"},
};

class DashboardViewTest : public DashboardTest {
 protected:
  // The first visit fetches at once (nothing has lowered the server's flag yet); this answers it.
  void OpenAndSettle() {
    OpenDashboard();
    Run(1.0);
    ASSERT_EQ(SentCount("playerdata.all"), 1);
  }
  void ExpectDemoNumbers() {
    for (const auto& [field, text] : kDemoNumbers) EXPECT_EQ(Shown(field.c_str()), text) << field;
  }
};

TEST_F(DashboardViewTest, ShowsTheBundleItHoldsAtOnceInTheDashboardsForms) {
  struct Case {
    const char* name;
    std::function<void(Player&)> fill;
    std::map<std::string, std::string> shown;
  };
  const std::vector<Case> cases{
      {"a player nobody has played for: the lowest rank",
       [](Player&) {},
       {{"rankText", "C"}, {"rankValue", "0.00"}, {"toNextRank", "+0.00"}, {"ppr", "0.00"}, {"countUp", "0.00"},
        {"bullCount", "0"}, {"onlinePlays", "0"}, {"friendCount", "0"}, {"playerName", "Akira"}}},
      {"cached numbers, rounded to the shown digit",
       [](Player& p) {
         p.PlayData->RatingRank.SetValue(TotallyRatingRank(15.996f, 14.0f, "SS"));
         p.PlayData->NextRank = 1.004f;
         p.PlayData->ZeroOne80PPR = 99.999;
         p.PlayData->CR80MPR = 5.125;
         p.PlayData->CountUpMax = 1200;
         p.PlayData->CRCountUpMax = 0.5f;
         p.PlayData->HalfItMax = 333.33f;
         p.PlayData->TotalHitBullCount = 123456;
         p.PlayData->TotalHitDBullCount = 7;
         p.totalOnlineGamePlayCount = 42;
         p.TotalFriendCount = 3;
       },
       {{"rankText", "SS"}, {"rankValue", "16.00"}, {"toNextRank", "+1.00"}, {"ppr", "100.00"}, {"mpr", "5.13"},
        {"countUp", "1200.00"}, {"crCountUp", "0.50"}, {"halfIt", "333.33"}, {"bullCount", "123456"},
        {"dBullCount", "7"}, {"onlinePlays", "42"}, {"friendCount", "3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.fill(*user->CurrentPlayer());
    // The server's flag lowered: the panel shows what it holds and does not fetch.
    worker->Answer("playerdata.all", FakeSocketWorker::Reply{"playerdata.all.back", "", 1e9});
    OpenDashboard();
    Observer().Reset();
    for (const auto& [field, text] : c.shown) EXPECT_EQ(Shown(field.c_str()), text) << field;
    const RankGradation gradation = RankExtension::RankColor(user->CurrentPlayer()->PlayData->RatingRank.Value().Rank);
    EXPECT_EQ(std::get<Color>(Panel().View().Get("rankStart")), gradation.Start);
    EXPECT_EQ(std::get<Color>(Panel().View().Get("rankEnd")), gradation.End);
  }
}

// A start with a stored sign-in shows the saved numbers in the panel's very first frame, not
// a frame of zeros before them.
TEST_F(DashboardViewTest, TheFirstDrawnFrameAlreadyHoldsTheSavedNumbers) {
  user->CurrentPlayer()->PlayData->RatingRank.SetValue(TotallyRatingRank(12.65f, 11.0f, "AA"));
  user->CurrentPlayer()->PlayData->ZeroOne80PPR = 61.48;
  DashboardHooks::Install(&hooks);
  rt.LoadScene("DashBoardScene");
  Frame();  // loaded and enabled at the end of this frame: the shell draws it next
  ASSERT_NE(rt.FindObjectOfType<DashboardView>(), nullptr);
  EXPECT_EQ(Shown("rankValue"), "12.65");
  EXPECT_EQ(Shown("rankText"), "AA");
  EXPECT_EQ(Shown("ppr"), "61.48");
  EXPECT_EQ(Shown("playerName"), "Akira");
}

TEST_F(DashboardViewTest, TheFirstVisitFetchesAndShowsTheServersNumbers) {
  OpenAndSettle();
  EXPECT_EQ(LastActingPlayer("playerdata.all"), kAkira);
  ExpectDemoNumbers();
  // The fetch lowered the server's flag; the applied reply raised the stale flag again.
  EXPECT_FALSE(Observer().NeedRequest.Value());
  EXPECT_TRUE(Observer().IsDataChanged.Value());
}

// A phone in Tokyo: the mark tells the time the numbers were fetched in the phone's own time.
class DashboardOfflineTest : public DashboardViewTest {
 protected:
  DashboardOfflineTest() { domain::LocalClock::SetUtcOffset(std::chrono::hours(9)); }
  ~DashboardOfflineTest() override { domain::LocalClock::UseSystem(); }
  static void SetPhoneTime(int day, int hour, int minute) {
    domain::LocalClock::Set(*domain::LocalClock::FromLocal({2026, 12, day, hour, minute, 0}));
  }
  bool Offline() { return std::get<bool>(Panel().View().Get("offline")); }
  // Every later connection attempt fails at once, or is accepted and answers as the server.
  void AttemptsFail() {
    workers->OnEachAttempt([](FakeSocketWorker& w) { w.Fail("connect.fail"); });
  }
  void AttemptsSucceed() {
    workers->OnEachAttempt([](FakeSocketWorker& w) {
      w.Answer("zeapp.version", R"({"ret":1,"data":{"verStatus":"nomal"}})");
      w.Answer("playerdata.all", test::ReplyText("playerdata_all"));
      w.Accept();
    });
  }
};

TEST_F(DashboardOfflineTest, ABrokenConnectionKeepsTheNumbersMarkedUntilTheFirstReplyAfterIt) {
  SetPhoneTime(25, 10, 15);
  OpenAndSettle();
  EXPECT_FALSE(Offline());

  SetPhoneTime(25, 10, 40);
  AttemptsFail();
  worker->Fail("distconnection", "EOF");
  Frame();
  Frame();
  EXPECT_TRUE(Offline());
  EXPECT_EQ(Shown("offlineNote"), "Offline · showing your numbers from 10:15");
  ExpectDemoNumbers();
  // Reconnecting goes on failing: the numbers and the mark stay.
  Run(15.0);
  EXPECT_TRUE(Offline());
  ExpectDemoNumbers();

  // The server is back: the app asks for the numbers again without waiting for a notice, and
  // their reply takes the mark away.
  const int attemptsBefore = workers->Made();
  AttemptsSucceed();
  Run(8.0);
  ASSERT_GT(workers->Made(), attemptsBefore);
  ASSERT_NE(workers->Latest(), nullptr);
  const std::vector<std::string> sent = workers->Latest()->SentNames();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "playerdata.all"), 1) << ::testing::PrintToString(sent);
  EXPECT_FALSE(Offline());
  EXPECT_EQ(Shown("offlineNote"), "");
  ExpectDemoNumbers();
}

struct NoteCase {
  const char* name;
  bool answered;  // the first fetch's reply came before the break
  int fetchDay, fetchHour, fetchMinute;
  int breakDay, breakHour, breakMinute;
  const char* note;
};

class DashboardOfflineNoteTest : public DashboardOfflineTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(DashboardOfflineNoteTest, TheMarkSaysSinceWhenTheNumbersAre) {
  const NoteCase& c = GetParam();
  SetPhoneTime(c.fetchDay, c.fetchHour, c.fetchMinute);
  if (!c.answered) {
    worker->Answer("playerdata.all", FakeSocketWorker::Reply{"playerdata.all.back", test::ReplyText("playerdata_all"), 5.0});
  }
  OpenDashboard();
  Run(1.0);
  SetPhoneTime(c.breakDay, c.breakHour, c.breakMinute);
  AttemptsFail();
  worker->Fail("distconnection", "EOF");
  Frame();
  Frame();
  EXPECT_TRUE(Offline());
  EXPECT_EQ(Shown("offlineNote"), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, DashboardOfflineNoteTest,
    ::testing::Values(
        NoteCase{"FetchedToday", true, 25, 9, 5, 25, 21, 59, "Offline · showing your numbers from 09:05"},
        NoteCase{"FetchedBeforeMidnight", true, 24, 23, 50, 25, 0, 10, "Offline · showing your numbers from 2026-12-24 23:50"},
        NoteCase{"NoReplyInThisRun", false, 25, 9, 5, 25, 9, 6, "Offline · showing your last saved numbers"}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

TEST_F(DashboardViewTest, APlayDataNoticeFetchesFiveRealSecondsLaterAndABurstFetchesOnce) {
  OpenAndSettle();
  // Game time runs at a quarter: the wait is in real time all the same.
  rt.GetClock().SetTimeScale(0.25);
  worker->Answer("playerdata.all", R"({"ret":1,"data":{"mainData":{"rating":13.02,"rating2":11.5,"rank":"AA","upVal":0.0,"downVal":2.0,"totalOlgame":235,"games":{"sbull":1120,"dbull":431}}}})");
  worker->Push("playerdata.changed.push", R"({"ret":1,"data":{}})");
  Run(2.0);
  worker->Push("playerdata.changed.push", R"({"ret":1,"data":{}})");
  Run(2.8);
  EXPECT_EQ(SentCount("playerdata.all"), 1) << "fetched before the 5 s were up";
  Run(1.0);
  EXPECT_EQ(SentCount("playerdata.all"), 2);
  Run(1.0);
  EXPECT_EQ(Shown("rankValue"), "13.02");
  EXPECT_EQ(Shown("bullCount"), "1120");
  Run(6.0);
  EXPECT_EQ(SentCount("playerdata.all"), 2) << "the second notice of the burst fetched again";

  // A notice after the fetch is heard again.
  worker->Push("playerdata.changed.push", R"({"ret":1,"data":{}})");
  Run(5.5);
  EXPECT_EQ(SentCount("playerdata.all"), 3);
}

TEST_F(DashboardViewTest, APlayerSwitchFetchesAtOnceForTheNewPlayerAndFollowsOnlyHim) {
  OpenAndSettle();
  auto akira = user->CurrentPlayer();
  user->SwitchPlayer(kMika);
  Frame();
  EXPECT_EQ(Shown("playerName"), "Mika");
  Run(1.0);
  EXPECT_EQ(SentCount("playerdata.all"), 2) << "the switch waited";
  EXPECT_EQ(LastActingPlayer("playerdata.all"), kMika);
  EXPECT_EQ(Shown("rankValue"), "12.65");

  // The old player's updates no longer redraw; the new one's do.
  akira->Name = "Akira II";
  akira->UpdateData();
  EXPECT_EQ(Shown("playerName"), "Mika");
  user->CurrentPlayer()->totalOnlineGamePlayCount = 9;
  user->CurrentPlayer()->UpdateData();
  EXPECT_EQ(Shown("onlinePlays"), "9");

  // The friend count follows the new player's list.
  akira->FriendList->Add(std::make_shared<Friend>(300001));
  EXPECT_EQ(Shown("friendCount"), "0");
  user->CurrentPlayer()->FriendList->Add(std::make_shared<Friend>(300002));
  user->CurrentPlayer()->FriendList->Add(std::make_shared<Friend>(300003));
  EXPECT_EQ(Shown("friendCount"), "2");
}

TEST_F(DashboardViewTest, ASwitchWhileTheDataIsFreshDoesNotFetch) {
  OpenAndSettle();
  Observer().Reset();  // nothing marked stale
  user->SwitchPlayer(kMika);
  Run(1.0);
  EXPECT_EQ(SentCount("playerdata.all"), 1);
  EXPECT_EQ(Shown("playerName"), "Mika");
}

TEST_F(DashboardViewTest, FriendRequestsPlayTheHeartOnceEach) {
  OpenAndSettle();
  const double before = std::get<double>(Panel().View().Get("heartBeats"));
  APICaller::Instance()->Pushes().OnFriendRequestedSent.OnNext(std::make_shared<Friend>(300009));
  APICaller::Instance()->Pushes().OnFriendRequestedSent.OnNext(std::make_shared<Friend>(300010));
  EXPECT_EQ(std::get<double>(Panel().View().Get("heartBeats")), before + 2);
}

// Without a friend screen the row is not drawn, and a tap that still arrives (assistive
// technology, the drive channel) leaves the player on the dashboard, the process alive.
TEST_F(DashboardViewTest, TheAppsFriendScreenIsWhereTheHeartLeads) {
  OpenAndSettle();
  EXPECT_TRUE(std::get<bool>(Panel().View().Get("friendsShown")));
  EXPECT_NO_THROW(Panel().View().Invoke("heart", {}));
  Run(2.0);
  EXPECT_EQ(rt.ActiveScene(), "FriendScene");
}

TEST_F(DashboardViewTest, OnceTheFriendScreenExistsTheFriendsRowShowsAndOpensIt) {
  rt.RegisterScene("FriendScene", [](runtime::Runtime&) {});
  OpenAndSettle();
  EXPECT_TRUE(std::get<bool>(Panel().View().Get("friendsShown")));
  Panel().View().Invoke("heart", {});
  Run(2.0);
  EXPECT_EQ(rt.ActiveScene(), "FriendScene");
}

TEST_F(DashboardViewTest, AReplyAfterTheDashboardIsGoneIsAppliedButDrawsNothing) {
  worker->Answer("playerdata.all", FakeSocketWorker::Reply{"playerdata.all.back", test::ReplyText("playerdata_all"), 0.5});
  OpenDashboard();
  Run(0.9);  // behind the version check in the queue: sent, not answered
  ASSERT_EQ(SentCount("playerdata.all"), 1);
  rt.LoadScene("EntranceScene");
  Run(1.5);
  EXPECT_EQ(rt.ActiveScene(), "EntranceScene");
  EXPECT_FLOAT_EQ(user->CurrentPlayer()->PlayData->RatingRank.Value().Score80, 12.65f);
}

}  // namespace
}  // namespace torv::ui::testing
