// The action dispatcher on a runtime with a manual clock: the hand-over to the main thread,
// the dispatch order, the listener registry, the reply stream, the form helpers and the
// reconnect loop.

#include "net/transport/online_net_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/digests.h"
#include "net/transport/message_depth.h"
#include "runtime/runtime.h"
#include "support/log_capture.h"
#include "support/scripted_peer.h"
#include "support/test_deployment.h"

namespace TBNetCore {
namespace {

using nlohmann::ordered_json;
using torv::LogLevel;
using torv::runtime::ManualClock;
using torv::runtime::Runtime;
using torv::runtime::SceneObject;

// The session manager's hooks, recorded.
class RecordingController : public OnlineNetController {
 public:
  // Points at the fixture's list, so that DecodeData and the listeners write into one sequence and
  // their order can be compared. While it is null nothing is recorded.
  std::vector<std::string>* events = nullptr;
  int initCalls = 0;
  int disposeCalls = 0;
  // Result, action and a copy of the data for each call; the tree comes in by reference and
  // belongs to the dispatch.
  std::vector<std::tuple<int, std::string, ordered_json>> decoded;
  // Guards handedOver, which the receive worker raises while the test's thread waits on it.
  std::mutex handedOverMutex;
  std::condition_variable handedOverChanged;
  int handedOver = 0;

  // Runs within the dispatch that Frame drives on the test's own thread, so these lists need no
  // lock.
  void DecodeData(int result, const std::string& action, const ordered_json& data) override {
    decoded.emplace_back(result, action, data);
    if (events) events->push_back("decode " + action);
  }
  // Only counts the attempt and opens no socket. The connected flag thus stays as the test sets
  // it, and the reconnect loop can run without a server.
  void InitOnlineScocket() override { ++initCalls; }
  // The receive worker's hand-over, counted so a test can wait for it instead of polling.
  bool SocketDataCallback(const std::string& action, const std::string& data) override {
    // The base class posts the work before the count goes up. When WaitForHandOvers returns true,
    // the work is therefore already queued and the next Frame will dispatch it.
    const bool posted = OnlineNetController::SocketDataCallback(action, data);
    {
      // The lock ends before the notify, so the woken thread does not run straight into a mutex
      // that is still held.
      std::lock_guard lock(handedOverMutex);
      ++handedOver;
    }
    handedOverChanged.notify_all();
    return posted;
  }
  // The condition is tested before sleeping, so a hand-over that came earlier is not missed. After
  // five seconds without enough of them it returns false, and the test fails instead of hanging.
  bool WaitForHandOvers(int n) {
    std::unique_lock lock(handedOverMutex);
    return handedOverChanged.wait_for(lock, std::chrono::seconds(5), [&] { return handedOver >= n; });
  }
  void StartSocketWorkerForTest(const std::string& ip, int port) { StartSocketWorker(ip, port, "t"); }
  // The count comes on top of the real disposal; the reconnect tests read it as the number of
  // rounds begun.
  void Dispose() override {
    ++disposeCalls;
    OnlineNetController::Dispose();
  }
};

class OnlineNetControllerTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so clock must stay declared before
  // runtime, which takes it as an argument. The clock starts at 100 s and moves only when a test
  // advances it.
  OnlineNetControllerTest() : clock(std::make_shared<ManualClock>(100.0)), runtime(clock) {
    Runtime::SetCurrent(&runtime);
    settings = torv::test::InstallTestDeployment();
    // The runtime's scene object owns the controller. net only points to it and is no longer valid
    // once that object is destroyed.
    net = &runtime.CreateObject("CloudNetManager").AddComponent<RecordingController>();
    net->events = &events;
  }
  // The body runs before the members are destroyed, so the current runtime is cleared while the
  // object it points to still exists.
  ~OnlineNetControllerTest() override { Runtime::SetCurrent(nullptr); }

  // An instruction as the receive worker hands it over, dispatched in the next frame.
  void Receive(const std::string& action, const std::string& msg) {
    net->SocketDataCallback(action, msg);
    runtime.Frame();
  }
  SceneObject& Target(const std::string& name) { return runtime.CreateObject(name); }
  // A callback that records its name and the tree it got.
  Del_NetDataCallback Record(const std::string& name) {
    // The tree is copied into trees, since the reference is only good during the dispatch.
    return [this, name](const ordered_json& tree) {
      events.push_back(name);
      trees.push_back(tree);
    };
  }
  int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

  // Declared first, so it is built before the runtime and destroyed after it, and captures what
  // both ends of the runtime's life log.
  torv::test::LogCapture log;
  std::shared_ptr<ManualClock> clock;
  Runtime runtime;
  torv::DeploymentSettings settings;
  RecordingController* net = nullptr;
  std::vector<std::string> events;
  std::vector<ordered_json> trees;
};

TEST_F(OnlineNetControllerTest, ListenKeysFollowTheNamingRules) {
  struct Case {
    std::string action;
    std::string key;
    bool warns;
  };
  // A plain action listens under its name plus ".back". The other three are already full keys and
  // stay as they are; those with push or back bring a warning, the receive one does not.
  const Case cases[] = {
      {"player.card", "player.card.back", false},
      {"coupon.push", "coupon.push", true},
      {"chat.msg.receive", "chat.msg.receive", false},
      {"user.login.back", "user.login.back", true},
  };
  SceneObject& caller = Target("APICaller");
  for (const Case& c : cases) {
    // Without this, a warning from an earlier case could be taken for one of the next.
    log.Clear();
    net->Reg_Callback(c.action, caller, Record(c.action));
    EXPECT_EQ(net->ListenersOf(c.key).size(), 1u) << c.action;
    EXPECT_EQ(log.Has(LogLevel::Warning, "发现一个带有back或者push字段的注册监听" + c.action), c.warns) << c.action;
    EXPECT_TRUE(log.Has(LogLevel::Info, "|APICaller| 注册监听动作：|" + c.key + "|")) << c.action;
  }
}

TEST_F(OnlineNetControllerTest, RegisteringAgainReplacesTheTargetsEntry) {
  SceneObject& caller = Target("APICaller");
  // The first entry would fire once and the second stays. Two replies tell them apart: had the old
  // callback or its flag survived, the second reply would show it.
  net->Reg_Callback("player.card", caller, Record("first"), /*fireOnce*/ true);
  net->Reg_Callback("player.card", caller, Record("second"), /*fireOnce*/ false);
  ASSERT_EQ(net->ListenersOf("player.card.back").size(), 1u);

  Receive("player.card.back", R"({"ret":1,"data":{}})");
  Receive("player.card.back", R"({"ret":1,"data":{}})");
  EXPECT_EQ(events, (std::vector<std::string>{"decode player.card.back", "second", "decode player.card.back", "second"}));
}

TEST_F(OnlineNetControllerTest, DispatchGoesToStreamThenDecodeThenListenersLatestFirst) {
  SceneObject& a = Target("a");
  SceneObject& b = Target("b");
  net->Reg_Callback("playerdata.all", a, Record("a"));
  net->Reg_Callback("playerdata.all", b, Record("b"));
  auto subscription = net->mSocktSubject.AsObservable().Subscribe(
      [this](const SubjectForPavoSocket& item) { events.push_back("stream " + item.action); });

  const std::string msg = R"({"ret":1,"data":{"rating":12.5}})";
  // Called directly and not through Receive, to look at the state between the hand-over and the
  // frame that dispatches it.
  net->SocketDataCallback("playerdata.all.back", msg);
  EXPECT_TRUE(events.empty()) << "nothing runs before the next frame";
  runtime.Frame();

  // b was registered after a and so runs before it.
  EXPECT_EQ(events, (std::vector<std::string>{"stream playerdata.all.back", "decode playerdata.all.back", "b", "a"}));
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_EQ(trees[0], ordered_json::parse(msg)) << "listeners get the whole reply";
  EXPECT_EQ(std::get<0>(net->decoded[0]), 1);
  EXPECT_EQ(std::get<2>(net->decoded[0]), ordered_json::parse(R"({"rating":12.5})")) << "DecodeData gets the data";
  EXPECT_TRUE(log.Has(LogLevel::Info, "> back data: " + msg));
  subscription.Dispose();
}

TEST_F(OnlineNetControllerTest, FireOnceAndDestroyedTargetsLeaveTheRegistry) {
  SceneObject& once = Target("once");
  SceneObject& gone = Target("gone");
  SceneObject& stays = Target("stays");
  net->Reg_Callback("coupon.push", stays, Record("stays"));
  net->Reg_Callback("coupon.push", gone, Record("gone"));
  net->Reg_Callback("coupon.push", once, Record("once"), /*fireOnce*/ true);
  runtime.Destroy(gone);
  // Destruction takes effect at the end of a frame, so one must pass before the target counts as
  // gone.
  runtime.Frame();

  Receive("coupon.push", R"({"ret":1,"data":{}})");
  Receive("coupon.push", R"({"ret":1,"data":{}})");
  // Two pushes, one call: the entry leaves with its first delivery. The dead target's entry goes
  // without its callback being run, and only the lasting one remains.
  EXPECT_EQ(Count("once"), 1);
  EXPECT_EQ(Count("gone"), 0);
  EXPECT_EQ(Count("stays"), 2);
  ASSERT_EQ(net->ListenersOf("coupon.push").size(), 1u);
  EXPECT_EQ(net->ListenersOf("coupon.push")[0].Target.Get(), &stays);
}

TEST_F(OnlineNetControllerTest, EntryWithoutCallbackCallsTheTargetsNamedHandler) {
  SceneObject& withHandler = Target("with");
  SceneObject& without = Target("without");
  nlohmann::json got;
  // The handler's name is the listen key with its dots turned into underscores and "_Callback"
  // added: coupon.push becomes coupon_push_Callback.
  withHandler.SetHandler("coupon_push_Callback", [&](const nlohmann::json& tree) { got = tree; });
  net->Reg_Callback("coupon.push", withHandler, nullptr);
  net->Reg_Callback("coupon.push", without, nullptr);

  Receive("coupon.push", R"({"ret":1,"data":{"couponId":3}})");
  EXPECT_EQ(got, nlohmann::json::parse(R"({"ret":1,"data":{"couponId":3}})"));
  EXPECT_EQ(net->ListenersOf("coupon.push").size(), 2u) << "a target without the handler just ignores it";
}

// A large reply is parsed once: the stream, DecodeData and every listener read that one
// tree, and all named handlers share one converted copy.
TEST_F(OnlineNetControllerTest, OneParsedTreeServesEveryConsumer) {
  // Addresses are kept, not contents, because equal copies would pass a comparison of values. The
  // tree may be gone after the frame, so the pointers are compared but never followed.
  const ordered_json* streamed = nullptr;
  auto subscription = net->mSocktSubject.AsObservable().Subscribe(
      [&](const SubjectForPavoSocket& item) { streamed = &item.data; });
  std::vector<const ordered_json*> seen;
  for (const char* name : {"a", "b"}) {
    net->Reg_Callback("friend.list", Target(name), [&](const ordered_json& tree) { seen.push_back(&tree); });
  }
  std::vector<const nlohmann::json*> handled;
  for (const char* name : {"c", "d"}) {
    SceneObject& target = Target(name);
    target.SetHandler("friend_list_back_Callback", [&](const nlohmann::json& tree) { handled.push_back(&tree); });
    net->Reg_Callback("friend.list", target, nullptr);
  }
  Receive("friend.list.back", R"({"ret":1,"data":{"friendList":[{"playerId":7}]}})");
  ASSERT_NE(streamed, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], streamed);
  EXPECT_EQ(seen[1], streamed);
  ASSERT_EQ(handled.size(), 2u);
  // Handlers take a different JSON type from the callbacks, so the tree has to be converted; equal
  // addresses show that this was done once for both.
  EXPECT_EQ(handled[0], handled[1]);
  ASSERT_EQ(net->decoded.size(), 1u);
  EXPECT_EQ(std::get<2>(net->decoded[0]), ordered_json::parse(R"({"friendList":[{"playerId":7}]})"));
  subscription.Dispose();
}

TEST_F(OnlineNetControllerTest, UnRegisterTakesTheFullKey) {
  SceneObject& caller = Target("APICaller");
  net->Reg_Callback("player.card", caller, Record("card"));
  // Registering adds ".back" but removing does not, so the short name finds no entry and the
  // listener stays.
  net->UnReg_Callback("player.card", caller);
  EXPECT_EQ(net->ListenersOf("player.card.back").size(), 1u);
  net->UnReg_Callback("player.card.back", caller);
  EXPECT_TRUE(net->ListenersOf("player.card.back").empty());
}

TEST_F(OnlineNetControllerTest, CallbacksMayChangeTheRegistryDuringTheWalk) {
  SceneObject& first = Target("first");
  SceneObject& second = Target("second");
  SceneObject& late = Target("late");
  net->Reg_Callback("friend.list", first, Record("first"));
  // Runs first (registered last): adds a listener and removes the one that would run next.
  net->Reg_Callback("friend.list", second, [&](const ordered_json&) {
    events.push_back("second");
    net->Reg_Callback("friend.list", late, Record("late"));
    net->UnReg_Callback("friend.list.back", first);
  });

  Receive("friend.list.back", R"({"ret":1,"data":[]})");
  // An entry removed during the walk no longer gets its turn, and one added during the walk waits
  // for the next message.
  EXPECT_EQ(events, (std::vector<std::string>{"decode friend.list.back", "second"}));
  events.clear();
  Receive("friend.list.back", R"({"ret":1,"data":[]})");
  // late was registered after second and so now runs first. Registering it again from the callback
  // replaces its entry and does not add another.
  EXPECT_EQ(events, (std::vector<std::string>{"decode friend.list.back", "late", "second"}));
}

TEST_F(OnlineNetControllerTest, ThrowingListenerDoesNotStopTheOthers) {
  SceneObject& calm = Target("calm");
  SceneObject& faulty = Target("faulty");
  net->Reg_Callback("shopmsg.main", calm, Record("calm"));
  // The checked lookup throws because the key is not there. Being registered last, this listener
  // runs first, so calm is reached only if the exception is caught around each listener.
  net->Reg_Callback("shopmsg.main", faulty, [](const ordered_json& tree) { (void)tree.at("missing"); });
  Receive("shopmsg.main.back", R"({"ret":1,"data":{}})");
  EXPECT_EQ(Count("calm"), 1);
  // Throwing does not cost a listener its place in the registry.
  EXPECT_EQ(net->ListenersOf("shopmsg.main.back").size(), 2u);
}

TEST_F(OnlineNetControllerTest, NonJsonMessageStillReachesDecodeAndListeners) {
  SceneObject& caller = Target("APICaller");
  net->Reg_Callback("chat.msg.receive", caller, Record("chat"));
  // The stream has no tree to pass on and signals an error. DecodeData and the listeners are still
  // called, with an empty object in place of the reply and result 0 for DecodeData.
  bool failed = false;
  auto subscription = net->mSocktSubject.AsObservable().Subscribe(
      [](const SubjectForPavoSocket&) {}, [&](std::exception_ptr) { failed = true; });

  Receive("chat.msg.receive", "not json {");
  EXPECT_TRUE(failed);
  EXPECT_TRUE(log.Has(LogLevel::Error, "解析数据出错啦: "));
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_EQ(trees[0], ordered_json::object());
  ASSERT_EQ(net->decoded.size(), 1u);
  EXPECT_EQ(std::get<0>(net->decoded[0]), 0);
  EXPECT_EQ(std::get<2>(net->decoded[0]), ordered_json::object());
}

// Copying, comparing or writing back a tree recurses per level, so a hostile depth must be
// refused before any of that happens; brackets inside strings are text, not depth.
TEST_F(OnlineNetControllerTest, MessagesNestedTooDeeplyAreTreatedAsMalformed) {
  // As many closing brackets as opening ones, so the text is valid JSON and only its depth can be
  // the reason for a refusal.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    const char* name;
    std::string msg;
    bool accepted;
  };
  // The outer object is a level of its own: kMaxMessageDepth arrays inside it are one too many,
  // and kMaxMessageDepth - 1 reach the limit exactly. In the last case the escaped quote does not
  // end the string, so the brackets after it add no depth.
  const Case cases[] = {
      {"100000 levels", R"({"ret":1,"data":)" + nested(100'000) + "}", false},
      {"one level over the limit", R"({"ret":1,"data":)" + nested(kMaxMessageDepth) + "}", false},
      {"at the limit", R"({"ret":1,"data":)" + nested(kMaxMessageDepth - 1) + "}", true},
      {"brackets in a string after an escaped quote",
       R"({"ret":1,"data":"\")" + std::string(100'000, '[') + R"("})", true},
  };
  SceneObject& caller = Target("APICaller");
  net->Reg_Callback("playerdata.all", caller, Record("listener"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    trees.clear();
    net->decoded.clear();
    int errors = 0;
    // Subscribed anew for each case, because an error ends a subscription.
    auto subscription = net->mSocktSubject.AsObservable().Subscribe([](const SubjectForPavoSocket&) {},
                                                                   [&](std::exception_ptr) { ++errors; });
    Receive("playerdata.all.back", c.msg);
    ASSERT_EQ(trees.size(), 1u);
    ASSERT_EQ(net->decoded.size(), 1u);
    EXPECT_EQ(log.Has(LogLevel::Error, "解析数据出错啦: "), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(trees[0], ordered_json::parse(c.msg));
      EXPECT_EQ(std::get<0>(net->decoded[0]), 1);
      EXPECT_EQ(errors, 0);
    } else {
      EXPECT_EQ(trees[0], ordered_json::object());
      EXPECT_EQ(std::get<0>(net->decoded[0]), 0);
      EXPECT_EQ(std::get<2>(net->decoded[0]), ordered_json::object());
      EXPECT_EQ(errors, 1);
    }
    subscription.Dispose();
  }
}

// A consumer that waits again from its error handler, as the sign-in does, must not be failed
// a second time by the same message.
TEST_F(OnlineNetControllerTest, MalformedMessageFailsTheStreamOnce) {
  for (const std::string& malformed : {std::string("not json {"), std::string(100'000, '[')}) {
    SCOPED_TRACE(malformed.substr(0, 10));
    int errors = 0;
    std::vector<std::string> heard;
    std::vector<torv::rx::Disposable> subscriptions;
    // wait adds to this list from within a running callback. With the space reserved, the entries
    // do not move; two are used in each pass.
    subscriptions.reserve(4);
    // A named std::function, because the error handler has to call wait again from inside it.
    std::function<void()> wait = [&] {
      subscriptions.push_back(net->mSocktSubject.AsObservable().Subscribe(
          [&](const SubjectForPavoSocket& s) { heard.push_back(s.action); },
          [&](std::exception_ptr) {
            ++errors;
            wait();
          }));
    };
    wait();
    Receive("user.login.back", malformed);
    // The new subscription joins while the error is being delivered. If the same message reached
    // it too, it would fail and subscribe again, and the count would pass 1.
    EXPECT_EQ(errors, 1);
    Receive("user.login.back", R"({"ret":1,"data":{}})");
    // Only the second subscription hears the good reply, as the first ended with its error.
    EXPECT_EQ(heard, std::vector<std::string>{"user.login.back"});
    for (auto& subscription : subscriptions) subscription.Dispose();
  }
}

TEST_F(OnlineNetControllerTest, RejectedReplyFailsTheWaitsOfThatMomentOnly) {
  // Two sign-ins: the first is rejected, the second, made afterwards, must hear its own reply.
  std::vector<std::string> outcomes;
  auto signIn = [&](const std::string& name) {
    // The filter drops other actions but lets errors through, so a rejected reply arrives at the
    // error handler and not as an item.
    return net->mSocktSubject.AsObservable()
        .Where([](const SubjectForPavoSocket& s) { return s.action == "user.login.back"; })
        .Subscribe([&, name](const SubjectForPavoSocket& s) { outcomes.push_back(name + " ok " + s.data.dump()); },
                   [&, name](std::exception_ptr) { outcomes.push_back(name + " error"); });
  };
  auto first = signIn("first");
  Receive("user.login.back", R"({"ret":0,"data":{"code":"bad.password"}})");
  auto second = signIn("second");
  Receive("user.login.back", R"({"ret":1,"data":{"player":{}}})");

  // The rejection ended the first wait, so it does not hear the later reply, and the second wait
  // starts with no trace of the old error.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"first error", R"(second ok {"ret":1,"data":{"player":{}}})"}));
  ASSERT_EQ(net->decoded.size(), 2u);
  // A rejected reply still reaches DecodeData, with result 0 and the data that gives the reason.
  EXPECT_EQ(std::get<0>(net->decoded[0]), 0);
  EXPECT_EQ(std::get<2>(net->decoded[0]), ordered_json::parse(R"({"code":"bad.password"})"));
}

TEST_F(OnlineNetControllerTest, LogLinesMaskSecrets) {
  Receive("connect.success", R"({"ret":1,"data":{"token":"s3cr3t-session","uid":7}})");
  // A request envelope carries its parameters as JSON text in "data".
  const ordered_json params{{"userNo", "u@example.invalid"}, {"password", "pa55word"}, {"deviceToken", "push-tok"}};
  // dump turns the parameters into a string inside the envelope, so the masking has to look into
  // JSON text and not just at the keys of the tree.
  const ordered_json envelope{{"name", "user.login"}, {"id", 0}, {"data", params.dump()}};
  OnlineNetController::LogSendToSocket("zentra.app.action", envelope.dump());

  for (const char* secret : {"s3cr3t-session", "pa55word", "push-tok"}) {
    EXPECT_FALSE(log.Has(LogLevel::Info, secret)) << secret;
  }
  // Values that are not secret must stay readable, or masking the whole line would pass as well.
  EXPECT_TRUE(log.Has(LogLevel::Info, R"("uid":7)"));
  EXPECT_TRUE(log.Has(LogLevel::Info, " : Send To Socket: **** <"));  // the action is coloured
  EXPECT_TRUE(log.Has(LogLevel::Info, "'zentra.app.action'"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "u@example.invalid"));
}

TEST_F(OnlineNetControllerTest, WorkPostedForADestroyedControllerIsDropped) {
  SceneObject& caller = Target("APICaller");
  // While the first push is handled, the next one arrives and the controller's object is
  // destroyed (at the end of this frame): the second push finds no controller.
  net->Reg_Callback("coupon.push", caller, [&](const ordered_json&) {
    events.push_back("coupon");
    // Posted while a frame is running, so it waits for the next one, by which time the controller
    // has been destroyed.
    net->SocketDataCallback("coupon.push", R"({"ret":1,"data":{}})");
    runtime.Destroy(net->Object());
  });
  Receive("coupon.push", R"({"ret":1,"data":{}})");
  // The object went at the end of that frame, so the pointer is cleared to keep it from being used
  // again.
  net = nullptr;
  runtime.Frame();
  EXPECT_EQ(Count("coupon"), 1);
}

TEST_F(OnlineNetControllerTest, FormHelpersSignWithTheSharedKey) {
  log.Clear();
  // Keys and values alternate, so an odd number of entries leaves a key without a value. The whole
  // list is refused and an empty table returned.
  EXPECT_TRUE(OnlineNetController::MakeURLData({"a", "x", "b"}).Empty());
  EXPECT_TRUE(log.Has(LogLevel::Error, "sorry, wrong URL data lenght"));

  const FormTable table = OnlineNetController::MakeURLData({"a", "x", "b", 2});
  // Two pairs and the md5 field that is added to them.
  ASSERT_EQ(table.Size(), 3u);
  EXPECT_EQ(table.Find("a")->Text(), "x");
  EXPECT_EQ(table.Find("b")->Integer(), 2);
  // The digest covers the values alone, in their order, joined by commas with the shared key last;
  // the field names are not part of it. The number goes in as text.
  EXPECT_EQ(table.Find("md5")->Text(), HexDigest("x,2," + settings.sharedKey));
  EXPECT_EQ(OnlineNetController::GetFromString({"x", 2}), HexDigest("x,2," + settings.sharedKey));
  // An empty list gives empty text and not the digest of the key alone.
  EXPECT_EQ(OnlineNetController::GetFromString({}), "");
  EXPECT_FALSE(OnlineNetController::MakeURLDataWithoutMd5({"a", "x"}).Contains("md5"));
}

// The reconnect loop, round by round on the manual clock.
class ReconnectLoopTest : public OnlineNetControllerTest {
 protected:
  // Advance takes a step, while the tests think in seconds since the start. Going from 0.9 to 1.1,
  // for example, advances the clock by 0.2.
  void AdvanceTo(double secondsSinceStart) { runtime.Advance(start + secondsSinceStart - clock->RealTime()); }
  // Must equal the time at which the fixture's clock begins, or every moment in these tests would
  // be shifted.
  double start = 100.0;
};

TEST_F(ReconnectLoopTest, EachRoundDisposesPausesReconnectsAndWaits) {
  net->Reconnect();
  EXPECT_TRUE(net->IsReconnecting.Value());
  EXPECT_EQ(net->disposeCalls, 1);
  EXPECT_TRUE(log.Has(LogLevel::Info, "尝试重新连接第 1 次"));
  // The checks sit just before and just after each expected moment. A round disposes at 0 s,
  // reconnects at 1 s and then waits 6 s, which puts the next round at 7 s and its reconnect at 8
  // s.
  AdvanceTo(0.9);
  EXPECT_EQ(net->initCalls, 0);
  AdvanceTo(1.1);
  EXPECT_EQ(net->initCalls, 1);
  AdvanceTo(6.9);
  EXPECT_EQ(net->disposeCalls, 1);
  AdvanceTo(7.2);
  EXPECT_EQ(net->disposeCalls, 2) << "round 2 starts 7 s after round 1";
  AdvanceTo(8.2);
  EXPECT_EQ(net->initCalls, 2);

  // Once connected, rounds only wait; a cleared flag ends the loop.
  net->IsSocketConnected.SetValue(true);
  // Long enough for three more rounds; had they not seen the connection, both counts would have
  // grown.
  AdvanceTo(30.0);
  EXPECT_EQ(net->initCalls, 2);
  EXPECT_EQ(net->disposeCalls, 2);
  net->StopReconnect();
  // Disconnected again, so a loop that had outlived the stop would start reconnecting and raise
  // the count.
  net->IsSocketConnected.SetValue(false);
  AdvanceTo(60.0);
  EXPECT_EQ(net->initCalls, 2);
  EXPECT_FALSE(net->IsReconnecting.Value());
}

TEST_F(ReconnectLoopTest, ReconnectWhileRunningOnlyLogs) {
  net->Reconnect();
  log.Clear();
  net->Reconnect();
  EXPECT_TRUE(log.Has(LogLevel::Info, "已经在尝试重新建立连接"));
  EXPECT_FALSE(log.Has(LogLevel::Info, "尝试重新连接第"));
  // The third round begins at 14 s but would reconnect only at 15 s, so one loop has made 2
  // attempts by now and two loops would have made 4.
  AdvanceTo(14.5);
  EXPECT_EQ(net->initCalls, 2) << "one loop: rounds at 0 s and 7 s";
}

TEST_F(ReconnectLoopTest, RestartAfterStopRunsASingleLoop) {
  net->Reconnect();
  AdvanceTo(0.5);
  net->StopReconnect();
  net->Reconnect();  // the first loop is still inside its 1 s pause
  // One loop: rounds at 0.5 s and 7.5 s. A second one would reconnect at 1 s as well.
  AdvanceTo(14.4);
  // The reconnects of the new loop fall at 1.5 s and 8.5 s. The disposals are one from the stopped
  // loop at 0 s and two from the new one, at 0.5 s and 7.5 s; its next round would begin at 14.5
  // s, just after this check.
  EXPECT_EQ(net->initCalls, 2);
  EXPECT_EQ(net->disposeCalls, 3);
}

TEST_F(ReconnectLoopTest, GivesUpAfter800RoundsAndCanStartAgain) {
  net->Reconnect();
  // Round 800 begins at 799 * 7 = 5593 s and ends at 5600 s; the extra second lets the loop notice
  // that its rounds are used up.
  AdvanceTo(800 * 7.0 + 1.0);
  EXPECT_EQ(net->initCalls, 800);
  EXPECT_TRUE(log.Has(LogLevel::Error, "尝试重新连接失败"));
  EXPECT_FALSE(net->IsReconnecting.Value());
  net->Reconnect();
  // 800 disposals from the first loop and one from the new loop, which disposes at once, before
  // its pause.
  EXPECT_EQ(net->disposeCalls, 801);
}

// The whole road: scripted server → socket reader → receive worker → posted work → listener.
TEST_F(OnlineNetControllerTest, ServerPushReachesAListenerOnTheMainThread) {
  torv::test::ScriptedPeer peer;
  SceneObject& caller = Target("APICaller");
  // Taken on the test's thread, which is also the one that calls Frame, so the listener can
  // compare it with its own.
  const auto mainThread = std::this_thread::get_id();
  bool onMain = false;
  net->Reg_Callback("coupon.push", caller, [&](const ordered_json& tree) {
    onMain = std::this_thread::get_id() == mainThread;
    trees.push_back(tree);
  });
  net->StartSocketWorkerForTest(peer.Ip(), peer.Port());
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("coupon.push", R"({"ret":1,"data":{"id":9}})"));
  // Waits for the receive worker to post the work. Without it, the frame below could run before
  // the push had arrived and dispatch nothing.
  ASSERT_TRUE(net->WaitForHandOvers(1));
  EXPECT_TRUE(trees.empty()) << "the listener runs on the main thread, in the next frame";
  runtime.Frame();
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(trees[0]["data"]["id"], 9);

  net->Dispose();
  EXPECT_FALSE(net->Socket());
  EXPECT_FALSE(net->IsSocketConnected.Value());
  // Waits for the socket disposals still under way, so that none of them runs on past the end of
  // the test.
  BridgeSocket::WaitForDisposals();
}

}  // namespace
}  // namespace TBNetCore
