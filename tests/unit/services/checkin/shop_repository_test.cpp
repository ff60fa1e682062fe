// How the shop queries turn replies into machines, shops and messages, including the values
// a devserver never sends (odd online tags, login marks other than 1, absent lists).

#include "services/checkin/shop_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "net/session/native_net_manager.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "services/checkin/check_in_service.h"
#include "services/checkin/shop.h"
#include "services/checkin/torv_pro.h"
#include "support/connected_queue_test.h"

namespace {

// Plays the server for the shop queries. A test starts a query, Answer lets the request leave and
// pushes a reply under the action's name, and the query's callback stores what it was given for
// the test to compare.
class ShopRepositoryTest : public torv::test::ConnectedQueueTest {
 protected:
  // Lets the queue send, then answers the action with this "data".
  void Answer(const std::string& action, const std::string& data, int ret = 1) {
    // The request has to be out before its reply is pushed, so the clock moves twice: half a
    // second for the queue to send, then a tenth to deliver the answer.
    rt->Advance(0.5);
    worker->Push(action + ".back", R"({"ret":)" + std::to_string(ret) + R"(,"data":)" + data + "}");
    rt->Advance(0.1);
  }
};

TEST_F(ShopRepositoryTest, MachinesTakeTheirStatesFromTheReplyExactly) {
  // The machine query sends nothing while no shop is checked in, so this check-in has to come
  // first.
  CheckInService::Instance().CheckInShop(7, "Bullseye Bar", std::string("1000101"));
  // The optional tells "not answered yet" from "answered with an empty list". It is reset before
  // the next query, so an old answer cannot pass for a new one.
  std::optional<std::vector<std::shared_ptr<TorvPro>>> machines;
  ShopRepository::GetTorvProListByBeacon("1000101", [&](auto list) { machines = std::move(list); });
  Answer("beacon.main", R"({"machines":[
      {"id":1,"name":"Pro 1","code":"P1","logined":1,"count":4,"onlineTag":"online"},
      {"id":2,"name":"Pro 2","code":"P2","logined":2,"count":3,"onlineTag":"Online"},
      {"id":3,"name":"Pro 3","code":"P3","logined":0,"count":0,"onlineTag":"offline"},
      {"id":4,"name":"Pro 4","code":"P4","logined":-1,"count":9,"onlineTag":""}]})");
  ASSERT_TRUE(machines);
  struct Want {
    int id;
    bool login, online, over;
    int entries;
  };
  // Only a login mark of 1 counts as logged in, so 2 and -1 do not, and only the exact tag
  // "online" counts as online, so "Online" does not. The limit looks at the count alone: 4 and 9
  // are over it, 3 is not, whatever the login mark says.
  const Want want[] = {{1, true, true, true, 4}, {2, false, false, false, 3}, {3, false, false, false, 0},
                       {4, false, false, true, 9}};
  ASSERT_EQ(machines->size(), std::size(want));
  for (std::size_t i = 0; i < machines->size(); ++i) {
    const auto& m = *(*machines)[i];
    SCOPED_TRACE(m.Name());
    EXPECT_EQ(m.Id(), want[i].id);
    EXPECT_EQ(m.IsLogin, want[i].login);
    EXPECT_EQ(m.IsOnline, want[i].online);
    EXPECT_EQ(m.IsOverEntryCount(), want[i].over);
    EXPECT_EQ(m.EntryCount, want[i].entries);
  }
  EXPECT_EQ((*machines)[1]->Code, "P2");

  // No machine list in the reply: no machines, still one answer.
  machines.reset();
  ShopRepository::GetTorvProListByBeacon("1000101", [&](auto list) { machines = std::move(list); });
  Answer("beacon.main", "{}");
  ASSERT_TRUE(machines);
  EXPECT_TRUE(machines->empty());
}

TEST_F(ShopRepositoryTest, NothingIsAskedWhileNoShopIsCheckedIn) {
  bool answered = false;
  ShopRepository::GetTorvProListByBeacon("1000101", [&](auto) { answered = true; });
  rt->Advance(1.0);
  // Neither a request nor a callback follows, so a caller cannot rely on being answered in this
  // state.
  EXPECT_TRUE(worker->SentNames().empty());
  EXPECT_FALSE(answered);
}

TEST_F(ShopRepositoryTest, ShopListsAndMessages) {
  std::optional<ShopRepository::ShopList> shops;
  ShopRepository::GetShopsWithMessage([&](auto list) { shops = std::move(list); });
  Answer("shopmsg.main", R"({"datas":[
      {"sysId":7,"shopIcon":"shop/7.png","shopname":"Bullseye Bar","title":"Welcome","msgCount":2},
      {"sysId":8,"shopIcon":"","shopname":"Cafe","title":"Hello","msgCount":0}]})");
  ASSERT_TRUE(shops);
  ASSERT_EQ(shops->size(), 2u);
  const ListedShop& bar = (*shops)[0];
  EXPECT_EQ(bar.Id, 7);
  EXPECT_EQ(bar.ShopName, "Bullseye Bar");
  EXPECT_EQ(bar.IconPath, "shop/7.png");
  EXPECT_EQ(bar.MainMessageTitle, "Welcome");
  // Unread comes from msgCount: 2 makes the shop unread, 0 does not.
  EXPECT_TRUE(bar.ExistNonReadMessage());
  EXPECT_FALSE((*shops)[1].ExistNonReadMessage());

  shops.reset();
  ShopRepository::GetDisableShops([&](auto list) { shops = std::move(list); });
  // Entries of this list carry no title or msgCount. The missing title has to become an empty
  // string and must not fail the whole list.
  Answer("shopmsg.noreceive.list", R"({"datas":[{"sysId":9,"shopIcon":"i.png","shopname":"Muted"}]})");
  ASSERT_TRUE(shops);
  ASSERT_EQ(shops->size(), 1u);
  EXPECT_EQ((*shops)[0].ShopName, "Muted");
  EXPECT_EQ((*shops)[0].IconPath, "i.png");
  EXPECT_TRUE((*shops)[0].MainMessageTitle.empty());

  shops.reset();
  ShopRepository::GetShopsWithMessage([&](auto list) { shops = std::move(list); });
  Answer("shopmsg.main", "{}");
  ASSERT_TRUE(shops);
  EXPECT_TRUE(shops->empty());

  std::optional<std::vector<ShopMessage>> messages;
  ShopRepository::GetShopMessages(7, [&](auto list) { messages = std::move(list); });
  Answer("shopmsg.detail", R"({"shopName":"Bullseye Bar","msg":[{"msgTitle":"A","content":"a"},{"msgTitle":"B","content":"b"}]})");
  ASSERT_TRUE(messages);
  // The reply has no read mark, so each message starts as unread, and the order of the reply is
  // kept.
  EXPECT_EQ(*messages, (std::vector<ShopMessage>{{"A", "a", false}, {"B", "b", false}}));
}

TEST_F(ShopRepositoryTest, MutingAndReleasingAShopGoByTheRepliesRet) {
  struct Case {
    int ret;
    const char* outcome;
  };
  // Only a ret of 1 is success. Both 0 and 2 take the failure callback, so an unknown code is not
  // mistaken for a change that went through.
  for (const Case& c : {Case{1, "ok"}, Case{0, "fail"}, Case{2, "fail"}}) {
    Shop shop(7, "Bullseye Bar");
    std::string outcome;
    shop.AddDisableList([&] { outcome = "ok"; }, [&] { outcome = "fail"; });
    Answer("shopmsg.show", "{}", c.ret);
    EXPECT_EQ(outcome, c.outcome) << c.ret;
    const auto& sent = worker->SentInstructions().back();
    ASSERT_TRUE(sent.envelope);
    // Muting sends status 2 and releasing, further down, status 1, each with the id of the shop it
    // was called on.
    EXPECT_EQ(sent.envelope->params, (torv::test::FakeSocketWorker::Json{{"shopId", 7}, {"status", 2}}));
  }
  Shop shop(7, "Bullseye Bar");
  shop.RequestToEnableReceive(nullptr, nullptr);  // either callback may be absent
  Answer("shopmsg.show", "{}", 1);
  EXPECT_EQ(worker->SentInstructions().back().envelope->params,
            (torv::test::FakeSocketWorker::Json{{"shopId", 7}, {"status", 1}}));
}

// A status change that cannot go out is a failure the screen hears of, not silence.
TEST(ShopRepositoryWithoutQueueTest, AStatusChangeWithNoRequestQueueFails) {
  // A bare world without the connected queue. The clock is never moved here, so the failure has to
  // be reported inside the call itself.
  torv::test::AppWorld world;
  std::string outcome;
  ShopRepository::ChangeShopStatus(7, ShopRepository::kDoNotReceive, [&] { outcome = "ok"; }, [&] { outcome = "fail"; });
  EXPECT_EQ(outcome, "fail");
  ShopRepository::ChangeShopStatus(7, ShopRepository::kReceive, nullptr, nullptr);  // nothing to tell
}

}  // namespace
