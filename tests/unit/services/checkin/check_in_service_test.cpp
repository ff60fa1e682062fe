// Check-in state under the manual clock: the 30 s silence rule for shops and boards, what
// keeps them alive, check-outs and their effect on the detected beacons, the QR cache on
// sign-out, and the machine rules that need no server.

#include "services/checkin/check_in_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/conster.h"
#include "model/checkin/beacon_core.h"
#include "services/checkin/torv_pro.h"
#include "platform/platform.h"
#include "runtime/rx/subject.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "support/test_phone.h"

namespace {

using torv::LogLevel;

const std::string kUuid = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70";

// Runs the check-in service and the beacon scanner on a clock the tests move by hand. Scan reports
// go in through BeaconCore, check-ins through the service, and two recorders keep the results in
// order: shops holds each change of the checked-in shop, removed each beacon id that leaves the
// detected set. A test then compares the whole sequences, so an extra or repeated event fails it
// as surely as a missing one.
class CheckInServiceTest : public torv::test::AppWorldTest {
 protected:
  void SetUp() override {
    torv::platform::Platform::Install(&torv::test::TestPreferences(), nullptr, &torv::test::TestPhoneDevice());
    core = &world.runtime.CreateObject("BeaconCore").AddComponent<BeaconCore>();
    service = &CheckInService::Instance();
    // A cleared shop arrives as a null pointer and is recorded as "none", so a check-in and its
    // end read as {"Bullseye Bar", "none"}.
    service->ShopCheckedIn.Changes()
        .Subscribe([this](const std::shared_ptr<Shop>& s) { shops.push_back(s ? s->ShopName : "none"); })
        .AddTo(subscriptions);
    core->DetectBeacons.ObserveRemove()
        .Subscribe([this](const auto& e) { removed.push_back(e.value.BeaconID()); })
        .AddTo(subscriptions);
  }
  void TearDown() override {
    // The subscriptions capture this, so they end before the base class takes the world down and
    // cannot record its shutdown.
    subscriptions.Dispose();
    AppWorldTest::TearDown();
  }

  // What the dashboard does with a looked-up beacon, without the server round trip.
  void SeeShop(int major, int minor, int shopId, const std::string& name) {
    // The report comes before the check-in: it puts the beacon into DetectBeacons, from which a
    // later check-out removes it, and it does not count as a sign of life for a shop that is not
    // yet checked in.
    core->OnScanBeacon_Success(Report(major, minor));
    // The id joins both numbers as minor * 100000 + major: major 101 and minor 10 give "1000101".
    service->CheckInShop(shopId, name, BeaconEntity(kUuid, major, minor).BeaconID());
  }
  void SeeBoard(int major, int minor, const std::string& name) {
    core->OnScanBeacon_Success(Report(major, minor));
    BeaconEntity b(kUuid, major, minor);
    // A board's own id is its beacon id read as a number, so major 345 and minor 21 make board
    // 2100345.
    service->CheckInTorvBoard(std::stoi(b.BeaconID()), name, b.BeaconID());
  }
  // One beacon is three comma-separated fields, uuid, major and minor. Several beacons in one
  // report are such triples joined by another comma.
  static std::string Report(int major, int minor) { return kUuid + "," + std::to_string(major) + "," + std::to_string(minor); }
  void Pass(double seconds) { world.runtime.Advance(seconds); }

  torv::test::LogCapture logs;
  BeaconCore* core = nullptr;
  CheckInService* service = nullptr;
  std::vector<std::string> shops;
  std::vector<std::string> removed;
  torv::rx::CompositeDisposable subscriptions;
};

TEST_F(CheckInServiceTest, AShopWhoseBeaconKeepsReportingStaysAndGoesThirtySecondsAfterTheLastReport) {
  SeeShop(101, 10, 7, "Bullseye Bar");
  EXPECT_EQ(service->CheckingShopId(), 7);
  EXPECT_EQ(service->CheckingShopBeaconId(), "1000101");
  EXPECT_EQ(service->CheckingShopName(), "Bullseye Bar");
  EXPECT_TRUE(service->IsAlreadyCheckInShop("1000101"));
  for (int i = 0; i < 10; ++i) {
    // Each gap of 20 s stays below the limit of 30 s, and each report starts the wait again. The
    // last one comes at 200 s, so the shop is still there at 229.5 s and gone at 230.5 s.
    Pass(20.0);
    core->OnScanBeacon_Success(Report(101, 10));
  }
  EXPECT_TRUE(service->IsCheckingInShop());  // 200 s in, never 30 s silent
  Pass(29.5);
  EXPECT_TRUE(service->IsCheckingInShop());
  Pass(1.0);
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_EQ(shops, (std::vector<std::string>{"Bullseye Bar", "none"}));
  // Its beacon leaves the detected set, so the next sighting is a new one.
  EXPECT_EQ(removed, (std::vector<std::string>{"1000101"}));
  EXPECT_FALSE(core->IsBeaconDetected());
  EXPECT_EQ(logs.Count(LogLevel::Info, "shop not found anymore. shop is lost.  1000101"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Info, "CheckOut From Shop Bullseye Bar"), 1);
  // One line for each report of the loop. The report inside SeeShop came before the check-in and
  // adds none.
  EXPECT_EQ(logs.Count(LogLevel::Info, "shop still alive. 1000101"), 10);
}

// Removing the beacon calls back into the service while its own check-out is still running. The
// nested call must find nothing left to end, or the shop would be reported as "none" twice.
TEST_F(CheckInServiceTest, AScreenCheckingOutAgainOnTheBeaconsRemovalEndsTheCheckInOnce) {
  // The dashboard answers a removed shop beacon with its own check-out, inside the removal.
  core->DetectBeacons.ObserveRemove()
      .Subscribe([this](const auto&) { service->CheckOutFromShopIfCheckedIn(); })
      .AddTo(subscriptions);
  SeeShop(101, 10, 7, "Bullseye Bar");
  Pass(31.0);
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_EQ(shops, (std::vector<std::string>{"Bullseye Bar", "none"}));
  EXPECT_EQ(removed, (std::vector<std::string>{"1000101"}));
  // A further full period shows that no timer was left behind to end the check-in a second time.
  Pass(31.0);
  EXPECT_EQ(shops.size(), 2u);
}

TEST_F(CheckInServiceTest, AnyDetectedShopBeaconKeepsTheCheckedInShop) {
  SeeShop(101, 10, 7, "Bullseye Bar");
  // The second beacon has the id "1100101", which differs from the one the shop was checked in
  // with. Only this one reports from here on, at 20, 40, 60 and 80 s, and that is enough to keep
  // the shop.
  core->OnScanBeacon_Success(Report(101, 10) + "," + Report(101, 11));  // a second beacon of the shop
  for (int i = 0; i < 4; ++i) {
    Pass(20.0);
    core->OnScanBeacon_Success(Report(101, 11));
  }
  EXPECT_TRUE(service->IsCheckingInShop());
  Pass(31.0);
  EXPECT_FALSE(service->IsCheckingInShop());
}

TEST_F(CheckInServiceTest, AQrCheckInWithoutBeaconsEndsAfterThirtySecondsAndKeepsTheQrCache) {
  torv::platform::Platform::Preferences().SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "TVSHOP-BULLSEYE");
  // A check-in by QR code has no beacon id. The absent id must not equal an empty string, hence
  // the check with "" below.
  service->CheckInShop(7, "Bullseye Bar", std::nullopt);
  EXPECT_FALSE(service->CheckingShopBeaconId());
  EXPECT_FALSE(service->IsAlreadyCheckInShop(""));
  Pass(29.0);
  EXPECT_TRUE(service->IsCheckingInShop());
  Pass(2.0);
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_TRUE(removed.empty());
  // Expiry by silence leaves the stored QR id alone; signing out is what clears it.
  EXPECT_EQ(torv::platform::Platform::Preferences().GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID),
            "TVSHOP-BULLSEYE");
}

TEST_F(CheckInServiceTest, ReplacingTheShopStopsTheOldOnesTimer) {
  SeeShop(101, 10, 7, "Bullseye Bar");
  auto first = service->CurrentShop();
  Pass(20.0);
  service->CheckInShop(7, "Bullseye Bar", std::string("1000101"));
  // Same id, name and beacon, yet a new Shop object with a timer of its own. This is why shops
  // lists the name twice at the end.
  EXPECT_NE(service->CurrentShop(), first);
  EXPECT_FALSE(first->IsTimerRunning());
  Pass(20.0);  // the first shop's 30 s have passed: it must not check the new one out
  EXPECT_TRUE(service->IsCheckingInShop());
  EXPECT_EQ(logs.Count(LogLevel::Info, "shop not found anymore"), 0);
  // The second shop began at 20 s, so at 51 s it has been silent for 31 s.
  Pass(11.0);
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_EQ(shops, (std::vector<std::string>{"Bullseye Bar", "Bullseye Bar", "none"}));
}

TEST_F(CheckInServiceTest, BoardsStayOnTheirOwnBeaconOnly) {
  SeeBoard(345, 21, "Living room");
  SeeBoard(346, 22, "Garage");
  ASSERT_EQ(service->TorvBoardsCheckedIn.Count(), 2);
  EXPECT_TRUE(service->IsAlreadyCheckInTorvBoard(2100345));
  // 2100346 mixes the minor of one board with the major of the other; only the whole id counts as
  // a match.
  EXPECT_FALSE(service->IsAlreadyCheckInTorvBoard(2100346));
  for (int i = 0; i < 3; ++i) {
    Pass(20.0);
    // Only the living room reports, at 20, 40 and 60 s. The garage, last seen at 0 s, runs out at
    // 30 s, because another board's beacon does not keep it.
    core->OnScanBeacon_Success(Report(345, 21));
  }
  // The garage was never seen again.
  ASSERT_EQ(service->TorvBoardsCheckedIn.Count(), 1);
  EXPECT_EQ(service->TorvBoardsCheckedIn[0]->Name(), "Living room");
  EXPECT_EQ(removed, (std::vector<std::string>{"2200346"}));
  EXPECT_EQ(logs.Count(LogLevel::Info, "TorvBoard not found anymore. 2200346 is lost."), 1);
  Pass(31.0);
  EXPECT_FALSE(service->IsCheckingInTorvBoard());
}

TEST_F(CheckInServiceTest, CheckingOutAnUnknownBoardLogsAndStillDropsTheBeacon) {
  core->OnScanBeacon_Success(Report(345, 21));
  service->CheckOutFromTorvBoard("2100345");
  EXPECT_EQ(logs.Count(LogLevel::Info, "check out from TorvBoard. 2100345"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Info, "Try check out from 2100345. but already checked out"), 1);
  EXPECT_EQ(removed, (std::vector<std::string>{"2100345"}));
}

TEST_F(CheckInServiceTest, CheckOutAllBoardsIsOneResetAndTheirTimersStop) {
  SeeBoard(345, 21, "Living room");
  SeeBoard(346, 22, "Garage");
  // The test holds its own pointer, so the board can still be asked about its timer once the list
  // has let go of it.
  auto board = service->TorvBoardsCheckedIn[0];
  int resets = 0, removes = 0;
  service->TorvBoardsCheckedIn.ObserveReset().Subscribe([&](const auto&) { ++resets; }).AddTo(subscriptions);
  service->TorvBoardsCheckedIn.ObserveRemove().Subscribe([&](const auto&) { ++removes; }).AddTo(subscriptions);
  service->CheckOutAllTorvBoard();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(removes, 0);
  EXPECT_FALSE(board->IsTimerRunning());
  // Longer than the 30 s limit: a timer still running would have logged its loss by now.
  Pass(40.0);
  EXPECT_EQ(logs.Count(LogLevel::Info, "not found anymore"), 0);
}

TEST_F(CheckInServiceTest, SignOutEndsEveryCheckInAndForgetsTheQrCheckIn) {
  torv::rx::Subject<torv::rx::Unit> loggedOut;
  service->SetSignOutSource(loggedOut.AsObservable());
  auto& preferences = torv::platform::Platform::Preferences();
  preferences.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "TVSHOP-BULLSEYE");
  SeeShop(101, 10, 7, "Bullseye Bar");
  SeeBoard(345, 21, "Living room");
  loggedOut.OnNext(torv::rx::unit);
  EXPECT_FALSE(service->IsCheckingInShop());
  EXPECT_FALSE(service->IsCheckingInTorvBoard());
  EXPECT_EQ(preferences.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID), "");
  // A second sign-out finds nothing to do.
  EXPECT_NO_THROW(loggedOut.OnNext(torv::rx::unit));
  // Count matches part of a line, so this covers a check-out from whichever shop. Two sign-outs
  // give one line.
  EXPECT_EQ(logs.Count(LogLevel::Info, "CheckOut From Shop"), 1);
}

TEST_F(CheckInServiceTest, CheckOutWhenNothingIsCheckedInDoesNothing) {
  service->CheckOutFromShopIfCheckedIn();
  EXPECT_TRUE(shops.empty());
  EXPECT_EQ(service->CheckingShopId(), 0);
  EXPECT_FALSE(service->CheckingShopName());
}

TEST_F(CheckInServiceTest, UndefinedBeaconsKeepNothingAlive) {
  SeeShop(101, 10, 7, "Bullseye Bar");
  core->OnScanBeacon_Success(Report(5, 7));
  for (int i = 0; i < 2; ++i) {
    // The shop's own beacon has been silent since 0 s. Reports of major 5, minor 7 at 0, 20 and 40
    // s do not renew it, so it ends at 30 s.
    Pass(20.0);
    core->OnScanBeacon_Success(Report(5, 7));
  }
  EXPECT_FALSE(service->IsCheckingInShop());
}

TEST(MachineRulesTest, EntryLimitsTypesAndDefaults) {
  struct Case {
    int entries;
    bool over;
  };
  // Three entries are still allowed and the fourth is over the limit.
  for (const Case& c : {Case{0, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
    TorvPro pro(1, "Pro 1");
    pro.EntryCount = c.entries;
    EXPECT_EQ(pro.IsOverEntryCount(), c.over) << c.entries;
  }
  TorvPro pro(1, "Pro 1");
  EXPECT_FALSE(pro.IsLogin);
  EXPECT_FALSE(pro.IsOnline);
  EXPECT_EQ(pro.Type(), MachineType::TorvPro);
  EXPECT_EQ(static_cast<int>(MachineType::TorvBoard), 1);
  EXPECT_THROW(pro.LoginAsTeam(), NotImplementedException);
  TorvPro same(1, "Renamed");
  // Equality goes by the id; the differing names do not matter.
  EXPECT_TRUE(pro == same);
}

TEST_F(CheckInServiceTest, ABoardIsOnlineHasNoLimitAndItsLogoutNeverCallsBack) {
  TorvBoard board(2100345, "Living room");
  board.EntryCount = 99;
  EXPECT_TRUE(board.IsOnline);
  EXPECT_FALSE(board.IsOverEntryCount());
  EXPECT_EQ(board.MAX_ENTRY_COUNT(), 0);
  EXPECT_EQ(board.Type(), MachineType::TorvBoard);
  bool called = false;
  board.Logout([&] { called = true; });
  Pass(1.0);
  EXPECT_FALSE(called);
}

TEST_F(CheckInServiceTest, ShopMessagesTellWhetherAnyIsUnread) {
  Shop shop(1, "Bullseye Bar");
  EXPECT_FALSE(shop.ExistNonReadMessage());
  // The third field is the read mark. One message with false is enough to make the shop unread.
  shop._messages = {{"a", "", true}, {"b", "", true}};
  EXPECT_FALSE(shop.ExistNonReadMessage());
  shop._messages.push_back({"c", "", false});
  EXPECT_TRUE(shop.ExistNonReadMessage());
  // A list shop has no OnLost: its expiry only logs.
  Pass(31.0);
  // The timer runs from construction, without a check-in. With no beacon id the line ends after
  // its two spaces.
  EXPECT_EQ(logs.Count(LogLevel::Info, "shop not found anymore. shop is lost.  "), 1);
}

}  // namespace
