// The request queue on a manual-clock runtime with a scripted socket worker: when steps are
// released, what a logout drops, how replies find their callers, the failure reactions with
// reported session failures, and the push streams it hands out (api/push_streams.h).

#include "api/api_caller.h"
#include "api/push_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "root/common_data_manager.h"
#include "base/log.h"
#include "root/gm.h"
#include "net/session/native_net_manager.h"
#include "model/account/friend.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/connected_queue_test.h"
#include "support/fake_socket_worker.h"
#include "support/test_phone.h"
#include "support/test_deployment.h"

namespace {

using Json = nlohmann::ordered_json;
using torv::test::FakeSocketWorker;


// What the screens would show, as a list of lines.
class RecordingReactions : public torv::api::IApiReactions {
 public:
  // lines keeps the order of events, while loading holds just the latest state. Tests that care
  // about the indicator having gone up and down compare lines; the others look at the flag.
  std::vector<std::string> lines;
  std::vector<torv::api::ReactionDialog> dialogs;
  bool loading = false;
  int quits = 0;
  void ShowLoading() override {
    loading = true;
    lines.push_back("loading+");
  }
  void HideLoading() override {
    loading = false;
    lines.push_back("loading-");
  }
  void ShowDialog(torv::api::ReactionDialog d) override {
    // The message is read before d is moved into dialogs; the other way round this would read a
    // moved-from string.
    lines.push_back("dialog:" + d.message);
    dialogs.push_back(std::move(d));
  }
  void QuitApp() override { ++quits; }
};

class APICallerTest : public torv::test::ConnectedQueueTest {
 protected:
  // Starts the queue without opening a connection. Each test calls Connect() when it needs one,
  // which lets a test queue a request with no socket at all or subscribe before the connection is
  // accepted.
  void SetUp() override {
    StartQueue();
    api->SetReactions(&reactions);
    // AddTo ties the subscription to the queue's lifetime, so failures are collected through the
    // whole test and need no Dispose.
    api->OnSessionFailure.Subscribe([this](const torv::api::SessionFailure& f) { failures.push_back(f); }).AddTo(*api);
    Log::EnableLog = true;
  }

  // A request whose reply is recorded with its tag.
  void Ask(const std::string& action, const std::string& tag, Json data = Json::object()) {
    // The step returns true to say that a request was sent and a reply is due. The reply handler
    // joins the request's tag with the reply's "who", so a mix-up is visible: "card of 3<-9" would
    // mean that the first request took the second one's answer.
    api->Queue(
        action,
        [action, data](NativeNetManager& n) {
          n.MakeSocketCall(action, {"tag", data.value("tag", std::string())});
          return true;
        },
        [this, tag](const Json& reply) { answered.push_back(tag + "<-" + reply["data"].value("who", std::string())); });
  }

  // Sent names with the app time of the frame that sent them.
  std::vector<std::pair<std::string, double>> RunRecordingSends(FakeSocketWorker& worker, double seconds) {
    std::vector<std::pair<std::string, double>> sends;
    // Starting at the current count leaves out what was sent before this call, such as the
    // requests of an earlier case on the same worker.
    std::size_t seen = worker.SentInstructions().size();
    const double end = clock->RealTime() + seconds;
    while (clock->RealTime() < end) {
      // Frames finer than the fixed step, so each send is seen on the tick that made it.
      clock->Advance(0.01);
      rt->Frame();
      for (; seen < worker.SentInstructions().size(); ++seen) {
        // The time is that of the frame in which the send was noticed, so it is exact to one frame
        // of 0.01 seconds.
        sends.emplace_back(worker.SentInstructions()[seen].Name(), clock->RealTime());
      }
    }
    return sends;
  }

  RecordingReactions reactions;
  std::vector<torv::api::SessionFailure> failures;
  std::vector<std::string> answered;
};

TEST_F(APICallerTest, StepsLeaveInCallOrderMoreThanTheRequestDurationApart) {
  struct Case {
    const char* name;
    double idleBefore;  // the queue stands empty this long before the calls
  };
  for (const Case& c : {Case{"right after start", 0.0}, Case{"after a long idle queue", 5.0}}) {
    SCOPED_TRACE(c.name);
    auto& worker = Connect();
    rt->Advance(c.idleBefore);
    const std::size_t before = worker.SentInstructions().size();
    const double calledAt = clock->RealTime();
    Ask("player.list", "a");
    Ask("friend.list", "b");
    Ask("coupon.main", "c");
    // Three steps a little over 0.4 seconds apart are out in under 1.5 seconds. The rest of the 3
    // seconds is there to catch a step that is sent twice.
    auto sends = RunRecordingSends(worker, 3.0);
    ASSERT_EQ(sends.size(), 3u);
    EXPECT_EQ(sends[0].first, "player.list");
    EXPECT_EQ(sends[1].first, "friend.list");
    EXPECT_EQ(sends[2].first, "coupon.main");
    // Idle time before the call does not count towards the first send.
    EXPECT_GT(sends[0].second - calledAt, 0.4);
    // The same window holds in both cases. If the wait were measured from the last send, the 5
    // idle seconds would already cover it and the first step would leave at once.
    EXPECT_LT(sends[0].second - calledAt, 0.5);
    EXPECT_GT(sends[1].second - sends[0].second, 0.4);
    EXPECT_GT(sends[2].second - sends[1].second, 0.4);
    EXPECT_EQ(worker.SentInstructions().size(), before + 3);  // nothing resent
    EXPECT_EQ(api->QueuedCount(), 0u);
  }
}

TEST_F(APICallerTest, LogoutDropsQueuedStepsUnsent) {
  auto& worker = Connect();
  // Gives the first request an answer that could reach its handler, so an empty answered list
  // later means that the logout retired the request, not that no reply existed.
  worker.Answer("player.list", R"({"ret":1,"data":{"who":"server"}})");
  Ask("player.list", "first");
  Ask("player.list", "second");
  Ask("player.list", "third");
  rt->Advance(0.45);  // the first one is out, its answer not yet read
  api->OnLogout();
  // Long enough for both remaining steps to have left if the logout had kept them in the queue.
  rt->Advance(3.0);
  EXPECT_EQ(worker.SentNames(), std::vector<std::string>{"player.list"});
  // The answer to what was sent for the account that signed out reaches nobody.
  EXPECT_TRUE(answered.empty());
  // Requests in flight are counted under the name of the reply they wait for, hence the ".back".
  EXPECT_EQ(api->InFlight("player.list.back"), 0u);
  EXPECT_FALSE(reactions.loading);
}

TEST_F(APICallerTest, EachReplyReachesTheRequestThatAskedForIt) {
  auto& worker = Connect();
  Ask("player.card", "card of 3");
  Ask("player.card", "card of 9");
  // One second covers two sends at just over 0.4 seconds each.
  rt->Advance(1.0);  // both are out, no reply yet
  ASSERT_EQ(api->InFlight("player.card.back"), 2u);
  worker.Push("player.card.back", R"({"ret":1,"data":{"who":"3"}})");
  worker.Push("player.card.back", R"({"ret":1,"data":{"who":"9"}})");
  worker.Push("player.card.back", R"({"ret":1,"data":{"who":"stray"}})");
  rt->Advance(0.2);
  // The replies carry nothing that names their request, so they are matched in sending order: the
  // oldest waiting request takes the next reply. The third finds nobody waiting and is dropped.
  EXPECT_EQ(answered, (std::vector<std::string>{"card of 3<-3", "card of 9<-9"}));
  EXPECT_FALSE(reactions.loading);
}

// A deliberate end of the connection retires what was sent on it like a lost one does: after
// signing out and in again, the old account's request must not take the new one's reply.
TEST_F(APICallerTest, ADeliberateDisconnectRetiresWhatWasInFlight) {
  struct Case {
    const char* name;
    std::function<void()> disconnect;
  };
  // The first case logs out before closing, the second just closes. Retiring the request must
  // therefore work from the disconnect alone, without the help of OnLogout.
  const std::vector<Case> cases{
      {"sign-out", [this] {
         api->OnLogout();
         nm->Dispose();
       }},
      {"the session ended alone", [this] { nm->Dispose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list belongs to the fixture and would still hold the previous case's answer.
    answered.clear();
    Connect();
    Ask("player.card", "card of 3");
    rt->Advance(0.45);
    ASSERT_EQ(api->InFlight("player.card.back"), 1u);
    c.disconnect();
    rt->Advance(0.1);
    EXPECT_EQ(api->InFlight("player.card.back"), 0u);
    EXPECT_FALSE(reactions.loading);

    // This is where a leftover would show. With the old request still first in line, the new reply
    // would be recorded as "card of 3<-9" and the new request would go on waiting.
    auto& worker = Connect();
    Ask("player.card", "card of 9");
    rt->Advance(0.45);
    worker.Push("player.card.back", R"({"ret":1,"data":{"who":"9"}})");
    rt->Advance(0.1);
    EXPECT_EQ(answered, std::vector<std::string>{"card of 9<-9"});
    nm->Dispose();
  }
}

// Only the action a notice names tells which request it rejects; without one nothing is
// retired, so the request still gets its own reply.
TEST_F(APICallerTest, ANoticeWithoutAnActionRetiresNothing) {
  auto& worker = Connect();
  Ask("player.card", "card");
  rt->Advance(0.45);
  worker.Push("notify", R"({"ret":1,"data":{"code":"player.card","msg":"Try later."}})");
  // An action that is null counts the same as one that is absent. The code field names the request
  // in both notices, yet it must not be used to pick one.
  worker.Push("notify", R"({"ret":1,"data":{"code":"player.card","msg":"Again.","action":null}})");
  rt->Advance(0.1);
  EXPECT_EQ(api->InFlight("player.card.back"), 1u);
  worker.Push("player.card.back", R"({"ret":1,"data":{"who":"server"}})");
  rt->Advance(0.1);
  EXPECT_EQ(answered, std::vector<std::string>{"card<-server"});
}

TEST_F(APICallerTest, ARejectedRequestIsReportedOnceAndItsCallbackNeverRuns) {
  auto& worker = Connect();
  Ask("player.update", "rejected");
  Ask("player.update", "accepted");
  rt->Advance(0.45);
  // Just the first request is out at 0.45 seconds; the second is still queued. The notice
  // therefore retires "rejected", and the reply that follows belongs to "accepted".
  worker.Push("notify", R"({"ret":1,"data":{"code":"player.update","msg":"Nickname taken.","action":"player.update"}})");
  rt->Advance(0.5);  // the second goes out after the rejection
  worker.Push("player.update.back", R"({"ret":1,"data":{"who":"second"}})");
  rt->Advance(0.2);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].kind, torv::api::SessionFailure::Kind::RequestRejected);
  EXPECT_EQ(failures[0].message, "Nickname taken.");
  EXPECT_TRUE(reactions.dialogs.empty());  // the dialog is the screens' business
  EXPECT_EQ(answered, std::vector<std::string>{"accepted<-second"});
}

TEST_F(APICallerTest, AStepTheSessionCannotSendTakesTheIndicatorDown) {
  // No socket at all: the session drops the request.
  Ask("player.list", "dropped");
  rt->Advance(0.5);
  // The indicator goes up for the queued step although nothing can be sent, so the failed send has
  // to take it down again; no reply will ever do it.
  EXPECT_EQ(reactions.lines, (std::vector<std::string>{"loading+", "loading-"}));
  EXPECT_EQ(api->InFlight("player.list.back"), 0u);

  // A step that chooses to send nothing.
  auto& worker = Connect();
  reactions.lines.clear();
  // Returning false tells the queue that no reply is due, so it must neither keep the request in
  // flight nor leave the indicator up.
  api->Queue("beacon.main", [](NativeNetManager&) { return false; }, [this](const Json&) { answered.push_back("x"); });
  rt->Advance(0.5);
  EXPECT_TRUE(worker.SentNames().empty());
  EXPECT_EQ(reactions.lines, (std::vector<std::string>{"loading+", "loading-"}));
  EXPECT_EQ(api->InFlight("beacon.main.back"), 0u);

  // A request nobody answers.
  reactions.lines.clear();
  // This request does reach the socket but expects no reply, so the indicator must not stay up
  // waiting for one.
  api->RegisterNotification("push-token");
  rt->Advance(0.5);
  EXPECT_EQ(worker.SentNames(), std::vector<std::string>{"user.devicetoken.sync"});
  EXPECT_FALSE(reactions.loading);
  EXPECT_TRUE(answered.empty());
}

TEST_F(APICallerTest, ALostConnectionRetiresWhatWasInFlight) {
  auto& worker = Connect();
  int disconnects = 0;
  auto sub = api->OnDisconnectServer.Subscribe([&](torv::rx::Unit) { ++disconnects; });
  Ask("player.list", "lost");
  rt->Advance(0.45);
  // Makes sure the indicator is up first; otherwise the check after the failure would pass even if
  // nothing had lowered it.
  ASSERT_TRUE(reactions.loading);
  worker.Fail("distconnection");
  rt->Advance(0.1);
  EXPECT_EQ(disconnects, 1);
  EXPECT_FALSE(reactions.loading);
  EXPECT_EQ(api->InFlight("player.list.back"), 0u);
  // The handler captures a local counter, while the queue belongs to the fixture and outlives it.
  sub.Dispose();
}

TEST_F(APICallerTest, SessionFailuresTakeTheIndicatorDownAndAreReported) {
  using Kind = torv::api::SessionFailure::Kind;
  struct Case {
    const char* name;
    std::function<void(FakeSocketWorker&)> raise;
    Kind kind;
  };
  // Three of the failures arrive as messages from the server. The last is raised on the session's
  // own event, so its case ignores the worker it is given.
  const std::vector<Case> cases{
      {"restart", [](FakeSocketWorker& w) { w.Push("notify", R"({"ret":1,"data":{"code":"restart","msg":""}})"); },
       Kind::NeedRestart},
      {"other login", [](FakeSocketWorker& w) { w.Push("other.login", R"({"ret":1,"data":{}})"); }, Kind::SignedInElsewhere},
      {"upgrade",
       [](FakeSocketWorker& w) { w.Push("zeapp.version.push", R"({"ret":1,"data":{"verStatus":"upgrade_must"}})"); },
       Kind::UpgradeRequired},
      {"reconnect failed", [this](FakeSocketWorker&) { nm->onFailedReconnectServerServer.Raise(); }, Kind::ReconnectFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& worker = Connect();
    // Cleared after connecting, so that only what this case raises is counted.
    failures.clear();
    // Puts the indicator up without queueing a request, so it is the failure itself that must
    // lower it.
    api->ShowWaitingDialog();
    c.raise(worker);
    rt->Advance(0.1);
    EXPECT_FALSE(reactions.loading);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, c.kind);
    EXPECT_TRUE(reactions.dialogs.empty());
    // Ends this case's session, so the next one starts on a fresh connection.
    nm->Dispose();
    rt->Advance(0.1);
  }
}

TEST_F(APICallerTest, ARejectedShopLookUpAlsoRunsTheBeaconShopHandler) {
  auto& worker = Connect();
  std::vector<std::string> order;
  auto onShop = api->OnFailBeaconShopRequest.Add([&] { order.push_back("beacon shop"); });
  // No look-up was queued: the notice alone runs the handler. The handler comes in addition to the
  // general report, which is why one failure is expected as well.
  worker.Push("notify", R"({"ret":1,"data":{"code":"beacon.shop","msg":"No shop here.","action":"beacon.shop"}})");
  rt->Advance(0.1);
  EXPECT_EQ(order, std::vector<std::string>{"beacon shop"});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].message, "No shop here.");
  onShop.Dispose();
}

TEST_F(APICallerTest, PushesBecomeStreamsUntilCancelled) {
  auto& worker = Connect();
  auto& pushes = api->Pushes();
  std::vector<std::string> seen;
  auto s1 = pushes.NeedPlayerzDataRequest.Subscribe([&](torv::rx::Unit) { seen.push_back("playdata"); });
  auto s2 = pushes.OnCouponReceive.Subscribe([&](const auto& r) { seen.push_back("coupon:" + std::to_string(r.ret)); });
  auto s3 = pushes.OnFriendRequestedSent.Subscribe([&](const std::shared_ptr<Friend>& f) {
    seen.push_back("invite:" + f->Name + ":" + std::to_string(static_cast<int>(f->Country)) + ":" +
                   RankExtension::StringValue(f->Rank) + ":" + std::to_string(f->Id));
  });
  auto s4 = pushes.OnChatMessageReceive.Subscribe([&](const auto& r) { seen.push_back("chat:" + r.data.content); });
  auto s5 = pushes.OnFriendReply.Subscribe([&](const auto& r) { seen.push_back("reply:" + r.data.data.nickname); });
  // The same five pushes are used before and after cancelling, so a difference in what is seen can
  // come only from the subscriptions.
  auto pushAll = [&] {
    worker.Push("playerdata.changed.push", R"({"ret":1,"data":{}})");
    worker.Push("coupon.push", R"({"ret":1,"data":{}})");
    worker.Push("friend.invite.push",
                R"({"ret":1,"data":{"data":{"torvId":"T1","playerId":42,"nickname":"Ann","imagePass":"",)"
                R"("countryCode":12345,"rank":"SS","rating":7.5}}})");
    worker.Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":42,"content":"hi","type":1}})");
    worker.Push("friend.reply.push", R"({"ret":1,"data":{"data":{"nickname":"Bob"}}})");
    rt->Advance(0.1);
  };
  // These calls connect the streams to the socket, while s1 to s5 merely listen to the streams.
  // Connect has already hooked up at least the coupon and chat streams, as the next test shows, so
  // subscribing again must not deliver a push twice: one line per push is expected.
  pushes.SubscribePlayerDataChanged();
  pushes.SubscribeToCouponReceive();
  pushes.SubscribeToFriendRequestedSent();
  pushes.SubscribeToChatMessageReceive();
  pushes.SubscribeToFriendReply();
  pushAll();
  EXPECT_EQ(seen, (std::vector<std::string>{"playdata", "coupon:1", "invite:Ann:12345:SS:42", "chat:hi", "reply:Bob"}));
  EXPECT_FALSE(reactions.loading);
  EXPECT_TRUE(reactions.lines.empty());  // pushes leave the indicator alone

  seen.clear();
  // Cancelling cuts the streams off from the socket. The five listeners stay subscribed, so
  // silence afterwards shows that the streams no longer pass anything on.
  pushes.CancelSubscrivePlayerDataChanged();
  pushes.CancelSubscribeToCouponReceive();
  pushes.CancelSubscribeToFriendRequestedSent();
  pushes.CancelSubscribeToChatMessageReceive();
  pushes.CancelSubscribeToFriendReply();
  pushAll();
  EXPECT_TRUE(seen.empty());
  // The handlers write to the local list, so they must be gone before it is.
  for (auto* s : {&s1, &s2, &s3, &s4, &s5}) s->Dispose();
}

TEST_F(APICallerTest, AnAcceptedConnectionSubscribesTheQueuesPushStreams) {
  // The queue hands its streams to the connection service; nobody subscribes them by hand.
  std::vector<std::string> seen;
  // The listeners are attached before there is a connection and must still receive what arrives on
  // the one opened later.
  auto& pushes = api->Pushes();
  auto s1 = pushes.OnCouponReceive.Subscribe([&](const auto& r) { seen.push_back("coupon:" + std::to_string(r.ret)); });
  auto s2 = pushes.OnChatMessageReceive.Subscribe([&](const auto& r) { seen.push_back("chat:" + r.data.content); });
  auto& worker = Connect();
  worker.Push("coupon.push", R"({"ret":1,"data":{}})");
  worker.Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":42,"content":"hi","type":1}})");
  rt->Advance(0.1);
  EXPECT_EQ(seen, (std::vector<std::string>{"coupon:1", "chat:hi"}));
  s1.Dispose();
  s2.Dispose();
}

TEST_F(APICallerTest, OnlyTheNewestGuestRegistrationTakesAReplyAndOnlyOnce) {
  auto& worker = Connect();
  api->Queue(
      "account.guest.register",
      [](NativeNetManager& n) {
        n.RegisterGuestAccount(std::string("device"));
        return true;
      },
      [this](const Json&) { answered.push_back("guest"); }, true);
  rt->Advance(0.5);
  worker.Push("account.guest.register.back", R"({"ret":1,"data":{}})");
  // Both replies are waiting before the next frame runs, so the first must remove its listener in
  // time for the second to find none.
  worker.Push("account.guest.register.back", R"({"ret":1,"data":{}})");
  rt->Advance(0.2);
  EXPECT_EQ(answered, std::vector<std::string>{"guest"});
  // Asks the session itself: the listener has to be gone, not merely ignoring further replies, or
  // it could take the reply to a later registration.
  EXPECT_TRUE(nm->ListenersOf("account.guest.register.back").empty());
}

}  // namespace
