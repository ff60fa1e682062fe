// A player walks into the demo shop against the real devserver: a ranging report names the
// shop's beacon, the look-up checks the app in, the machines are listed, the player logs in
// to one, a game there changes the play data and its push arrives, so does the shop's
// coupon, the player logs out, and once the beacon goes silent the app checks out 30 s later.
// The dashboard's part (looking a new beacon up) is played by the test.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api_actions_fixture.h"
#include "api/push_streams.h"
#include "records/shop_records.h"
#include "base/conster.h"
#include "devserver/store.h"
#include "model/account/player.h"
#include "model/checkin/beacon_core.h"
#include "services/checkin/check_in_service.h"
#include "services/checkin/shop_repository.h"
#include "services/checkin/torv_board.h"
#include "services/checkin/torv_pro.h"
#include "platform/local_file_system.h"

namespace torv::integration {
namespace {

const std::string kDemoUuid = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70";

class CheckInWalkTest : public ApiActionsFixture {
 protected:
  void ConfigureServer(devserver::DevServerOptions& options) override {
    // The world simulator runs on a clock the test moves, so its game and coupon come when asked.
    options.simulate = true;
    options.clock = [this] { return serverMs.load(); };
  }

  void SetUp() override {
    ApiActionsFixture::SetUp();
    // The shipped language file: the board's entry texts come from it.
    std::filesystem::create_directories(server->DataDir() / "app");
    files = std::make_unique<platform::LocalFileSystem>((server->DataDir() / "app").string(),
                                                        std::string(TORV_SOURCE_DIR) + "/assets");
    platform::Platform::Install(nullptr, files.get(), nullptr);
    demo = server->SeedDemo();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(SignInUser(demo.mail, demo.password));
    torvId = common->User()->CurrentPlayer()->TorvId;
    core = &rt->CreateObject("BeaconCore").AddComponent<BeaconCore>();
    service = &CheckInService::Instance();
    // What the dashboard does with a beacon seen for the first time.
    core->DetectBeacons.ObserveAdd()
        .Subscribe([this](const rx::CollectionAddEvent<BeaconEntity>& e) {
          const std::string id = e.value.BeaconID();
          if (e.value.BeaconType().Value() == BeaconType::Type::Shop && !service->IsAlreadyCheckInShop(id)) {
            api->GetShopByBeacon(torvId, id, [this, id](const records::ShopResponse& r) {
              service->CheckInShop(r.data.shopId, r.data.shopName, id);
            });
          } else if (e.value.BeaconType().Value() == BeaconType::Type::TorvBoard) {
            api->DetectTorvBoardBeacon(std::stoi(id), [this, id](const records::TorvBoardResponse& r) {
              if (!service->IsAlreadyCheckInTorvBoard(r.data.beaconId))
                service->CheckInTorvBoard(r.data.beaconId, r.data.machineName, id);
            });
          }
        })
        .AddTo(subscriptions);
  }
  void TearDown() override {
    subscriptions.Dispose();
    ApiActionsFixture::TearDown();
  }

  void Report(const std::string& text) { core->OnScanBeacon_Success(text); }

  std::atomic<std::int64_t> serverMs{1'000'000};
  std::unique_ptr<platform::LocalFileSystem> files;
  devserver::DemoAccount demo;
  std::string torvId;
  BeaconCore* core = nullptr;
  CheckInService* service = nullptr;
  rx::CompositeDisposable subscriptions;
};

TEST_F(CheckInWalkTest, WalkInPlayAndWalkOut) {
  const std::string shopBeacon = kDemoUuid + ",101,10";
  int playDataPushes = 0;
  std::optional<records::CouponPushResponse> coupon;
  api->Pushes().NeedPlayerzDataRequest.Subscribe([&](const rx::Unit&) { ++playDataPushes; }).AddTo(subscriptions);
  api->Pushes().OnCouponReceive.Subscribe([&](const records::CouponPushResponse& r) { coupon = r; }).AddTo(subscriptions);
  api->Pushes().SubscribePlayerDataChanged();
  api->Pushes().SubscribeToCouponReceive();

  // Walk in.
  Report(shopBeacon);
  ASSERT_TRUE(PumpUntil([&] { return service->IsCheckingInShop(); }));
  EXPECT_EQ(service->CheckingShopId(), demo.world.barShopId);
  EXPECT_EQ(service->CheckingShopName(), "Bullseye Bar Shibuya");
  EXPECT_EQ(service->CheckingShopBeaconId(), "1000101");
  EXPECT_EQ(LastSent("beacon.shop").params, (Json{{"torvId", torvId}, {"beaconId", "1000101"}}));

  // The shop's coupon follows the check-in.
  serverMs += 1500;
  server->StepWorld();
  ASSERT_TRUE(PumpUntil([&] { return coupon.has_value(); }));
  EXPECT_FALSE(coupon->data.coupon.content.empty());

  // Its machines, in the server's order, with their states.
  std::optional<std::vector<std::shared_ptr<TorvPro>>> machines;
  ShopRepository::GetTorvProListByBeacon("1000101", [&](auto list) { machines = std::move(list); });
  ASSERT_TRUE(PumpUntil([&] { return machines.has_value(); }));
  ASSERT_EQ(machines->size(), 3u);
  EXPECT_EQ((*machines)[0]->Id(), demo.world.machineIds[0]);
  EXPECT_EQ((*machines)[0]->Name(), "TORV PRO 1");
  EXPECT_EQ((*machines)[0]->Code, "TP-0001");
  EXPECT_TRUE((*machines)[0]->IsOnline);
  EXPECT_FALSE((*machines)[2]->IsOnline);
  EXPECT_FALSE((*machines)[0]->IsLogin);

  // Log in to the first one.
  auto machine = (*machines)[0];
  std::vector<std::string> said;
  machine->OnLogin = [&](const std::string& m) { said.push_back("login:" + m); };
  machine->OnLoginFailed = [&](const std::string& m) { said.push_back("login failed:" + m); };
  machine->OnLogout = [&](const std::string& m) { said.push_back("logout:" + m); };
  machine->LoginAsGuest();
  ASSERT_TRUE(PumpUntil([&] { return !said.empty(); }));
  ASSERT_EQ(said[0].rfind("login:", 0), 0u) << said[0];
  EXPECT_TRUE(machine->IsLogin);
  EXPECT_EQ(prefs.GetString(Conster::Info::ISLOGIN), "LOGIN");
  const auto playerId = common->User()->CurrentPlayerId();
  EXPECT_TRUE(server->Storage().IsEntered(devserver::MachineKind::ShopMachine, machine->Id(), playerId));
  EXPECT_EQ(LastSent("beacon.login").params, (Json{{"torvId", torvId}, {"machineId", machine->Id()}}));

  // A game on that machine finishes: the play data changes and the push says so.
  serverMs += 21'000;
  server->StepWorld();
  ASSERT_TRUE(PumpUntil([&] { return playDataPushes > 0; }));
  // The push asks for a refresh, which reads the changed play data.
  bool refreshed = false;
  api->GetPlayerDataAll(common->User()->CurrentPlayer(), [&] { refreshed = true; });
  ASSERT_TRUE(Until(refreshed));

  // Log out again.
  bool done = false;
  machine->Logout([&] { done = true; });
  ASSERT_TRUE(Until(done));
  EXPECT_EQ(said.back().rfind("logout:", 0), 0u) << said.back();
  EXPECT_FALSE(machine->IsLogin);
  EXPECT_EQ(prefs.GetString(Conster::Info::ISLOGIN), "");
  EXPECT_FALSE(server->Storage().IsEntered(devserver::MachineKind::ShopMachine, machine->Id(), playerId));

  // Stay a while: every report keeps the check-in.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(PassTime(20.0));
    Report(shopBeacon);
  }
  EXPECT_TRUE(service->IsCheckingInShop());

  // Walk out: the radio reports nothing of the shop any more.
  ASSERT_TRUE(PassTime(29.0));
  EXPECT_TRUE(service->IsCheckingInShop());
  ASSERT_TRUE(PassTime(1.5));
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_FALSE(core->IsBeaconDetected());
  // Checked out, the machine list is not asked for any more.
  const auto sentBefore = sockets.Sent().size();
  std::optional<std::vector<std::shared_ptr<TorvPro>>> none;
  ShopRepository::GetTorvProListByBeacon("1000101", [&](auto list) { none = std::move(list); });
  ASSERT_TRUE(PassTime(1.0));
  EXPECT_FALSE(none.has_value());
  EXPECT_EQ(sockets.Sent().size(), sentBefore);
  EXPECT_TRUE(reactions.dialogs.empty());
}

TEST_F(CheckInWalkTest, RefusedLoginAndLogoutReachOnlyTheFailureCallbacksWithTheServersText) {
  Report(kDemoUuid + ",101,10");
  ASSERT_TRUE(PumpUntil([&] { return service->IsCheckingInShop(); }));
  std::optional<std::vector<std::shared_ptr<TorvPro>>> machines;
  ShopRepository::GetTorvProListByBeacon("1000101", [&](auto list) { machines = std::move(list); });
  ASSERT_TRUE(PumpUntil([&] { return machines.has_value(); }));
  ASSERT_EQ(machines->size(), 3u);
  auto offline = (*machines)[2];
  ASSERT_FALSE(offline->IsOnline);
  std::vector<std::string> said;
  offline->OnLogin = [&](const std::string& m) { said.push_back("login:" + m); };
  offline->OnLoginFailed = [&](const std::string& m) { said.push_back("login failed:" + m); };
  offline->OnLogout = [&](const std::string& m) { said.push_back("logout:" + m); };
  offline->OnLogoutFailed = [&](const std::string& m) { said.push_back("logout failed:" + m); };
  offline->LoginAsGuest();
  ASSERT_TRUE(PumpUntil([&] { return said.size() == 1; }));
  bool loggedOut = false;
  offline->Logout([&] { loggedOut = true; });
  ASSERT_TRUE(PumpUntil([&] { return said.size() == 2; }));
  EXPECT_EQ(said, (std::vector<std::string>{"login failed:This machine is offline.",
                                            "logout failed:You are not entered at this machine."}));
  EXPECT_FALSE(loggedOut);
  EXPECT_FALSE(offline->IsLogin);
  EXPECT_EQ(prefs.GetString(Conster::Info::ISLOGIN), "");
  EXPECT_TRUE(reactions.dialogs.empty());
}

TEST_F(CheckInWalkTest, HomeBoardGuestAndTeamLogin) {
  Report(kDemoUuid + ",303,21");
  ASSERT_TRUE(PumpUntil([&] { return service->IsCheckingInTorvBoard(); }));
  auto board = service->TorvBoardsCheckedIn[0];
  EXPECT_EQ(board->Id(), 2100303);
  EXPECT_EQ(board->Name(), "Akira's board");
  EXPECT_EQ(board->BeaconId(), "2100303");
  std::vector<std::string> said;
  board->OnLogin = [&](const std::string& m) { said.push_back("ok:" + m); };
  board->OnLoginFailed = [&](const std::string& m) { said.push_back("failed:" + m); };
  board->LoginAsGuest();
  ASSERT_TRUE(PumpUntil([&] { return said.size() == 1; }));
  EXPECT_EQ(LastSent("torvboard.beacon.login").params, (Json{{"beaconId", 2100303}, {"loginType", "guest"}}));
  board->LoginAsTeam();
  ASSERT_TRUE(PumpUntil([&] { return said.size() == 2; }));
  EXPECT_EQ(LastSent("torvboard.beacon.login").params, (Json{{"beaconId", 2100303}, {"loginType", "team"}}));
  EXPECT_EQ(said[0].rfind("ok:", 0), 0u) << said[0];
  EXPECT_EQ(said[1].rfind("ok:", 0), 0u) << said[1];
  EXPECT_NE(said[0], said[1]);  // the guest and the doubles entry texts
  // A board login is no machine login.
  EXPECT_FALSE(board->IsLogin);
  EXPECT_EQ(prefs.GetString(Conster::Info::ISLOGIN), "");

  // Nothing in range: every check-in ends with the one reset.
  Report("");
  ASSERT_TRUE(PassTime(0.1));
  EXPECT_FALSE(core->IsBeaconDetected());
}

TEST_F(CheckInWalkTest, QrCheckInRemembersTheCodeAndAStillValidOneSendsNothing) {
  bool done = false;
  service->ShopCheckInByQRCode("TVSHOP-BULLSEYE", [&] { done = true; });
  ASSERT_TRUE(Until(done));
  EXPECT_EQ(LastSent("beacon.shop").params, (Json{{"torvId", torvId}, {"qrcode", "TVSHOP-BULLSEYE"}}));
  EXPECT_EQ(service->CheckingShopId(), demo.world.barShopId);
  EXPECT_FALSE(service->CheckingShopBeaconId());
  EXPECT_EQ(prefs.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID), "TVSHOP-BULLSEYE");
  EXPECT_EQ(common->User()->LogInShopCount.Value(), 1);
  EXPECT_TRUE(prefs.GetBool("BackQR"));

  const auto sent = sockets.Sent().size();
  done = false;
  service->ShopCheckInByQRCode("TVSHOP-BULLSEYE", [&] { done = true; });
  EXPECT_TRUE(done);
  ASSERT_TRUE(PassTime(1.0));
  EXPECT_EQ(sockets.Sent().size(), sent);

  // Without shop beacons the QR check-in ends after 30 s; the code stays for machine entry.
  ASSERT_TRUE(PassTime(30.0));
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_EQ(prefs.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID), "TVSHOP-BULLSEYE");
  // Checked in nowhere, the remembered code does not stop a new check-in.
  done = false;
  service->ShopCheckInByQRCode("TVSHOP-BULLSEYE", [&] { done = true; });
  ASSERT_TRUE(Until(done));
  EXPECT_TRUE(service->IsCheckingInShop());
}

}  // namespace
}  // namespace torv::integration
