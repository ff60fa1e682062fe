#pragma once
// A fresh world with the request queue connected through a scripted socket worker: the test
// phone's preferences and device, the test deployment, the session holder, the session
// manager making scripted workers, and the queue itself. SetUp does all of it with a signed-in
// user whose current player is kMe; a fixture that needs something in between (a keychain,
// the queue's reactions, hooks) calls the steps itself. A test scripts the server's answers
// on `worker` and runs the queue on the manual clock.

#include <gtest/gtest.h>

#include <memory>

#include "api/api_caller.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "platform/platform.h"
#include "root/common_data_manager.h"
#include "root/db_manager.h"
#include "root/gm.h"
#include "runtime/runtime.h"
#include "support/app_world.h"
#include "support/fake_socket_worker.h"
#include "support/test_deployment.h"
#include "support/test_phone.h"

namespace torv::test {

class ConnectedQueueTest : public AppWorldTest {
 protected:
  static constexpr int kMe = 12;

  void SetUp() override {
    StartQueue();
    SignInPlayer();
    Connect();
  }
  void TearDown() override {
    nm->Dispose();
    world.End();
    DeploymentSettings::Uninstall();
  }

  // Everything but the connection; `files` is the phone's file store, when the test needs one.
  void StartQueue(platform::IFileSystem* files = nullptr) {
    TestPreferences().DeleteAll();
    platform::Platform::Install(&TestPreferences(), files, &TestPhoneDevice());
    settings = InstallTestDeployment();
    common = &rt->CreateObject("CommonDataManager").AddComponent<CommonDataManager>();
    nm = &PavoFramework::GM::NM();
    workers = std::make_unique<FakeSocketWorkers>(*nm);
    api = &rt->CreateObject("APICaller").AddComponent<APICaller>();
  }
  // A signed-in user of account "ACCOUNT1" whose only and current player is kMe ("PLAYER12").
  void SignInPlayer() {
    user = std::make_shared<User>();
    me = std::make_shared<Player>(kMe);
    me->TorvId = "PLAYER12";
    user->AddPlayer(me);
    user->SetCurrentPlayerId(kMe);
    common->SetUser(user);
    PavoFramework::GM::DBM().Account.torvId = "ACCOUNT1";
  }
  // Opens the socket to a documentation address and lets the scripted worker accept it.
  FakeSocketWorker& Connect() {
    net::TBServerEntity route;
    route.ip = "192.0.2.7";
    route.port = 4000;
    route.tag = "route02";
    nm->InitOnlineScocket(route);
    worker = workers->Latest();
    worker->Accept();
    rt->Advance(0.1);
    return *worker;
  }

  DeploymentSettings settings;
  std::shared_ptr<runtime::ManualClock> clock = world.clock;
  runtime::Runtime* rt = &world.runtime;
  CommonDataManager* common = nullptr;
  std::shared_ptr<User> user;
  std::shared_ptr<Player> me;
  NativeNetManager* nm = nullptr;
  APICaller* api = nullptr;
  std::unique_ptr<FakeSocketWorkers> workers;
  FakeSocketWorker* worker = nullptr;
};

}  // namespace torv::test
