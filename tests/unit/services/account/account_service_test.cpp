// The account service on the scripted socket worker under the manual clock: the waits after
// registration and guest upgrade in real time, refused sign-ins, and sign-out with its
// machine log-out first, its guest deletion and the order in which it clears what it kept.

#include "services/account/account_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "base/conster.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "services/account/account_service_hooks.h"
#include "model/playdata/cached_data_service.h"
#include "net/session/native_net_manager.h"
#include "platform/local_file_system.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/connected_queue_test.h"
#include "support/fake_socket_worker.h"
#include "support/memory_secure_store.h"
#include "support/test_deployment.h"
#include "support/test_phone.h"
#include "unit/records/reply_fixtures.h"
#include "unit/platform/temp_folder.h"

namespace {

using Json = nlohmann::ordered_json;
using torv::platform::Platform;
using torv::test::FakeSocketWorker;

// The main player here, 300001, also appears in kTwoPlayers, once as a string and once as a
// number. It has to be recognised as the same one, or the new account would end up with three
// players instead of two.
constexpr const char* kRegistered =
    R"({"ret":1,"data":{"email":"new@example.com","password":"pw-new-123","player":)"
    R"({"userNo":"100009","playerId":"300001","imagePass":"","nickname":"Player","torvId":"TVNEW0001"}}})";
constexpr const char* kGuestStarted =
    R"({"ret":1,"data":{"email":"guest-1@guest.test","password":"guest-pw","player":)"
    R"({"userNo":"100010","playerId":"300010","imagePass":"","nickname":"Guest","torvId":"TVGUEST01"}}})";
constexpr const char* kTwoPlayers =
    R"({"ret":1,"data":{"players":[)"
    R"({"playerId":300001,"imagePass":"","nickname":"Player","torvId":"TVNEW0001","iorder":1,"masterCard":1},)"
    R"({"playerId":300002,"imagePass":"","nickname":"Second","torvId":"TVNEW0002","iorder":2,"masterCard":0}]}})";
// Carries no player: an upgrade changes the mail address and password of the user already held.
constexpr const char* kUpgraded = R"({"ret":1,"data":{"msg":"ok","email":"kept@example.com","password":"pw-kept-1"}})";

// A refusal is sent with ret 1, so it can't be told from a success by that field. What marks the
// refused request is its action, which the service matches against the one it is waiting for.
std::string Rejection(const std::string& action, const std::string& message) {
  return Json{{"ret", 1}, {"data", {{"code", action}, {"msg", message}, {"action", action}}}}.dump();
}

// Keeps what the API asks the screens to show. Loading is a flag and not a count, so one hide
// clears it however many shows came before. QuitApp is empty so that a reaction can't end the test
// process.
class Reactions : public torv::api::IApiReactions {
 public:
  bool loading = false;
  std::vector<torv::api::ReactionDialog> dialogs;
  void ShowLoading() override { loading = true; }
  void HideLoading() override { loading = false; }
  void ShowDialog(torv::api::ReactionDialog d) override { dialogs.push_back(std::move(d)); }
  void QuitApp() override {}
};

// The check-in service's part in sign-out, as calls the test can see.
struct CheckOuts final : ISignOutCheckOuts {
  CheckOuts(std::function<void()> onShop, std::function<void()> onBoards)
      : shop(std::move(onShop)), boards(std::move(onBoards)) {}
  // Run inside the service's sign-out, so they see the state exactly as it is at that step.
  std::function<void()> shop, boards;
  void CheckOutFromShopIfCheckedIn() override { shop(); }
  void CheckOutAllTorvBoard() override { boards(); }
};

// Joins the real service to a scripted worker. Tests script answers on the worker, call the
// service, then step the runtime until the result shows in the lists below, which the
// subscriptions made in SetUp fill.
class AccountServiceTest : public torv::test::ConnectedQueueTest {
 protected:
  void SetUp() override {
    files = std::make_unique<torv::platform::LocalFileSystem>((folder.Path() / "data").string(),
                                                             std::string(TORV_SOURCE_DIR) + "/assets");
    StartQueue(files.get());
    // Passwords land in this in-memory store, where a test can look for them after sign-out.
    Platform::InstallSecureStore(&keychain);
    api->SetReactions(&reactions);
    // The screens would show each reported failure; its text is what counts here.
    api->OnSessionFailure
        .Subscribe([this](const torv::api::SessionFailure& f) {
          torv::api::ReactionDialog d;
          d.message = f.message;
          reactions.dialogs.push_back(std::move(d));
        })
        .AddTo(*api);
    InstallAccountServiceHooks(*api);
    Connect();

    service = &AccountService::Instance();
    // The real time is noted with each user, because a test that looks only after AdvanceUntil
    // returns can't tell when the announcement came.
    service->onLogin.Subscribe([this](std::shared_ptr<User> u) {
      logins.push_back(u);
      loginTimes.push_back(clock->RealTime());
    }).AddTo(subscriptions);
    service->onLogout.Subscribe([this](torv::rx::Unit) { ++logouts; }).AddTo(subscriptions);
    service->onLoginRefused.Subscribe([this](const std::string& m) { refusals.push_back(m); }).AddTo(subscriptions);
    // What went out on the connection, kept for after the worker is gone.
    service->onLogout.Subscribe([this](torv::rx::Unit) {
      // During onLogout the connection is still up, so this is the last moment to read the
      // worker's list. The comparison keeps a worker that has already been replaced from being
      // touched.
      if (workers->Latest() == worker) sentBeforeDisconnect = worker->SentNames();
    }).AddTo(subscriptions);
  }
  void TearDown() override {
    // The callbacks capture this fixture, so they are dropped before the base class takes the
    // queue down.
    subscriptions.Dispose();
    ConnectedQueueTest::TearDown();
  }

  // The worker goes once the session lets a disposed one go; nothing is sent after that.
  int SentCount(const std::string& name) const {
    int n = 0;
    // Has to come before any use of worker, which may no longer exist once it isn't the latest
    // one. The names saved at sign-out stand in for its list.
    if (workers->Latest() != worker) return SentBeforeDisconnect(name);
    for (const auto& s : worker->SentInstructions()) n += s.Name() == name ? 1 : 0;
    return n;
  }
  int SentBeforeDisconnect(const std::string& name) const {
    int n = 0;
    for (const auto& s : sentBeforeDisconnect) n += s == name ? 1 : 0;
    return n;
  }
  // The worker counts as gone when it was replaced or when it is disposed but still held. The
  // order matters: IsDisposed is asked only of a worker that still exists.
  bool Disconnected() const { return workers->Latest() != worker || worker->IsDisposed(); }
  // Frames of 1/30 s until the condition holds, at most `seconds` of app time.
  bool AdvanceUntil(const std::function<bool()>& done, double seconds = 5.0) {
    // The limit is in real time, so a test that changes the time scale gets the same number of
    // frames. The condition is tried before the first frame, so one that already holds costs no
    // time, and again after every frame.
    const double until = clock->RealTime() + seconds;
    while (!done()) {
      if (clock->RealTime() > until) return false;
      rt->Advance(torv::runtime::Runtime::kAdvanceStep);
    }
    return true;
  }
  // A guest start answered by the script, as the app makes one.
  std::shared_ptr<User> StartGuest() {
    // The answer is scripted before the request is made, as in the other tests.
    worker->Answer("account.guest.register", kGuestStarted);
    bool started = false;
    service->GuestLogin([&] { started = true; });
    EXPECT_TRUE(AdvanceUntil([&] { return started; }));
    return common->User();
  }
  std::shared_ptr<User> SignIn() {
    worker->Answer("user.login", torv::test::ReplyText("user_login"));
    worker->Answer("player.list", torv::test::ReplyText("player_list"));
    // Waiting for the list to grow, and not just to be filled, lets this work after an earlier
    // sign-in in the same test.
    const std::size_t before = logins.size();
    service->Login("demo@torvcard.test", "pw-demo-1");
    EXPECT_TRUE(AdvanceUntil([&] { return logins.size() > before; }));
    return common->User();
  }

  // Declared before files, so the folder outlives the file system that uses it.
  platform_test::TempFolder folder;
  std::unique_ptr<torv::platform::LocalFileSystem> files;
  torv::test::MemorySecureStore keychain;
  Reactions reactions;
  AccountService* service = nullptr;
  torv::rx::CompositeDisposable subscriptions;
  std::vector<std::shared_ptr<User>> logins;
  std::vector<double> loginTimes;
  std::vector<std::string> refusals;
  int logouts = 0;
  std::vector<std::string> sentBeforeDisconnect;
};

TEST_F(AccountServiceTest, SignInAddsTheListedPlayersBeforeAnnouncingTheUser) {
  // Leaves an older password in place, so the check below shows that signing in replaces it and
  // does not merely fill an empty slot.
  CachedDataService::Instance().SaveLogin("demo@torvcard.test", "old", false);
  worker->Answer("user.login", torv::test::ReplyText("user_login"));
  worker->Answer("player.list", torv::test::ReplyText("player_list"));
  int playersAtLogin = -1;
  bool signedInAtLogin = true;
  // State is captured inside the announcement, because IsLogin changes right after it and a check
  // from outside would miss the difference.
  service->onLogin.Subscribe([&](std::shared_ptr<User> u) {
    playersAtLogin = u->PlayerCount();
    signedInAtLogin = service->IsLogin();
  }).AddTo(subscriptions);
  service->Login("demo@torvcard.test", "pw-demo-1");

  ASSERT_TRUE(AdvanceUntil([&] { return !logins.empty(); }));
  const auto& login = *worker->SentInstructions().front().envelope;
  ASSERT_EQ(login.name, "user.login");
  EXPECT_EQ(login.params, (Json{{"userNo", "demo@torvcard.test"}, {"password", "pw-demo-1"}, {"language", "en"}}));
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0], common->User());
  EXPECT_EQ(playersAtLogin, 3);  // the main player of the reply and the two others of the list
  EXPECT_EQ(logins[0]->CurrentPlayerId(), 200001);
  // IsLogin turns true only after the listeners have run. A listener that needs to know about the
  // sign-in has to use the user it is given.
  EXPECT_FALSE(signedInAtLogin);
  EXPECT_TRUE(service->IsLogin());
  auto& cache = CachedDataService::Instance();
  EXPECT_EQ(cache.GetMailAddress(), "demo@torvcard.test");
  EXPECT_EQ(cache.GetPassword(), "pw-demo-1");
  EXPECT_FALSE(cache.IsGuest());
  // The password is kept in the secure store and must not be found under its key in the plain
  // preferences.
  EXPECT_FALSE(torv::test::TestPreferences().HasKey(CachedDataService::KEY_Password));
  EXPECT_FALSE(reactions.loading);
}

// The sign-in is a request like any other: paced by the queue, with the indicator up from its
// send until its answer, and a refusal takes the indicator down too.
TEST_F(AccountServiceTest, SignInGoesThroughTheQueueWithItsIndicator) {
  // No frame has run when the next line checks, so the request can only be waiting in the queue.
  service->Login("demo@torvcard.test", "wrong");
  EXPECT_EQ(SentCount("user.login"), 0);  // not before the queue releases it
  ASSERT_TRUE(AdvanceUntil([&] { return SentCount("user.login") == 1; }, 1.0));
  EXPECT_TRUE(reactions.loading);
  worker->Push("notify", Rejection("user.login", "The password is not correct."));
  ASSERT_TRUE(AdvanceUntil([&] { return !refusals.empty(); }));
  EXPECT_EQ(refusals, std::vector<std::string>{"The password is not correct."});
  EXPECT_FALSE(reactions.loading);
  // The refusal came as a notice and not as the reply the request waits for; the request must
  // still stop counting as in flight.
  EXPECT_EQ(api->InFlight("user.login.back"), 0u);

  worker->Answer("user.login", torv::test::ReplyText("user_login"));
  worker->Answer("player.list", torv::test::ReplyText("player_list"));
  service->Login("demo@torvcard.test", "pw-demo-1");
  ASSERT_TRUE(AdvanceUntil([&] { return !logins.empty(); }));
  EXPECT_FALSE(reactions.loading);
  EXPECT_EQ(SentCount("user.login"), 2);
}

TEST_F(AccountServiceTest, SignInKeepsTheGuestFlagAsStored) {
  // Signing in with a guest's stored mail address and password must not turn the guest into a full
  // account: the mail and password are saved again, the flag is left as it was.
  CachedDataService::Instance().SaveLogin("guest-1@guest.test", "guest-pw", true);
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(CachedDataService::Instance().IsGuest());
  EXPECT_TRUE(User::IsGuest());
}

TEST_F(AccountServiceTest, RefusedSignInReportsTheServersMessageAndALaterOneStillSucceeds) {
  const std::string message = "The mail address or the password is not correct.";
  struct Order {
    const char* name;
    std::vector<FakeSocketWorker::Reply> replies;
  };
  // The notice alone, and the notice after a failed reply (which ends the reply stream the
  // watch listens on).
  const std::vector<Order> orders{
      {"notice", {{"notify", Rejection("user.login", message)}}},
      {"failed reply, then notice",
       {{"user.login.back", R"({"ret":0,"data":{"msg":"refused"}})"}, {"notify", Rejection("user.login", message), 0.1}}},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    refusals.clear();
    reactions.dialogs.clear();
    // The first message answers the request when it goes out, the others are pushed on their own
    // with their delays. In the second order the failed reply comes first and the notice follows.
    worker->Answer("user.login", order.replies[0]);
    service->Login("demo@torvcard.test", "wrong");
    for (std::size_t i = 1; i < order.replies.size(); ++i) {
      worker->Push(order.replies[i].action, order.replies[i].message, order.replies[i].delay);
    }
    ASSERT_TRUE(AdvanceUntil([&] { return !refusals.empty(); }));
    // Half a second more, so that a second report of the same refusal would have time to show up
    // in the counts below.
    rt->Advance(0.5);
    EXPECT_EQ(refusals, std::vector<std::string>{message});
    // One refusal gives one dialog with the notice's text, even when a failed reply with its own
    // message came before it.
    ASSERT_EQ(reactions.dialogs.size(), 1u);
    EXPECT_EQ(reactions.dialogs[0].message, message);
    EXPECT_FALSE(service->IsLogin());
    EXPECT_FALSE(common->User());
    EXPECT_FALSE(CachedDataService::Instance().IsExistLoginInfo());
    EXPECT_TRUE(logins.empty());
  }

  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(service->IsLogin());
  // The list is cleared at the start of each round, so the one left is from the last refusal; the
  // successful sign-in added none.
  EXPECT_EQ(refusals.size(), 1u);
}

// Login is called from inside the refusal's own callback, so the service has to be done with the
// refused attempt before it tells its listeners. Otherwise the second attempt would be lost or
// cleared with the first.
TEST_F(AccountServiceTest, AListenerMaySignInAgainAsSoonAsTheRefusalArrives) {
  worker->Answer("user.login", {"notify", Rejection("user.login", "first")});
  bool retried = false;
  service->onLoginRefused.Subscribe([&](const std::string&) {
    // This listener also hears the second refusal; without the flag it would sign in once more and
    // go on.
    if (retried) return;
    retried = true;
    worker->Answer("user.login", {"notify", Rejection("user.login", "second")});
    service->Login("demo@torvcard.test", "also-wrong");
  }).AddTo(subscriptions);
  service->Login("demo@torvcard.test", "wrong");
  ASSERT_TRUE(AdvanceUntil([&] { return refusals.size() == 2; }));
  EXPECT_EQ(refusals, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(service->IsLogin());
}

TEST_F(AccountServiceTest, ASignInRightAfterARefusalOutlivesTheRefusedOnesLateFailedReply) {
  worker->Answer("user.login", {"notify", Rejection("user.login", "The mail address or the password is not correct.")});
  service->Login("demo@torvcard.test", "wrong");
  ASSERT_TRUE(AdvanceUntil([&] { return !refusals.empty(); }));

  // The person types the right password at once; the refused sign-in's failed answer is
  // still on its way and ends the reply stream before the new answer comes.
  worker->Answer("user.login", {"user.login.back", torv::test::ReplyText("user_login"), 0.3});
  worker->Answer("player.list", torv::test::ReplyText("player_list"));
  service->Login("demo@torvcard.test", "pw-demo-1");
  // Arrives 0.1 s from now, while the good answer takes 0.3 s from its send. So the old failure
  // lands first and must not end the new attempt or be reported as a second refusal.
  worker->Push("user.login.back", R"({"ret":0,"data":{"msg":"refused"}})", 0.1);
  ASSERT_TRUE(AdvanceUntil([&] { return !logins.empty(); }));
  EXPECT_TRUE(service->IsLogin());
  EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(AccountServiceTest, ANoticeAboutAnotherActionIsNoSignInRefusal) {
  worker->Answer("user.login", torv::test::ReplyText("user_login"));
  worker->Answer("player.list", torv::test::ReplyText("player_list"));
  service->Login("demo@torvcard.test", "pw-demo-1");
  // The same kind of notice as a refused sign-in, sent while one is under way. Only the action
  // differs, and that has to be enough to let the sign-in go on.
  worker->Push("notify", Rejection("player.card", "The player was not found."));
  ASSERT_TRUE(AdvanceUntil([&] { return !logins.empty(); }));
  EXPECT_TRUE(refusals.empty());
  EXPECT_TRUE(service->IsLogin());
}

TEST_F(AccountServiceTest, NewAccountIsAnnouncedOneRealSecondAfterRegistrationAndAfterItsPlayerList) {
  // A faster game clock must not shorten the wait.
  clock->SetTimeScale(4.0);
  worker->Answer("account.user.register", kRegistered);
  // The list takes 0.3 s to come, which separates the moment it is asked for from the moment it is
  // there.
  worker->Answer("player.list", {"player.list.back", kTwoPlayers, 0.3});
  std::shared_ptr<User> called;
  service->CreateNewAccount("new@example.com", "pw-new-123", [&](std::shared_ptr<User> u) { called = u; });

  // The user is set as soon as the registration is answered, well before the announcement, so this
  // marks the start of the wait.
  ASSERT_TRUE(AdvanceUntil([&] { return common->User() != nullptr; }));
  const double registered = clock->RealTime();
  const auto& params = worker->SentInstructions().front().envelope->params;
  EXPECT_EQ(params, (Json{{"language", "Japan"}, {"deviceToken", "unit-device"}, {"email", "new@example.com"},
                          {"password", "pw-new-123"}}));
  EXPECT_EQ(CachedDataService::Instance().GetMailAddress(), "new@example.com");
  EXPECT_FALSE(CachedDataService::Instance().IsGuest());

  // At scale 4, 0.9 real seconds are 3.6 game seconds. A wait on the game clock would be over by
  // now and the list already requested.
  rt->Advance(0.9);
  EXPECT_EQ(SentCount("player.list"), 0);
  EXPECT_TRUE(logins.empty());
  ASSERT_TRUE(AdvanceUntil([&] { return SentCount("player.list") == 1; }));
  // The small allowance covers rounding in the clock, not an early frame.
  EXPECT_GE(clock->RealTime() - registered, 1.0 - 1e-9);
  EXPECT_TRUE(logins.empty());  // the list has not come yet

  ASSERT_TRUE(AdvanceUntil([&] { return called != nullptr; }));
  ASSERT_EQ(logins.size(), 1u);
  // One second of wait and then 0.3 s for the list: the announcement can't come before 1.3 s after
  // registration.
  EXPECT_GE(loginTimes[0] - registered, 1.0 + 0.3 - 1e-9);
  EXPECT_EQ(called, common->User());
  EXPECT_EQ(called->PlayerCount(), 2);
  EXPECT_TRUE(service->IsLogin());
}

TEST_F(AccountServiceTest, GuestStartAnnouncesTheGuestButDoesNotSetIsLogin) {
  auto guest = StartGuest();
  ASSERT_TRUE(guest);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0], guest);
  // A guest is announced like any other user, yet IsLogin stays false. Code that has to know
  // whether somebody is there must look at the user, not at this flag.
  EXPECT_FALSE(service->IsLogin());
  EXPECT_TRUE(User::IsGuest());
  EXPECT_EQ(CachedDataService::Instance().GetPassword(), "guest-pw");
  EXPECT_EQ(worker->SentInstructions().back().envelope->params, (Json{{"deviceToken", "unit-device"}}));
}

TEST_F(AccountServiceTest, GuestUpgradeCallsBackAtOnceAndSetsIsLoginOneRealSecondLater) {
  auto guest = StartGuest();
  clock->SetTimeScale(0.25);  // a slow game clock must not stretch it either
  worker->Answer("account.user.update", kUpgraded);
  std::shared_ptr<User> called;
  service->RegisterGuest("kept@example.com", "pw-kept-1", [&](std::shared_ptr<User> u) { called = u; });
  ASSERT_TRUE(AdvanceUntil([&] { return called != nullptr; }));
  const double answered = clock->RealTime();
  // The guest's user object is changed in place, not replaced, so pointers held since the guest
  // start stay current.
  EXPECT_EQ(called, guest);
  EXPECT_EQ(guest->MailAddress(), "kept@example.com");
  EXPECT_FALSE(service->IsLogin());
  auto& cache = CachedDataService::Instance();
  EXPECT_EQ(cache.GetMailAddress(), "kept@example.com");
  EXPECT_EQ(cache.GetPassword(), "pw-kept-1");
  EXPECT_FALSE(cache.IsGuest());

  // At scale 0.25 a game second lasts four real ones, so a wait on the game clock would end far
  // outside the bound checked below.
  rt->Advance(0.9);
  EXPECT_FALSE(service->IsLogin());
  ASSERT_TRUE(AdvanceUntil([&] { return service->IsLogin(); }));
  // AdvanceUntil sees the change only at the end of a frame, so the measured wait may be off by up
  // to one and a half frames, 0.05 s.
  EXPECT_NEAR(clock->RealTime() - answered, 1.0, 1.5 / 30);
  EXPECT_EQ(logins.size(), 1u);  // only the guest start announced a sign-in
}

TEST_F(AccountServiceTest, RefusedGuestUpgradeChangesNothing) {
  auto guest = StartGuest();
  const std::string mail = guest->MailAddress();
  worker->Answer("account.user.update",
                 {"notify", Rejection("account.user.update", "This mail address is already registered.")});
  bool called = false;
  service->RegisterGuest("taken@example.com", "pw-x-12345", [&](std::shared_ptr<User>) { called = true; });
  // Long enough to pass the one-second wait that follows an accepted upgrade, so a late change of
  // IsLogin would be seen too.
  rt->Advance(3.0);
  EXPECT_FALSE(called);
  EXPECT_FALSE(service->IsLogin());
  EXPECT_EQ(guest->MailAddress(), mail);
  EXPECT_EQ(CachedDataService::Instance().GetMailAddress(), mail);
  EXPECT_TRUE(CachedDataService::Instance().IsGuest());
  ASSERT_EQ(reactions.dialogs.size(), 1u);
  EXPECT_EQ(reactions.dialogs[0].message, "This mail address is already registered.");
}

TEST_F(AccountServiceTest, SignOutWithinTheSecondAfterAnUpgradeStaysSignedOut) {
  StartGuest();
  worker->Answer("account.user.update", kUpgraded);
  bool called = false;
  service->RegisterGuest("kept@example.com", "pw-kept-1", [&](std::shared_ptr<User>) { called = true; });
  ASSERT_TRUE(AdvanceUntil([&] { return called; }));
  service->Logout();  // no longer a guest: at once
  EXPECT_EQ(logouts, 1);
  // Passes the moment at which the upgrade would have set IsLogin. That pending step must not
  // bring a signed-out account back.
  rt->Advance(2.0);
  EXPECT_FALSE(service->IsLogin());
  EXPECT_FALSE(common->User());
}

TEST_F(AccountServiceTest, SignOutWhileThePlayerListIsOnItsWayAnnouncesNoSignIn) {
  worker->Answer("user.login", torv::test::ReplyText("user_login"));
  worker->Answer("player.list", {"player.list.back", torv::test::ReplyText("player_list"), 2.0});
  service->Login("demo@torvcard.test", "pw-demo-1");
  ASSERT_TRUE(AdvanceUntil([&] { return SentCount("player.list") == 1; }));
  // The sign-in has been accepted and only its player list is missing. The list would come 2 s
  // after its request, within the 3 s that follow, and must then find nothing to announce.
  service->Logout();
  rt->Advance(3.0);
  EXPECT_TRUE(logins.empty());
  EXPECT_FALSE(service->IsLogin());
  EXPECT_FALSE(common->User());
}

TEST_F(AccountServiceTest, GuestWhoseDeletionIsRefusedStaysSignedInWithEverythingKept) {
  auto guest = StartGuest();
  auto& prefs = torv::test::TestPreferences();
  // The check-in id and the icon path are things a sign-out removes. They are stored first so that
  // the checks can tell a refused deletion from a partly done sign-out.
  prefs.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "SHOP-1");
  CachedDataService::Instance().StorePlayerIconPath(guest->CurrentPlayerId(), "icon/300010.png");
  int checkOuts = 0;
  // Both check-outs share one counter: 0 means that neither ran, 2 that each ran once.
  CheckOuts counted([&] { ++checkOuts; }, [&] { ++checkOuts; });
  service->SetCheckIns(&counted);
  worker->Answer("account.user.clean", {"notify", Rejection("account.user.clean", "The account could not be deleted.")});

  service->Logout();
  rt->Advance(3.0);
  EXPECT_EQ(SentCount("account.user.clean"), 1);
  // A guest's deletion is asked for before anything else is undone. With the answer a refusal, no
  // check-out runs, nothing is cleared and the connection stays up.
  EXPECT_EQ(logouts, 0);
  EXPECT_EQ(checkOuts, 0);
  EXPECT_EQ(common->User(), guest);
  EXPECT_TRUE(CachedDataService::Instance().IsExistLoginInfo());
  EXPECT_TRUE(User::IsGuest());
  EXPECT_EQ(prefs.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID), "SHOP-1");
  EXPECT_TRUE(CachedDataService::Instance().GetCachedPlayerIconImagePath(guest->CurrentPlayerId()));
  EXPECT_FALSE(worker->IsDisposed());
  ASSERT_EQ(reactions.dialogs.size(), 1u);

  // Accepted the next time: the guest is gone with everything kept for it.
  worker->Answer("account.user.clean", R"({"ret":1,"data":{"msg":"ok"}})");
  // The refused attempt leaves nothing behind that would block a new one, and the earlier refusal
  // does not add a second logout.
  service->Logout();
  ASSERT_TRUE(AdvanceUntil([&] { return logouts > 0; }));
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(checkOuts, 2);
  EXPECT_FALSE(common->User());
  EXPECT_FALSE(CachedDataService::Instance().IsExistLoginInfo());
  EXPECT_FALSE(User::IsGuest());
  EXPECT_TRUE(Disconnected());
}

TEST_F(AccountServiceTest, MachineLogoutThatNeverFinishesHoldsTheSignOut) {
  auto user = SignIn();
  ASSERT_TRUE(user);
  std::function<void()> continueSignOut;
  // The hook is handed the rest of the sign-out as a function. Keeping it without calling it plays
  // a machine that doesn't answer.
  service->PreLogout = [&](std::function<void()> next) { continueSignOut = std::move(next); };
  service->Logout();
  // A full minute shows that the sign-out has no time limit of its own; it goes on only when the
  // function is called.
  rt->Advance(60.0);
  ASSERT_TRUE(continueSignOut);
  EXPECT_EQ(logouts, 0);
  EXPECT_TRUE(service->IsLogin());
  EXPECT_EQ(common->User(), user);
  EXPECT_TRUE(CachedDataService::Instance().IsExistLoginInfo());
  EXPECT_FALSE(worker->IsDisposed());

  // The rest runs within this call: the checks after it pass without another frame.
  continueSignOut();
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(service->IsLogin());
  EXPECT_FALSE(common->User());
  EXPECT_TRUE(Disconnected());
}

TEST_F(AccountServiceTest, SignOutClearsInOrderAndDropsQueuedRequests) {
  auto user = SignIn();
  ASSERT_TRUE(user);
  const int id = user->CurrentPlayerId();
  auto& prefs = torv::test::TestPreferences();
  auto& cache = CachedDataService::Instance();
  prefs.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "SHOP-1");
  // Play data, the icon and its path are each stored under the player's id, so that there is
  // something of every kind to clear.
  cache.StorePlayDataCache(id, *user->CurrentPlayer()->PlayData);
  torv::platform::Image pixel;
  pixel.width = 1;
  pixel.height = 1;
  pixel.pixels = {1, 2, 3, 255};
  ASSERT_TRUE(cache.StorePlayerIcon(id, pixel));
  cache.StorePlayerIconPath(id, "icon/1.png");

  // What each check-out sees of the rest shows the order.
  std::vector<std::string> seen;
  // Notes the caller's name followed by a word for each thing still present; a missing word means
  // it was already cleared.
  auto look = [&](const char* who) {
    seen.push_back(std::string(who) + (cache.IsExistLoginInfo() ? " login" : "") +
                   (prefs.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID).empty() ? "" : " qr") +
                   (prefs.HasKey(CachedDataService::KEY_PlayData) ? " playdata" : "") + (common->User() ? " user" : ""));
  };
  CheckOuts looked([&] { look("shop"); }, [&] { look("boards"); });
  service->SetCheckIns(&looked);
  service->onLogout.Subscribe([&](torv::rx::Unit) {
    look("logout");
    seen.back() += Disconnected() ? " disconnected" : " connected";
  }).AddTo(subscriptions);
  bool cardArrived = false;
  // Only queued at this point, as no frame runs before the sign-out.
  api->GetPlayerCard(id, [&](std::shared_ptr<PlayerCard>) { cardArrived = true; });

  service->Logout();
  // Read as an order: the login info is gone before the shop check-out, which still finds the
  // check-in id, play data and user, as does the board check-out. All three are gone when onLogout
  // fires, and the connection goes last.
  EXPECT_EQ(seen, (std::vector<std::string>{"shop qr playdata user", "boards qr playdata user", "logout connected"}));
  EXPECT_TRUE(Disconnected());
  EXPECT_EQ(prefs.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID), "");
  EXPECT_FALSE(cache.GetPlayDataFromCache(id));
  EXPECT_FALSE(cache.IsExistPlayerIcon(id));
  EXPECT_FALSE(keychain.Read(CachedDataService::KEY_Password).has_value());
  EXPECT_EQ(api->QueuedCount(), 0u);
  // Time enough for a request left in the queue to go out and be answered, had the sign-out not
  // dropped it.
  rt->Advance(2.0);
  EXPECT_FALSE(cardArrived);
  EXPECT_EQ(SentCount("player.card"), 0);
}

}  // namespace
