// The dashboard's machine panel under the manual clock, with the scripted socket worker as the
// server: check-in changes reach the list only once they have settled, a refreshed list
// replaces the shop machines, each refusal says why, an entered machine is left before
// signing out, and the entry count never lights more than four marks.

#include "ui/screens/entry/machine_entry_view.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "base/conster.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "ui/screens/entry/entry_dialog.h"
#include "ui/screens/entry/torv_board_entry_dialog.h"
#include "unit/ui/screens/dashboard_fixture.h"

namespace torv::ui::testing {
namespace {

std::string MachineList(std::initializer_list<std::tuple<int, const char*, int, bool, bool>> machines) {
  std::string items;
  for (const auto& [id, name, count, online, logined] : machines) {
    if (!items.empty()) items += ",";
    items += "{\"id\":" + std::to_string(id) + ",\"name\":\"" + name + "\",\"code\":\"TP\",\"logined\":" +
             (logined ? "1" : "0") + ",\"count\":" + std::to_string(count) + ",\"onlineTag\":\"" +
             (online ? "online" : "offline") + "\"}";
  }
  return R"({"ret":1,"data":{"machines":[)" + items + "]}}";
}

class MachineEntryViewTest : public DashboardTest {
 protected:
  void SetUp() override {
    DashboardTest::SetUp();
    worker->Answer("beacon.main", MachineList({{11, "TORV PRO 1", 1, true, false},
                                               {12, "TORV PRO 2", 4, true, false},
                                               {13, "TORV PRO 3", 0, false, false}}));
    OpenDashboard();
  }
  MachineEntryView& Entry() { return *rt.FindObjectOfType<MachineEntryView>(); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    auto* list = Entry().View().List("machines");
    for (int i = 0; i < list->Size(); ++i) names.push_back(std::get<std::string>(list->Get(i, "name")));
    return names;
  }
  std::string Content() { return std::get<std::string>(Entry().View().Get("content")); }
  std::string DialogText() { return std::get<std::string>(Dialog::Instance()->View().Get("message")); }
  void CheckInAtTheBar() { CheckInService::Instance().CheckInShop(501, "Bullseye Bar Shibuya", "1000101"); }
};

TEST_F(MachineEntryViewTest, AShopCheckInShowsItsMachinesOnceSettledAndACheckOutTakesThemAway) {
  EXPECT_EQ(Content(), "none");
  CheckInAtTheBar();
  Run(4.8);
  EXPECT_TRUE(Names().empty()) << "a check-in that has not held still yet";
  Run(1.0);  // and the request queue's pace
  EXPECT_THAT(Names(), ::testing::ElementsAre("TORV PRO 1", "TORV PRO 2", "TORV PRO 3"));
  EXPECT_EQ(Content(), "many");
  auto* list = Entry().View().List("machines");
  EXPECT_EQ(std::get<double>(list->Get(0, "entries")), 1);
  EXPECT_FALSE(std::get<bool>(list->Get(2, "online")));

  CheckInService::Instance().CheckOutFromShopIfCheckedIn();
  Run(4.8);
  EXPECT_EQ(Names().size(), 3u);
  Run(0.4);
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Content(), "none");
  // Nothing moving: the dashboard with its panels asks for no frames, so the app can sleep.
  Run(1.0);
  EXPECT_GT(rt.NextFrameDue(), rt.NowMicros());
}

TEST_F(MachineEntryViewTest, ARefreshedListReplacesTheShopMachinesAndCapsTheEntryMarks) {
  CheckInAtTheBar();
  Run(5.5);
  worker->Answer("beacon.main", MachineList({{11, "TORV PRO 1", 6, true, false}}));
  log.Clear();
  Entry().ViewModel()->FetchTorvProListInShop(std::string("1000101"));
  Run(0.5);
  EXPECT_THAT(Names(), ::testing::ElementsAre("TORV PRO 1"));
  EXPECT_EQ(Content(), "one");
  EXPECT_EQ(std::get<std::string>(Entry().View().Get("entryText")), "Entry to TorvPro");
  EXPECT_EQ(std::get<double>(Entry().View().List("machines")->Get(0, "entries")), 4);
  EXPECT_TRUE(log.Has(LogLevel::Error, "entry count is reach max.6"));
}

TEST_F(MachineEntryViewTest, EachRefusalSaysWhyAndAnOpenMachineAsksFirst) {
  CheckInAtTheBar();
  Run(5.5);
  Scene().SetEntryOpen(true);
  Run(0.1);
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {12, "maxentry_entry_error"},
      {13, "offline_entry_error"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Entry().View().Invoke("tapMachine", {static_cast<double>(c.id)}));
    Run(0.5);
    EXPECT_TRUE(Dialog::Instance()->IsShowing()) << c.text;
    EXPECT_EQ(DialogText(), ViewState::LookupText(c.text));
    Dialog::Instance()->Hide();
    Run(0.5);
  }
  // Walked out with the panel still listing the bar's machines: the entry is refused.
  CheckInService::Instance().CheckOutFromShopIfCheckedIn();
  ASSERT_TRUE(Entry().View().Invoke("tapMachine", {11.0}));
  Run(0.5);
  EXPECT_EQ(DialogText(), ViewState::LookupText("NoBeacon"));
  Dialog::Instance()->Hide();
  Run(0.5);

  // A QR check-in of this sign-in still counts: the entry dialog asks, then enters.
  prefs.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "TVSHOP-BULLSEYE");
  worker->Answer("beacon.login", R"({"ret":1,"data":{"ret":1,"msg":"OK"}})");
  ASSERT_TRUE(Entry().View().Invoke("tapMachine", {11.0}));
  Run(0.3);
  auto* entry = rt.FindObjectOfType<EntryDialog>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::get<std::string>(entry->View().Get("machineName")), "TORV PRO 1");
  EXPECT_DOUBLE_EQ(std::get<double>(entry->View().Get("panelScale")), 1.0);
  ASSERT_TRUE(entry->View().Invoke("entry"));
  Run(1.5);
  EXPECT_EQ(SentCount("beacon.login"), 1);
  EXPECT_TRUE(log.Has(LogLevel::Info, "message:" + ViewState::LookupText("LoginShop") + "TORV PRO 1"));
  EXPECT_EQ(rt.FindObjectOfType<EntryDialog>(), nullptr) << "a dialog per question";
}

TEST_F(MachineEntryViewTest, SigningOutLeavesTheEnteredMachineFirstEvenWhenTheServerSaysNo) {
  CheckInAtTheBar();
  Run(5.5);
  worker->Answer("beacon.login", R"({"ret":1,"data":{"ret":1,"msg":"OK"}})");
  ASSERT_TRUE(Entry().View().Invoke("tapMachine", {11.0}));
  Run(0.3);
  ASSERT_TRUE(rt.FindObjectOfType<EntryDialog>()->View().Invoke("entry"));
  Run(1.5);
  ASSERT_TRUE(AccountService::Instance().PreLogout);

  // The server no longer has the player there: the sign-out still goes on.
  worker->Answer("beacon.logout", R"({"ret":0,"data":{"ret":0,"msg":"You are not at this machine."}})");
  bool signedOutGoesOn = false;
  AccountService::Instance().PreLogout([&] { signedOutGoesOn = true; });
  Run(1.5);
  EXPECT_EQ(SentCount("beacon.logout"), 1);
  EXPECT_TRUE(signedOutGoesOn);
}

// Checked in by QR code: no beacon to ask by, so the list is asked for with an empty one. The
// machine the code entered comes back logged in, and signing out must leave it like one
// entered from the panel; leaving it from the panel takes that hook away again.
TEST_F(MachineEntryViewTest, AfterAQrCheckInTheListShowsTheMachineTheCodeEnteredAndSignOutLeavesIt) {
  worker->Answer("beacon.main", MachineList({{11, "TORV PRO 1", 1, true, true}, {12, "TORV PRO 2", 0, true, false}}));
  prefs.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "TVSHOP-BULLSEYE");
  CheckInService::Instance().CheckInShop(501, "Bullseye Bar Shibuya", std::nullopt);
  Run(5.5);
  ASSERT_EQ(SentCount("beacon.main"), 1);
  const auto& asked = worker->SentInstructions();
  auto list = std::find_if(asked.rbegin(), asked.rend(), [](const auto& s) { return s.Name() == "beacon.main"; });
  ASSERT_TRUE(list->envelope);
  EXPECT_EQ(list->envelope->params.value("beaconId", "absent"), "");
  ASSERT_THAT(Names(), ::testing::ElementsAre("TORV PRO 1", "TORV PRO 2"));
  EXPECT_TRUE(std::get<bool>(Entry().View().List("machines")->Get(0, "loggedIn")));

  ASSERT_TRUE(AccountService::Instance().PreLogout) << "nothing would leave the machine on sign-out";
  worker->Answer("beacon.logout", R"({"ret":1,"data":{"ret":1,"msg":"Left."}})");
  bool signOutGoesOn = false;
  AccountService::Instance().PreLogout([&] { signOutGoesOn = true; });
  Run(1.5);
  EXPECT_EQ(SentCount("beacon.logout"), 1);
  EXPECT_TRUE(signOutGoesOn);

  // Listed again as logged in, then left from the panel: signing out has nothing to leave.
  worker->Answer("beacon.main", MachineList({{11, "TORV PRO 1", 1, true, true}}));
  Entry().ViewModel()->FetchTorvProListInShop(std::nullopt);
  Run(0.5);
  ASSERT_TRUE(AccountService::Instance().PreLogout);
  Scene().SetEntryOpen(true);
  Run(0.1);
  ASSERT_TRUE(Entry().View().Invoke("tapMachine", {11.0}));
  Run(0.3);
  auto* dialog = rt.FindObjectOfType<EntryDialog>();
  ASSERT_NE(dialog, nullptr);
  worker->Answer("beacon.main", MachineList({{11, "TORV PRO 1", 0, true, false}}));  // the refresh after leaving
  ASSERT_TRUE(dialog->View().Invoke("deEntry"));
  Run(1.5);
  EXPECT_EQ(SentCount("beacon.logout"), 2);
  EXPECT_FALSE(AccountService::Instance().PreLogout);
}

TEST_F(MachineEntryViewTest, BackInTheAppOutsideAnyBeaconTheRowsGoSixSecondsLater) {
  CheckInAtTheBar();
  Run(5.5);
  ASSERT_EQ(Names().size(), 3u);
  rt.NotifyApplicationFocus(true);
  Run(5.8);
  EXPECT_EQ(Names().size(), 3u);
  Run(0.4);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(log.Has(LogLevel::Info, "no beacon , so u was out of beacon area"));
  EXPECT_EQ(Entry().ViewModel()->Machines.Count(), 3) << "the list itself stays";
}

TEST_F(MachineEntryViewTest, AGuestEntryToABoardWaitsForTheBoardWithTheBusyIndicator) {
  CheckInService::Instance().CheckInTorvBoard(2100303, "Akira's board", "2100303");
  Run(5.5);
  ASSERT_THAT(Names(), ::testing::ElementsAre("Akira's board"));
  EXPECT_EQ(Content(), "one");
  worker->Answer("torvboard.beacon.login", R"({"ret":1,"data":{"msg":"ok"}})");
  ASSERT_TRUE(Entry().View().Invoke("beaconEntry"));
  Run(0.1);
  auto* board = rt.FindObjectOfType<TorvBoardEntryDialog>();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->View().Invoke("guest"));
  Run(1.0);
  EXPECT_TRUE(std::get<bool>(board->View().Get("busy")));
  EXPECT_FALSE(Dialog::Instance()->IsShowing());
  Run(5.0);
  EXPECT_EQ(rt.FindObjectOfType<TorvBoardEntryDialog>(), nullptr);
  EXPECT_TRUE(Dialog::Instance()->IsShowing());
  EXPECT_EQ(DialogText(), ViewState::LookupText("TBGuestentry"));
}

}  // namespace
}  // namespace torv::ui::testing
