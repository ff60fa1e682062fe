/*
 * Brings the app from its start screen to a connected, signed-in state and leaves opening the
 * dashboard to the test. The constructor installs platform, deployment and language; SetUp then
 * loads the first scene, connects a fake worker and sets the user; OpenDashboard hands over the
 * hooks and loads the scene. From there a test sends events through the Rx subjects or the worker,
 * steps time with Frame and Run, and reads the outcome from the worker's sent instructions, the
 * views or HookCalls. HookCalls works both ways: the stub writes to it and answers the dashboard
 * from it.
 */
#pragma once
// The app's scenes on a manual clock with the scripted socket worker standing where the
// server would be: a signed-in demo account (the players and play data the devserver's demo
// world holds, as recorded in tests/fixtures/replies), the real language file, and the
// dashboard's services recording what the dashboard asked of the services beside it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "base/deployment_settings.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "model/account/friend.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/playdata/player_data_changed_observer.h"
#include "net/session/native_net_manager.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "scenes/api_reactions_ui.h"
#include "scenes/app_scenes.h"
#include "support/app_files.h"
#include "support/app_world.h"
#include "support/dashboard_services_stub.h"
#include "support/fake_socket_worker.h"
#include "support/log_capture.h"
#include "support/test_deployment.h"
#include "support/test_phone.h"
#include "ui/dialog.h"
#include "ui/screens/dashboard_hooks.h"
#include "ui/screens/dashboard_scene.h"
#include "ui/screens/dashboard_view.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"
#include "unit/records/reply_fixtures.h"

namespace torv::ui::testing {

// The browser, which a test machine does not have: records what was opened.
class OpeningDevice : public test::TestDevice {
 public:
  bool OpenURL(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// What the dashboard asked of the check-in service, the coupons and the friends.
struct HookCalls {
  // Recorded calls in the order made, as the hook's name or a short word and then its arguments,
  // such as "checkInShop 7 Bullseye Bar 1000101" or "recommend 3".
  std::vector<std::string> calls;
  // The shop fields are state as well as record: isCheckingInShop, isAlreadyCheckInShop, shopName
  // and shopId answer from them, so a test can set them beforehand to start out checked in.
  bool checkedInShop = false;
  std::string shopBeacon;
  std::string shopName;
  int shopId = 0;
  std::vector<int> boards;
  // Input rather than record: fetchCoupons hands this list back, while couponShops notes which
  // shop was asked about.
  std::vector<RecommendableCoupon> coupons;
  std::vector<int> couponShops;
};

class DashboardTest : public test::AppWorldTest {
 protected:
  static constexpr int kAkira = 200001;
  static constexpr int kMika = 200002;

  DashboardTest() {
    platform::Platform::Install(&prefs, &mFiles.Files(), &device);
    settings = test::InstallTestDeployment();
    ViewState::SetTextLookup(UiLanguage().TextLookup());
    UiLanguage().SetLanguage("English");
    UiApiReactions::SetQuitAction([this] { ++quits; });
  }
  ~DashboardTest() override {
    // The world belongs to the base class and outlives this class's members, so it is ended here
    // while the preferences, device and hooks still exist. After a normal TearDown this is the
    // second call.
    world.End();
    DeploymentSettings::Uninstall();
  }

  void SetUp() override {
    RegisterAppScenes(rt);
    rt.LoadScene(kFirstSceneName);
    Run(1.0);  // past the start screen, to the entrance
    nm = &PavoFramework::GM::NM();
    Log::EnableLog = true;  // the root manager silences logging; these tests read the log
    // Has to exist before ParseServerData, which starts the connection: the attempt then gets a
    // fake worker, and Latest returns it.
    workers = std::make_unique<test::FakeSocketWorkers>(*nm);
    // A route list, as the gateway hands it: a reconnect tries it again.
    nm->ParseServerData(NativeNetManager::Json{
        {"servers", NativeNetManager::Json::array({NativeNetManager::Json{{"port", 4000}, {"status", 0}, {"tag", "route02"},
                                                                          {"name", "route02"}, {"ip", "192.0.2.7"},
                                                                          {"group", "JP"}, {"authCode", ""}}})},
        {"tokenid", 1}});
    worker = workers->Latest();
    worker->Accept();
    worker->Answer("zeapp.version", R"({"ret":1,"data":{"verStatus":"nomal"}})");
    worker->Answer("playerdata.all", test::ReplyText("playerdata_all"));
    Run(0.2);

    user = std::make_shared<User>();
    for (auto [id, name, torvId] : {std::tuple{kAkira, "Akira", "TVDEMO001"}, std::tuple{kMika, "Mika", "TVDEMO002"}}) {
      auto player = std::make_shared<Player>(id);
      player->Name = name;
      player->TorvId = torvId;
      user->AddPlayer(player);
    }
    user->SetCurrentPlayerId(kAkira);
    CommonDataManager::Instance()->SetUser(user);
    hooks = DefaultHooks();
  }
  void TearDown() override {
    // Still null if SetUp stopped before reaching the manager; GoogleTest runs TearDown in that
    // case too.
    if (nm != nullptr) nm->Dispose();
    world.End();
  }

  test::DashboardServicesStub DefaultHooks() {
    test::DashboardServicesStub h;
    h.serverVersionCode = [] { return 1203; };
    h.isCheckingInShop = [this] { return calls.checkedInShop; };
    // Compares the beacon as well as the flag, so a second shop's beacon counts as new: checked in
    // through 1100102, a sighting of 1000101 answers false.
    h.isAlreadyCheckInShop = [this](const std::string& beacon) { return calls.checkedInShop && calls.shopBeacon == beacon; };
    h.checkInShop = [this](int shopId, const std::string& name, const std::string& beacon) {
      calls.calls.push_back("checkInShop " + std::to_string(shopId) + " " + name + " " + beacon);
      calls.checkedInShop = true;
      calls.shopBeacon = beacon;
      calls.shopName = name;
      calls.shopId = shopId;
    };
    h.isAlreadyCheckInTorvBoard = [this](int id) { return std::find(calls.boards.begin(), calls.boards.end(), id) != calls.boards.end(); };
    h.checkInTorvBoard = [this](int id, const std::string& machine, const std::string& text) {
      calls.calls.push_back("checkInTorvBoard " + std::to_string(id) + " " + machine + " " + text);
      calls.boards.push_back(id);
    };
    h.checkOutFromTorvBoard = [this](const std::string& id) { calls.calls.push_back("checkOutFromTorvBoard " + id); };
    // shopBeacon keeps its old value; isAlreadyCheckInShop still answers false because it tests
    // the flag first. The name is empty afterwards, so a message naming the shop has to read it
    // before this call.
    h.checkOutFromShopIfCheckedIn = [this] {
      calls.calls.push_back("checkOutFromShopIfCheckedIn");
      calls.checkedInShop = false;
      calls.shopName.clear();
      calls.shopId = 0;
    };
    h.checkOutAllTorvBoard = [this] {
      calls.calls.push_back("checkOutAllTorvBoard");
      calls.boards.clear();
    };
    h.shopName = [this] { return calls.shopName; };
    h.shopId = [this] { return calls.shopId; };
    h.fetchCoupons = [this](int shopId, std::function<void(std::vector<RecommendableCoupon>)> done) {
      calls.couponShops.push_back(shopId);
      done(calls.coupons);
    };
    h.showRecommendCoupon = [this](const RecommendableCoupon& c) { calls.calls.push_back("recommend " + std::to_string(c.id)); };
    h.showReceiveMessage = [this](const records::ChatMessageReceiveResponse& m) {
      calls.calls.push_back("notice " + std::to_string(m.data.sendId) + " " + m.data.content);
    };
    h.addUnreadMessageCount = [this](Friend& f) { calls.calls.push_back("unread " + std::to_string(f.Id)); };
    h.beaconAdded = beaconAdded.AsObservable();
    h.beaconRemoved = beaconRemoved.AsObservable();
    h.beaconsCleared = beaconsCleared.AsObservable();
    h.loggedOut = loggedOut.AsObservable();
    return h;
  }

  // Can be called again for a further visit, which builds the scene anew. The hooks go in before
  // the load so that the new scene starts with them.
  void OpenDashboard() {
    DashboardHooks::Install(&hooks);
    rt.LoadScene("DashBoardScene");
    Frame();  // loaded at the end of this frame
    Frame();  // started on this one
  }

  void Frame() { rt.Advance(runtime::Runtime::kAdvanceStep); }
  // A remainder shorter than a step still costs a whole frame. The 1e-9 keeps the rounding error
  // of the repeated addition from adding a frame when seconds is a multiple of the step; zero runs
  // none.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += runtime::Runtime::kAdvanceStep) Frame();
  }
  int SentCount(const std::string& name) const {
    int n = 0;
    for (const auto& s : worker->SentNames()) n += s == name ? 1 : 0;
    return n;
  }
  // Later matches overwrite earlier ones, so the last one sent decides; -1 means that none was
  // found. Instructions without an envelope are passed over.
  std::int64_t LastActingPlayer(const std::string& name) const {
    std::int64_t id = -1;
    for (const auto& s : worker->SentInstructions()) {
      if (s.envelope && s.envelope->name == name) id = s.envelope->id;
    }
    return id;
  }

  // The dashboard has to be loaded: the lookup's result is dereferenced directly, here and in
  // Panel.
  DashBoardScene& Scene() { return *rt.FindObjectOfType<DashBoardScene>(); }
  DashboardView& Panel() { return *rt.FindObjectOfType<DashboardView>(); }
  std::string Shown(const char* field) { return std::get<std::string>(Panel().View().Get(field)); }
  PlayerDataChangedObserver& Observer() { return *PlayerDataChangedObserver::Instance(); }

  test::LogCapture log;
  platform::MemoryPreferences prefs;
  OpeningDevice device;
  DeploymentSettings settings;
  runtime::Runtime& rt = world.runtime;
  NativeNetManager* nm = nullptr;
  std::unique_ptr<test::FakeSocketWorkers> workers;
  // The worker of the first connection, not owned here. SentCount and LastActingPlayer look at
  // this one, so after a reconnect the new traffic is found through workers->Latest() instead.
  test::FakeSocketWorker* worker = nullptr;
  std::shared_ptr<User> user;
  test::DashboardServicesStub hooks;
  HookCalls calls;
  int quits = 0;
  rx::Subject<DashboardBeacon> beaconAdded;
  rx::Subject<DashboardBeacon> beaconRemoved;
  rx::Subject<rx::Unit> beaconsCleared;
  rx::Subject<rx::Unit> loggedOut;

 private:
  test::AppFiles mFiles;
};

}  // namespace torv::ui::testing
