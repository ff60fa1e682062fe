// Friends on the scripted server: pages joined into the current player's list, requests
// from the list and from pushes, answering them, adding by a scanned code, removing,
// blocking and releasing, and the accepted-request push.

#include <gtest/gtest.h>

#include "model/account/account_model_hooks.h"
#include "model/social/friend_factory.h"
#include "services/social/friend_view_models.h"
#include "support/account_model_services_stub.h"
#include "support/log_capture.h"
#include "unit/services/shop/scripted_api_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// The keys are spelled as the reader expects them, including "unreaadCount", which fills
// UnReadMessagesCount. Country number 1392 is read as Japan.
Json FriendJson(int id, const std::string& name, int onlineTag = 0, int unread = 0) {
  return {{"torvId", "T" + std::to_string(id)}, {"playerId", id},   {"imagePass", ""},      {"nickname", name},
          {"onlineTag", onlineTag},             {"chatStatus", 0},  {"msgCount", 0},        {"stampCount", 0},
          {"rank", "AA"},                       {"rating", 7.25},   {"dataType", 0},        {"countryCode", 1392},
          {"unreaadCount", unread}};
}

// Keeps the collection's order, so a comparison also shows where a replaced or added friend ends
// up.
std::vector<int> Ids(const Player::FriendCollection& list) {
  std::vector<int> ids;
  for (const auto& f : list) ids.push_back(f->Id);
  return ids;
}

class FriendServicesTest : public torv::test::ScriptedApiTest {};

TEST_F(FriendServicesTest, PagesJoinTheListReplacingFriendsAlreadyLoaded) {
  // The total is set apart from the pages, and loading must not count it up: it is still 3 after
  // four entries have come in.
  me->TotalFriendCount = 3;
  FriendSceneModel scene;
  int loaded = 0;
  // The notice counts friends, not pages: 2 after the first page and 4 after the second, although
  // only one friend there is new.
  auto sub = scene.FriendDataLoaded.Subscribe([&](auto) { ++loaded; });
  // Fetch() asks for the waiting requests along with the first page, so that request needs an
  // answer too.
  Answer("friend.invite.list", {{"datas", Json::array()}});

  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui", 1, 2), FriendJson(21, "Sora")}}, {"hasNext", 1}});
  scene.Fetch();
  EXPECT_TRUE(scene.IsLoading());
  torv::test::LogCapture log;
  // While a page is on its way, a further load is refused with false and a log line. Otherwise the
  // same page could be asked for twice.
  EXPECT_FALSE(scene.LoadNextPage());
  EXPECT_EQ(log.Count(torv::LogLevel::Info, "load previous page is still running."), 1);
  Run();
  EXPECT_EQ(LastParams("friend.list"), (Json{{"page", 1}}));
  EXPECT_EQ(Ids(*me->FriendList), (std::vector<int>{20, 21}));
  EXPECT_EQ(loaded, 2);
  EXPECT_TRUE(scene.HasNext);
  EXPECT_EQ(me->FriendList->Items()[0]->UnReadMessagesCount, 2);

  // The next page repeats Sora (renamed meanwhile) and brings Ren.
  Answer("friend.list", {{"friendList", {FriendJson(21, "Sora B"), FriendJson(22, "Ren")}}, {"hasNext", 0}});
  EXPECT_TRUE(scene.LoadNextPage());
  Run();
  EXPECT_EQ(LastParams("friend.list"), (Json{{"page", 2}}));
  // Sora is replaced at her old position and Ren goes to the end, so a repeated entry neither
  // doubles nor moves a row.
  EXPECT_EQ(Ids(*me->FriendList), (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(me->GetFriend(21)->Name, "Sora B");
  EXPECT_EQ(me->TotalFriendCount, 3);
  EXPECT_EQ(loaded, 4);
  EXPECT_FALSE(scene.HasNext);
  // With hasNext at 0 the call returns false, as it does during a load. The caller learns that
  // nothing was started, not why.
  EXPECT_FALSE(scene.LoadNextPage());

  // An empty page announces nothing.
  Answer("friend.list", {{"friendList", Json::array()}, {"hasNext", 0}});
  scene.Fetch();
  Run();
  EXPECT_EQ(loaded, 4);
  // Fetching again does not clear the list first: after an empty first page the three loaded
  // friends are still there.
  EXPECT_EQ(scene.FriendCount(), 3);
  EXPECT_EQ(scene.FriendId(2), 22);
  EXPECT_EQ(scene.CreateItemViewModel(0)->Name(), "Yui");
  EXPECT_EQ(scene.CreateItemViewModel(3), nullptr);
  sub.Dispose();
}

TEST_F(FriendServicesTest, APageGoesToThePlayerThatAskedForIt) {
  auto other = std::make_shared<Player>(13);
  user->AddPlayer(other);
  FriendSceneModel scene;
  Answer("friend.invite.list", {{"datas", Json::array()}});
  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui")}}, {"hasNext", 0}});
  scene.Fetch();
  // The id changes while the page is on its way. The reply is then dropped, so neither player 12
  // nor 13 gets Yui, but the loading flag must still be cleared or no later page could be loaded.
  user->SetCurrentPlayerId(13);  // switched before the reply
  Run();
  EXPECT_EQ(me->FriendList->Count(), 0);
  EXPECT_EQ(other->FriendList->Count(), 0);
  EXPECT_FALSE(scene.IsLoading());
}

TEST_F(FriendServicesTest, ASwitchedPlayerStartsAgainFromTheFirstPage) {
  auto other = std::make_shared<Player>(13);
  user->AddPlayer(other);
  FriendSceneModel scene;
  int switched = 0;
  auto sub = scene.SwitchPlayer.Subscribe([&](auto) { ++switched; });
  Answer("friend.invite.list", {{"datas", Json::array()}});
  Answer("friend.list", {{"friendList", {FriendJson(20, "Yui")}}, {"hasNext", 1}});
  scene.Fetch();
  Run();
  // The index names the page to ask for next, so it stands at 2 once page 1 has arrived.
  EXPECT_EQ(scene.PageIndex(), 2);

  Answer("friend.list", {{"friendList", {FriendJson(60, "Mika's friend")}}, {"hasNext", 0}});
  user->SetCurrentPlayerId(13);
  // Setting the id does not raise this notice, so the test sends it. The scene answers by going
  // back to page 1 and loading without a call to Fetch(), while player 12 keeps the friends
  // already loaded.
  user->onSwitchCurrentPlayer.OnNext(other);
  Run();
  EXPECT_EQ(switched, 1);
  EXPECT_EQ(LastParams("friend.list"), (Json{{"page", 1}}));
  EXPECT_EQ(Ids(*other->FriendList), (std::vector<int>{60}));
  EXPECT_EQ(Ids(*me->FriendList), (std::vector<int>{20}));
  EXPECT_EQ(scene.FriendCount(), 1);
  EXPECT_EQ(scene.CurrentPlayerId(), 13);
  sub.Dispose();
}

TEST_F(FriendServicesTest, RequestsWaitFromTheListAndFromPushes) {
  FriendSceneModel scene;
  std::vector<int> counts;
  int received = 0;
  auto a = scene.ApprovalPendingFriendCountChanged.Subscribe([&](int n) { counts.push_back(n); });
  auto b = scene.FriendRequestReceived.Subscribe([&](auto) { ++received; });
  Answer("friend.list", {{"friendList", Json::array()}, {"hasNext", 0}});
  Answer("friend.invite.list", {{"datas", {FriendJson(30, "Kai"), FriendJson(31, "Mio")}}});
  scene.Fetch();
  Run();
  // The pending list is matched by id, so the second answer adds nobody and reports no new count.
  scene.Fetch();  // the same requests again add nobody twice
  Run();
  EXPECT_EQ(Ids(*me->ApprovalPendingFriends), (std::vector<int>{30, 31}));

  // The pushed friend sits one level deeper than a listed one, under a "data" key inside the
  // push's own data.
  Json push = FriendJson(32, "Rio");
  push["rank"] = "SS";
  push["countryCode"] = 12345;
  Push("friend.invite.push", {{"data", push}});
  Push("friend.invite.push", {{"data", push}});
  Run(0.5);
  EXPECT_EQ(Ids(*me->ApprovalPendingFriends), (std::vector<int>{30, 31, 32}));
  // The two notices differ for a repeated push: the request is announced both times, while the
  // count changes only when somebody is added, giving 1, 2, 3.
  EXPECT_EQ(received, 2);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  const auto rio = me->ApprovalPendingFriends->Items()[2];
  EXPECT_EQ(rio->Rank, Rank::SS);
  EXPECT_EQ(static_cast<int>(rio->Country), 12345);  // pushes keep the number as sent
  EXPECT_EQ(scene.ApprovalPendingFriendsCount(), 3);
  a.Dispose();
  b.Dispose();
}

TEST_F(FriendServicesTest, APushedRequestWithNoScreenOpenWaitsForTheNextFetch) {
  Push("friend.invite.push", {{"data", FriendJson(32, "Rio")}});
  Run(0.5);
  // The scene model is what moves a pushed request into the player's list. Without one the push
  // leaves no trace there, and the requester appears once a fetch brings the request list.
  EXPECT_EQ(me->ApprovalPendingFriends->Count(), 0);
}

TEST_F(FriendServicesTest, AnsweringARequestFollowsTheServersAnswer) {
  // done tells whether the dialog's callback ran, and the last two say where the requester ends
  // up.
  struct Case {
    bool accept;
    int ret;
    bool done, stillPending, isFriend;
  };
  const Case cases[] = {
      {true, 1, true, false, true},
      {false, 1, true, false, false},
      {true, 0, false, true, false},  // refused: the dialog stays, the requester waits
      {false, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.accept) + "/" + std::to_string(c.ret));
    // The player is shared by all rounds. Without the reset, the friend accepted in the first
    // round would still be there when the later ones expect none.
    me->FriendList->Clear();
    me->ApprovalPendingFriends->Clear();
    me->TotalFriendCount = 5;
    auto requester = std::make_shared<Friend>(40);
    me->AddApprovalPendingFriends(requester);
    ApprovalPendingFriendsViewModel pending;
    std::vector<int> left;
    // Despite its name, the notice follows a rejection as well: it gives the id of a requester who
    // has left the waiting list, whichever answer was taken.
    auto sub = pending.AcceptToBeFriend.Subscribe([&](int id) { left.push_back(id); });
    Answer("friend.reply", {{"ret", c.ret}});
    AcceptFriendRequestDialogViewModel dialog(40);
    // The dialog is given just an id and finds the waiting friend by it, so the request must be in
    // the list before the dialog is built.
    EXPECT_EQ(dialog.PendingFriend(), requester);
    bool done = false;
    if (c.accept) {
      dialog.Accept([&] { done = true; });
    } else {
      dialog.Reject([&] { done = true; });
    }
    Run();
    // Status 1 accepts and 2 rejects. The same request goes out whether the server then agrees or
    // not.
    EXPECT_EQ(LastParams("friend.reply"), (Json{{"replyPlayerId", 40}, {"status", c.accept ? 1 : 2}}));
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(pending.FriendCount(), c.stillPending ? 1 : 0);
    EXPECT_EQ(left, c.stillPending ? std::vector<int>{} : std::vector<int>{40});
    EXPECT_EQ(me->GetFriend(40) != nullptr, c.isFriend);
    // The total goes from 5 to 6 on an accepted request alone. A rejection removes the requester
    // without touching it.
    EXPECT_EQ(me->TotalFriendCount, c.isFriend ? 6 : 5);
    sub.Dispose();
  }
}

TEST_F(FriendServicesTest, AScannedCodeAddsThatPlayerOnce) {
  // One reader serves all the scans, so the second scan of 345 meets a friend who is already in
  // the list.
  QrCodeReaderToFriendInviteViewModel reader;
  me->TotalFriendCount = 0;
  struct Case {
    const char* text;
    bool sent;
    int ret;
  };
  // The text must be a whole number that fits an int: "12a" has a letter left over and 99999999999
  // is too large for 32 bits. Blanks and a line break around the digits are accepted, so " 345\n"
  // is sent as 345.
  const Case cases[] = {{"12a", false, 1}, {"", false, 1}, {"99999999999", false, 1},
                        {"345", true, 1},  {" 345\n", true, 1}, {"346", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    torv::test::LogCapture log;
    // This ret lies inside the data, beside the friend. For 346 the answer still carries a friend,
    // but ret 0 means it must not be added.
    Answer("friend.qrcode.invite", {{"ret", c.ret}, {"data", FriendJson(345, "Kai")}});
    const int before = SentCount("friend.qrcode.invite");
    int called = 0;
    reader.DetectQRCode(c.text, [&] { ++called; });
    Run();
    // The callback runs once whether the text is unreadable, the server refuses or the friend is
    // added. It says that the scan is dealt with, not that it succeeded.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(SentCount("friend.qrcode.invite") - before, c.sent ? 1 : 0);
    EXPECT_EQ(log.Count(torv::LogLevel::Error, std::string("Parse player Id failed. detectValue:") + c.text), c.sent ? 0 : 1);
  }
  EXPECT_EQ(LastParams("friend.qrcode.invite"), (Json{{"invitePlayerId", 346}}));
  EXPECT_EQ(Ids(*me->FriendList), (std::vector<int>{345}));
  // Player 345 was accepted twice, but the second time replaces the entry and leaves the total at
  // 1.
  EXPECT_EQ(me->TotalFriendCount, 1);
  EXPECT_EQ(me->GetFriend(345)->Country, CountryCode::Japan);
  // A player's own code is the bare id in digits, the same form DetectQRCode() reads.
  EXPECT_EQ(QrCodeReaderToFriendInviteViewModel::OwnCodeText(), "12");
}

TEST_F(FriendServicesTest, RemovingAndBlockingFollowTheServersAnswer) {
  struct Case {
    int ret;
    const char* outcome;
  };
  // 1 is success and 2 a refusal that is announced. 3 changes nothing and announces neither
  // success nor failure, so a screen waiting for one of the two notices gets none.
  const Case cases[] = {{1, "success"}, {2, "failed"}, {3, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ret);
    me->FriendList->Clear();
    me->TotalFriendCount = 4;
    auto yui = std::make_shared<Friend>(20);
    yui->Name = "Yui";
    me->AddFriend(yui, false);
    FriendDetailViewModel detail;
    // All five notices go into one list, which checks their order and also that no unexpected one
    // was sent.
    std::vector<std::string> events;
    auto s1 = detail.onChangeBlockStatus.Subscribe([&](FriendBlockStatus s) { events.push_back("block " + std::to_string(static_cast<int>(s))); });
    auto s2 = detail.onSuccessModifyBlock.Subscribe([&](auto) { events.push_back("block success"); });
    auto s3 = detail.onFailedModifyBlock.Subscribe([&](auto) { events.push_back("block failed"); });
    auto s4 = detail.onSuccessRemoveFriend.Subscribe([&](auto) { events.push_back("remove success"); });
    auto s5 = detail.onFailedRemoveFriend.Subscribe([&](auto) { events.push_back("remove failed"); });
    detail.SetData(20);
    EXPECT_EQ(detail.PlayerName(), "Yui");
    // Choosing a friend may announce its block status already, so the list is emptied to leave
    // just what the requests cause.
    events.clear();

    Answer("friend.chat.set", {{"ret", c.ret}}, c.ret);
    detail.BlockFriend();
    Run();
    // Status 1 blocks and 2 releases, the same numbers that the status notices carry as "block 1"
    // and "block 2".
    EXPECT_EQ(LastParams("friend.chat.set"), (Json{{"playerId", 20}, {"status", 1}}));
    EXPECT_EQ(yui->BlockStatus, c.ret == 1 ? FriendBlockStatus::Block : FriendBlockStatus::ReleaseBlock);
    // A release is tried only after a block that took effect. In the other rounds the friend was
    // never blocked, and the expected events hold no release.
    if (c.ret == 1) {
      detail.ReleaseBlockFriend();
      Run();
      EXPECT_EQ(LastParams("friend.chat.set"), (Json{{"playerId", 20}, {"status", 2}}));
      EXPECT_EQ(yui->BlockStatus, FriendBlockStatus::ReleaseBlock);
    }
    Answer("friend.delete", {{"ret", c.ret}}, c.ret);
    detail.RemoveFriend();
    Run();
    EXPECT_EQ(LastParams("friend.delete"), (Json{{"playerId", 20}}));
    // The friend leaves the list, and the total drops from 4 to 3, only when the server has
    // confirmed it.
    EXPECT_EQ(me->GetFriend(20) == nullptr, c.ret == 1);
    EXPECT_EQ(me->TotalFriendCount, c.ret == 1 ? 3 : 4);
    const std::vector<std::string> expected =
        c.ret == 1   ? std::vector<std::string>{"block 1", "block success", "block 2", "block success", "remove success"}
        : c.ret == 2 ? std::vector<std::string>{"block failed", "remove failed"}
                     : std::vector<std::string>{};
    EXPECT_EQ(events, expected);
    // The handlers write to this round's local list, so they are detached before it goes away.
    for (auto* s : {&s1, &s2, &s3, &s4, &s5}) s->Dispose();
  }
}

TEST_F(FriendServicesTest, TheDetailShowsOnlyLoadedFriends) {
  auto yui = std::make_shared<Friend>(20);
  me->AddFriend(yui, false);
  FriendDetailViewModel detail;
  std::vector<int> changes;
  auto sub = detail.onChangeFriend.Subscribe([&](int id) { changes.push_back(id); });
  torv::test::LogCapture log;
  // Setting the same friend again announces nothing. The unknown id 99 is logged and ignored, so
  // the detail still shows Yui.
  detail.SetData(20);
  detail.SetData(20);
  detail.SetData(99);
  EXPECT_EQ(changes, (std::vector<int>{20}));
  EXPECT_EQ(detail.Model(), yui);
  EXPECT_EQ(log.Count(torv::LogLevel::Error, "Friend is not found. id:99"), 1);
  sub.Dispose();
}

TEST_F(FriendServicesTest, AnAcceptedRequestJoinsTheStripWhenItsRankIsKnown) {
  FriendStatusListViewModel strip;
  int replied = 0;
  auto sub = strip.OnFriendRequestReplyed.Subscribe([&](auto) { ++replied; });
  me->TotalFriendCount = 0;
  // The push carries no online state, which is why the status of the new entry is checked
  // separately below.
  auto reply = [](int id, const std::string& rank) {
    return Json{{"data",
                 {{"torvId", "T"}, {"playerId", id}, {"nickname", "N"}, {"imagePass", ""}, {"countryCode", 0},
                  {"rank", rank}, {"rating", 3.5}}}};
  };
  Push("friend.reply.push", reply(50, "B"));
  // "Z" is not a known rank, so the whole push is dropped: no notice, no entry in the strip and no
  // change to the total.
  Push("friend.reply.push", reply(51, "Z"));
  Run(0.5);
  EXPECT_EQ(replied, 1);
  EXPECT_EQ(strip.DataCount(), 1);
  EXPECT_EQ(strip.FriendId(0), 50);
  EXPECT_EQ(strip.Status(0), FriendStatus::PlayTBOfflineInHouse);
  EXPECT_EQ(me->TotalFriendCount, 1);
  sub.Dispose();
}

TEST_F(FriendServicesTest, StatusMarksAndTexts) {
  struct Case {
    int status;
    torv::Color color;
    const char* text;
  };
  // Statuses 1 and 2 share a text and differ in colour alone. The number 7 has no entry of its own
  // and is shown like 0.
  const Case cases[] = {{0, {0.5f, 0.5f, 0.5f, 1}, "MOnlineplayeroffline"},
                        {1, {0, 1, 0, 1}, "BoardPlay"},
                        {2, {1, 0.5f, 0, 1}, "BoardPlay"},
                        {3, {0, 1, 1, 1}, "ShopPlay"},
                        {7, {0.5f, 0.5f, 0.5f, 1}, "MOnlineplayeroffline"}};
  for (const auto& c : cases) {
    const auto s = static_cast<FriendStatus>(c.status);
    EXPECT_EQ(FriendStatusExtension::StatusColor(s), c.color) << c.status;
    EXPECT_EQ(FriendStatusExtension::StatusText(s), c.text) << c.status;
  }
}

}  // namespace

namespace {

// Icon downloads go through a stub that hands the test the completion callback. The test decides
// when a download ends and with what, and can look at the state in between.
class FriendIconTest : public torv::test::ScriptedApiTest {
 protected:
  void SetUp() override {
    ScriptedApiTest::SetUp();
    // The hook is given the address of the fixture's member, so each test can set fetchIcon
    // afterwards and still be heard.
    AccountModelHooks::Install(&model);
  }

  torv::test::AccountModelServicesStub model;
};

TEST_F(FriendIconTest, AnIconIsFetchedOnceAndKeptOnTheFriend) {
  // Each request is kept with its path and its callback, so the number of downloads can be counted
  // and the first one finished later by hand.
  std::vector<std::pair<std::string, std::function<void(ImagePtr)>>> asked;
  model.fetchIcon = [&](const std::string& path, std::function<void(ImagePtr)> done) {
    asked.emplace_back(path, std::move(done));
  };
  auto yui = std::make_shared<Friend>(20);
  yui->IconPath = "icon/20.png";
  me->AddFriend(yui, false);
  FriendListItemViewModel row(yui);
  FriendStatusListViewModel strip;
  std::vector<ImagePtr> got;
  row.LoadIconIfNotLoaded();
  // The mark for a running download is on the friend and not on the row. A second call, or another
  // view of the same friend such as the strip, therefore starts no second download.
  row.LoadIconIfNotLoaded();
  strip.LoadIconIfNotLoaded(0, [&](ImagePtr i) { got.push_back(i); });  // under way: nothing yet
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "icon/20.png");
  EXPECT_TRUE(yui->IsRequestingIcon);
  EXPECT_FALSE(row.IconLoaded);

  auto image = std::make_shared<const torv::platform::Image>();
  // Finishing the download clears the mark, keeps the image on the friend and sets the row to
  // loaded, without another call to the row.
  asked[0].second(image);
  EXPECT_FALSE(yui->IsRequestingIcon);
  EXPECT_TRUE(row.IconLoaded);
  EXPECT_EQ(yui->Icon.Value(), image);
  strip.LoadIconIfNotLoaded(0, [&](ImagePtr i) { got.push_back(i); });
  // The strip's first call was answered at once with null and not called back when the image
  // arrived. It got the image by asking again, and that came from the friend without a download.
  EXPECT_EQ(got, (std::vector<ImagePtr>{nullptr, image}));
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(FriendIconTest, AFailedDownloadMayBeAskedAgain) {
  int asked = 0;
  std::function<void(ImagePtr)> pending;
  model.fetchIcon = [&](const std::string&, std::function<void(ImagePtr)> done) {
    ++asked;
    pending = std::move(done);
  };
  auto sora = std::make_shared<Friend>(21);
  // The callback may be null when the caller does not need the result.
  LoadFriendIconIfNotLoaded(sora, nullptr);
  // A null image means the download failed. The mark must be cleared here as well, or the friend
  // would count as loading for good and the second call would start nothing.
  pending(nullptr);
  EXPECT_FALSE(sora->IsRequestingIcon);
  LoadFriendIconIfNotLoaded(sora, nullptr);
  EXPECT_EQ(asked, 2);
}

}  // namespace
