// The friend screen, the request pop-up and the conversation on the scripted server.

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "runtime/runtime.h"
#include "support/log_capture.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/social/accept_friend_request_dialog.h"
#include "ui/screens/social/friend_message_scene.h"
#include "ui/screens/social/friend_row.h"
#include "ui/screens/social/friend_scene.h"
#include "model/social/friend_factory.h"
#include "unit/ui/screens/screen_api_fixture.h"

namespace torv::ui {
namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;

// The tests play the server's side with replies and pushes, and read the outcome from the scene's
// view, the request counts and the account object me. Replies must be queued before the step that
// needs them, and a scene asks for its data as soon as it is created, so OpenFriends and Open come
// after the Answer calls. Checks placed before a Run look at the state while a request is still
// out; checks after it look at the result. The conversation tests reuse the friend fixture but put
// the friend into me directly, without loading a list.
Json FriendJson(int id, const std::string& name, int onlineTag = 0, int unread = 0) {
  return {{"torvId", "T" + std::to_string(id)}, {"playerId", id},  {"imagePass", ""}, {"nickname", name},
          {"onlineTag", onlineTag},             {"chatStatus", 0}, {"msgCount", 0},   {"stampCount", 0},
          {"rank", "AA"},                       {"rating", 7.25},  {"dataType", 0},   {"countryCode", 1392},
          {"unreaadCount", unread}};
}
// One chat line as the server sends it. The sender decides whose line it is on screen, and the
// time is UTC, to be shown in local time.
Json Line(int id, int from, const std::string& text, const std::string& time) {
  return {{"chatId", id}, {"sendId", from}, {"receiveId", 0}, {"content", text}, {"type", 1}, {"status", 0}, {"addTime", time}};
}

class FriendScreensTest : public test::ScreenApiTest {
 protected:
  void SetUp() override {
    ScreenApiTest::SetUp();
    transitions = &rt->CreateObject("SceneTransitionManager").AddComponent<SceneTransitionManager>();
    // Registered with an empty builder: the tests only need to see which scene became active, not
    // a second screen with requests of its own.
    rt->RegisterScene("FriendMessageScene", [](runtime::Runtime&) {});
    // By default no requests are pending, so the pending mark starts hidden and the individual
    // tests need not care about it.
    Answer("friend.invite.list", {{"datas", Json::array()}});
  }
  // Creating the scene sends its requests and Run brings in the replies, so friend.list must be
  // answered before this is called.
  FriendScene& OpenFriends() {
    scene = &rt->CreateObject("FriendScene").AddComponent<FriendScene>();
    Run();
    return *scene;
  }
  // Names in display order, for the "friends" list as well as "pending".
  std::vector<std::string> Names(const char* list) {
    std::vector<std::string> names;
    const ItemList& rows = *scene->View().List(list);
    for (int i = 0; i < rows.Size(); ++i) names.push_back(std::get<std::string>(rows.Get(i, "name")));
    return names;
  }
  bool Bool(const char* field) { return std::get<bool>(scene->View().Get(field)); }

  SceneTransitionManager* transitions = nullptr;
  FriendScene* scene = nullptr;
};

TEST_F(FriendScreensTest, RowsShowEachFriendAndTheEndOfTheListAsksForTheNextPageOnce) {
  // Tag 2 is a known status, playing on a board, while 7 is none the screen knows and must fall
  // back to offline in grey. The hasNext of 1 is what allows the second page to be asked for
  // further down.
  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui", 2, 2), FriendJson(21, "Sora", 7)}}, {"hasNext", 1}});
  OpenFriends();
  EXPECT_EQ(header->Title(), "FRIEND");
  EXPECT_EQ(Names("friends"), (std::vector<std::string>{"Yui", "Sora"}));
  const ItemList& rows = *scene->View().List("friends");
  EXPECT_EQ(std::get<Color>(rows.Get(0, "statusColor")), (Color{1.f, 0.5f, 0.f, 1.f}));
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "statusText")), Text("BoardPlay"));
  EXPECT_EQ(std::get<std::string>(rows.Get(1, "statusText")), Text("MOnlineplayeroffline")) << "unknown status";
  EXPECT_EQ(std::get<Color>(rows.Get(1, "statusColor")), (Color{0.5f, 0.5f, 0.5f, 1.f}));
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "rank")), "AA");
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "rating")), "7.25");
  EXPECT_TRUE(std::get<bool>(rows.Get(0, "unread")));
  EXPECT_FALSE(std::get<bool>(rows.Get(1, "unread")));
  EXPECT_FALSE(Bool("noFriendsVisible"));

  // Not at the end, or nothing to scroll: no page. At the end: one page, however often the
  // list says so while it loads.
  Answer("friend.list", {{"friendList", {FriendJson(22, "Ren")}}, {"hasNext", 0}});
  // The two numbers are the scroll position and its end. 100 of 400 is not at the end, and 0 of 0
  // means the rows do not fill the list, so neither may load a page.
  scene->View().Invoke("scrolled", {100.0, 400.0});
  scene->View().Invoke("scrolled", {0.0, 0.0});
  EXPECT_EQ(SentCount("friend.list"), 1);
  // Must exist before the scrolls, as it counts the message logged when a page is asked for during
  // a load.
  test::LogCapture log;
  scene->View().Invoke("scrolled", {400.0, 400.0});
  // The first page request is still out because no Run lies between the two calls. This one is
  // only logged and sends nothing.
  scene->View().Invoke("scrolled", {401.0, 400.0});
  EXPECT_EQ(log.Count(LogLevel::Info, "load previous page is still running."), 1);
  Run();
  EXPECT_EQ(SentCount("friend.list"), 2);
  EXPECT_EQ(LastParams("friend.list"), (Json{{"page", 2}}));
  EXPECT_EQ(Names("friends"), (std::vector<std::string>{"Yui", "Sora", "Ren"}));
  // After the load the list jumps to index 2, which is Ren, the first row of the new page after
  // Yui at 0 and Sora at 1.
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("jumpIndex")), 2.0);
  // The second page came with a hasNext of 0, which ends the paging even though the position is at
  // the end.
  scene->View().Invoke("scrolled", {500.0, 500.0});  // no further page
  Run();
  EXPECT_EQ(SentCount("friend.list"), 2);
}

TEST_F(FriendScreensTest, AnEmptyListSaysSo) {
  Answer("friend.list", {{"friendList", Json::array()}, {"hasNext", 0}});
  OpenFriends();
  EXPECT_TRUE(Bool("noFriendsVisible"));
  // And with nothing moving the screen asks for no frames: the app sleeps on it.
  Run(1.0);
  EXPECT_GT(rt->NextFrameDue(), rt->NowMicros());
}

TEST_F(FriendScreensTest, RemovingAsksThenTellsAndTheRowGoesOnceTheServerAgreed) {
  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui"), FriendJson(21, "Sora")}}, {"hasNext", 0}});
  OpenFriends();
  // Set by hand because the list reply carries no total. Starting from 2 lets the removal show as
  // 1.
  me->TotalFriendCount = 2;
  scene->View().Invoke("openFriend", {21.0});
  EXPECT_TRUE(Bool("detailVisible"));
  EXPECT_EQ(std::get<std::string>(scene->View().Get("cardName")), "Sora");
  scene->View().Invoke("remove");
  Run(0.5);
  EXPECT_EQ(DialogMessage(), Text("DeleteFriend"));
  // Cancelling must leave the server untouched. The wait lets the dialog close before the same
  // question is asked again.
  dialog->View().Invoke("negative");
  Run(0.5);
  EXPECT_EQ(SentCount("friend.delete"), 0);

  Answer("friend.delete", {{"ret", 1}, {"data", Json::object()}});
  scene->View().Invoke("remove");
  Run(0.5);
  dialog->View().Invoke("positive");
  Run(0.5);
  EXPECT_EQ(DialogMessage(), Text("DeletedFriend"));
  Run();
  // The row and the count change on the server's agreement, while the "deleted" notice is still
  // open.
  EXPECT_EQ(Names("friends"), (std::vector<std::string>{"Yui"}));
  EXPECT_EQ(me->TotalFriendCount, 1);
  // Only confirming that notice closes the detail, which belongs to a friend who is no longer in
  // the list.
  dialog->View().Invoke("positive");
  Run(0.5);
  EXPECT_FALSE(Bool("detailVisible"));
}

TEST_F(FriendScreensTest, BlockingMarksTheFriendAndTakesTheMessageButtonAway) {
  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui")}}, {"hasNext", 0}});
  OpenFriends();
  scene->View().Invoke("openFriend", {20.0});
  EXPECT_TRUE(Bool("detailMessageEnabled"));
  scene->View().Invoke("settings");
  // Time for the settings panel to grow to full size; its scale is 0 when closed and 1 when open.
  Run(0.35);
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("settingsScale")), 1.0);
  Answer("friend.chat.set", {{"ret", 1}, {"data", Json::object()}});
  scene->View().Invoke("block");
  Run();
  // Status 1 blocks the friend.
  EXPECT_EQ(LastParams("friend.chat.set"), (Json{{"playerId", 20}, {"status", 1}}));
  EXPECT_TRUE(Bool("detailBlocked"));
  EXPECT_FALSE(Bool("detailMessageEnabled"));
  // Blocking also closes the settings panel, without a separate tap.
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("settingsScale")), 0.0);
  // The view must refuse the action itself. Invoke reaches it whether or not the button is
  // enabled.
  scene->View().Invoke("message");  // the button is off: no conversation
  Run(0.5);
  EXPECT_NE(rt->ActiveScene(), "FriendMessageScene");
  // No new reply is queued: the one for friend.chat.set above also answers the release.
  scene->View().Invoke("release");
  Run();
  EXPECT_FALSE(Bool("detailBlocked"));
  scene->View().Invoke("message");
  Run(0.5);
  EXPECT_EQ(rt->ActiveScene(), "FriendMessageScene");
}

TEST_F(FriendScreensTest, TheDetailIsTheFriendsOwnCardWithTheListsRankUntilTheCardArrives) {
  Json yui = FriendJson(20, "Yui", 3);
  // Replaces the default 1392 with another country, so that a flag taken from the signed-in
  // account would show up as wrong.
  yui["countryCode"] = 1840;
  Answer("friend.list", {{"friendList", {yui}}, {"hasNext", 0}});
  OpenFriends();
  auto field = [&](const char* name) { return std::get<std::string>(scene->View().Get(name)); };
  scene->View().Invoke("openFriend", {20.0});
  // No Run since the tap, so everything down to the status text comes from the list's record
  // alone.
  EXPECT_TRUE(Bool("detailVisible"));
  EXPECT_EQ(field("cardName"), "Yui");
  EXPECT_EQ(field("cardTorvId"), "T20");
  EXPECT_EQ(field("cardRankText"), "AA") << "the list's rank, not \"--\", while the card is on its way";
  EXPECT_EQ(field("cardRatingText"), "7.25");
  EXPECT_EQ(field("detailStatusText"), Text("ShopPlay"));

  // The card differs from the list on purpose: rank S instead of AA and 8.50 instead of 7.25 prove
  // which source is on screen. Its rating arrives as text and keeps its trailing zero.
  Answer("player.card", {{"data",
                          {{"friendCount", 12}, {"playerId", 20}, {"imagePass", ""}, {"nickname", "Yui"},
                           {"torvId", "T20"}, {"rating", "8.50"}, {"rank", "S"}, {"countryCode", 1840}, {"color", 2},
                           {"backgroundType", 1}, {"backgroundIndex", "3"}, {"game01", 55.25}, {"cricket", 2.5},
                           {"countup", 610.0}}}});
  Run();
  EXPECT_EQ(LastParams("player.card")["playerId"], 20);
  EXPECT_EQ(field("cardRankText"), "S");
  EXPECT_EQ(field("cardRatingText"), "8.50");
  EXPECT_EQ(field("cardZeroOne"), "55.25");
  EXPECT_EQ(field("cardFriendCount"), "12");
  EXPECT_FALSE(Bool("cardPlaysShown")) << "no play count comes with a friend's card";
  // The friend's own country, not the signed-in account's.
  EXPECT_EQ(std::get<ImageHandle>(scene->View().Get("cardFlag")), FlagOf(CountryCode::UnitedStates));
  // Guards the check above, which would prove nothing if both countries had the same flag.
  EXPECT_NE(FlagOf(CountryCode::UnitedStates), FlagOf(me->GetCountryCode()));

  // Opened again: the card is the player's now and is not asked for twice.
  scene->View().Invoke("closeDetail");
  scene->View().Invoke("openFriend", {20.0});
  Run();
  // The second opening is served from the card already held by the player, so the count stays at
  // one.
  EXPECT_EQ(SentCount("player.card"), 1);
  EXPECT_EQ(field("cardRankText"), "S");
}

TEST_F(FriendScreensTest, APlayerWhoAcceptsARequestJoinsTheListAndSlidesIntoTheStrip) {
  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui"), FriendJson(21, "Sora")}}, {"hasNext", 0}});
  OpenFriends();
  // -1 stands for no jump; any other value is the index of a row.
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("stripJump")), -1.0);
  // Arrives unasked, without a request from the screen. The record has no onlineTag, so the new
  // friend's status cannot come from the push.
  Push("friend.reply.push", {{"data",
                              {{"torvId", "T50"}, {"playerId", 50}, {"nickname", "Kai"}, {"imagePass", ""},
                               {"countryCode", 1392}, {"rank", "B"}, {"rating", 3.5}}}});
  Run();
  EXPECT_EQ(Names("friends"), (std::vector<std::string>{"Yui", "Sora", "Kai"}));
  // Kai was added behind Yui and Sora, so the strip goes to index 2.
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("stripJump")), 2.0);
  EXPECT_EQ(std::get<Color>(scene->View().List("friends")->Get(2, "statusColor")),
            FriendStatusExtension::StatusColor(FriendStatus::PlayTBOfflineInHouse));
  // The list reply does not set the total: three friends are listed, but only the one from the
  // push is counted.
  EXPECT_EQ(me->TotalFriendCount, 1) << "one more than before the push";
}

TEST_F(FriendScreensTest, APushedRequestSlidesANoticeInAndIsAnsweredFromItsPopUp) {
  Answer("friend.list", {{"friendList", Json::array()}, {"hasNext", 0}});
  OpenFriends();
  EXPECT_FALSE(Bool("pendingShown"));
  Push("friend.invite.push", {{"data", FriendJson(40, "Kai")}});
  // Fixed steps are used here because the notice is timed: 0.1 to appear, 0.5 to finish sliding
  // in, 2.0 in place, and 0.6 to slide out. It is still visible at 2.6 seconds and gone at 3.2.
  rt->Advance(0.1);
  EXPECT_TRUE(Bool("noticeVisible"));
  EXPECT_TRUE(Bool("pendingShown"));
  rt->Advance(0.5);
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("noticeY")), 0.0);
  rt->Advance(2.0);
  EXPECT_TRUE(Bool("noticeVisible")) << "two seconds in place, then out";
  rt->Advance(0.6);
  EXPECT_FALSE(Bool("noticeVisible"));

  scene->View().Invoke("openPending");
  EXPECT_EQ(header->Title(), "Friend Request");
  EXPECT_EQ(Names("pending"), (std::vector<std::string>{"Kai"}));
  scene->View().Invoke("openRequest", {40.0});
  Run(0.6);
  auto* popup = rt->FindObjectOfType<AcceptFriendRequestDialog>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(std::get<std::string>(popup->View().Get("name")), "Kai");

  // A refusal keeps the pop-up and the request, ready to be answered again.
  Answer("friend.reply", {{"ret", 0}});
  popup->View().Invoke("accept");
  Run();
  // The same object, not a new pop-up that happens to look alike.
  ASSERT_EQ(rt->FindObjectOfType<AcceptFriendRequestDialog>(), popup);
  // With busy left on after a refusal, the request could not be answered a second time.
  EXPECT_FALSE(std::get<bool>(popup->View().Get("busy")));
  EXPECT_EQ(Names("pending"), (std::vector<std::string>{"Kai"}));

  Answer("friend.reply", {{"ret", 1}});
  popup->View().Invoke("accept");
  Run();
  // The pop-up is destroyed once the answer is taken, so the popup pointer must not be used from
  // here on.
  EXPECT_EQ(rt->FindObjectOfType<AcceptFriendRequestDialog>(), nullptr);
  // Accepting moves the player from the pending list to the friends without the friend list being
  // loaded again.
  EXPECT_EQ(Names("friends"), (std::vector<std::string>{"Kai"}));
  EXPECT_FALSE(Bool("pendingShown"));
  EXPECT_FALSE(Bool("pendingVisible")) << "nothing left to answer";
}

class ConversationTest : public FriendScreensTest {
 protected:
  void SetUp() override {
    FriendScreensTest::SetUp();
    domain::LocalClock::SetUtcOffset(hours(9));
    auto yui = std::make_shared<Friend>(20);
    yui->Name = "Yui";
    me->AddFriend(yui, false);
    // Starts above zero so that the reset to 0 on opening can be seen.
    yui->UnReadMessagesCount = 3;
    // The conversation learns whose it is from this parameter, so it must be set before Open
    // creates the scene.
    transitions->SetTransitionParam(SceneTransitionManager::kFriendIdParam, 20);
  }
  FriendMessageScene& Open() {
    chat = &rt->CreateObject("FriendMessageScene").AddComponent<FriendMessageScene>();
    Run();
    return *chat;
  }
  // Flattens each row to one text so that order, side and content are checked together. "Yui: "
  // stands for every line that is not mine, whoever sent it.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    const ItemList& rows = *chat->View().List("messages");
    for (int i = 0; i < rows.Size(); ++i) {
      lines.push_back((std::get<bool>(rows.Get(i, "mine")) ? "me: " : "Yui: ") + std::get<std::string>(rows.Get(i, "content")));
    }
    return lines;
  }
  FriendMessageScene* chat = nullptr;
};

TEST_F(ConversationTest, OpensOldestFirstMarksReadAndTakesInTheFriendsLinesOnly) {
  // Sent out of order on purpose: the lines must come out by age, at 10:00, 10:03 and 10:05.
  // Sender 12 is drawn as the player's own side and 20 as the friend's.
  Answer("chat.msg.list", {{"datas", {Line(3, 20, "late", "2026-05-01 10:05:00"), Line(1, 12, "first", "2026-05-01 10:00:00"),
                                      Line(2, 20, "middle", "2026-05-01 10:03:00")}}});
  Answer("chat.msg.read", {{"ret", 1}});
  Open();
  EXPECT_EQ(header->Title(), "Message");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"me: first", "Yui: middle", "Yui: late"}));
  // 10:00 UTC plus the nine hours set in SetUp is 19:00. The month is written without a leading
  // zero, the day with one.
  EXPECT_EQ(std::get<std::string>(chat->View().List("messages")->Get(0, "time")), "5/01\n19:00");
  EXPECT_EQ(std::get<Color>(chat->View().List("messages")->Get(1, "colour")), Color::White());
  EXPECT_EQ(me->GetFriend(20)->UnReadMessagesCount, 0);
  EXPECT_EQ(SentCount("chat.msg.read"), 1);
  EXPECT_FALSE(std::get<bool>(chat->View().Get("cautionVisible")));

  // Sent by friend 21 while the conversation is with 20, so it must not be drawn here.
  Push("chat.msg.receive", {{"sendId", 21}, {"content", "other friend"}, {"type", 1}, {"addTime", "2026-05-01 11:00:00"}});
  Push("chat.msg.receive", {{"sendId", 20}, {"content", "see you"}, {"type", 1}, {"addTime", "2026-05-01 11:00:00"}});
  // Each request to scroll raises this number, so it is read before the Run that brings the new
  // line in and compared afterwards.
  const double scrolls = std::get<double>(chat->View().Get("scrollToEnd"));
  Run();
  EXPECT_EQ(Lines().back(), "Yui: see you");
  // Three loaded lines plus one received: the other friend's line is not hidden somewhere in the
  // middle.
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_GT(std::get<double>(chat->View().Get("scrollToEnd")), scrolls);
}

TEST_F(ConversationTest, AnEmptyConversationCautionsUntilTheFirstLineAndBlanksSendNothing) {
  Answer("chat.msg.list", {{"datas", Json::array()}});
  Answer("chat.msg.read", {{"ret", 1}});
  Open();
  EXPECT_TRUE(std::get<bool>(chat->View().Get("cautionVisible")));
  // Spaces alone count as empty, so the send that follows makes no request.
  chat->View().Invoke("edit", {std::string("   ")});
  chat->View().Invoke("send");
  Run();
  EXPECT_EQ(SentCount("chat.msg.send"), 0);

  // A refused line stays in the field; a taken one is drawn and the field empties.
  Answer("chat.msg.send", {{"ret", 0}});
  chat->View().Invoke("edit", {std::string("hello")});
  chat->View().Invoke("send");
  // Read before Run, while the request is out. The flag must fall again on a refusal too, or the
  // field would stay locked.
  EXPECT_TRUE(std::get<bool>(chat->View().Get("sending")));
  Run();
  EXPECT_EQ(std::get<std::string>(chat->View().Get("input")), "hello");
  EXPECT_FALSE(std::get<bool>(chat->View().Get("sending")));
  EXPECT_TRUE(Lines().empty());

  Answer("chat.msg.send", {{"ret", 1}});
  // No new edit: this sends the text that the refusal left in the field.
  chat->View().Invoke("send");
  Run();
  EXPECT_EQ(LastParams("chat.msg.send"), (Json{{"receiveId", 20}, {"content", "hello"}, {"type", 1}}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"me: hello"}));
  EXPECT_EQ(std::get<std::string>(chat->View().Get("input")), "");
  // The first line in the conversation removes the caution without the list being loaded again.
  EXPECT_FALSE(std::get<bool>(chat->View().Get("cautionVisible")));
}

}  // namespace
}  // namespace torv::ui
