#pragma once
// The request queue on the scripted socket worker, with a signed-in user whose current player
// is 12, for the shop and social services: a test scripts the server's answers and pushes,
// lets the manual clock run the queue, and reads what was sent.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/api_caller.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "root/db_manager.h"
#include "net/session/native_net_manager.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/local_clock.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/app_world.h"
#include "support/fake_socket_worker.h"
#include "support/test_deployment.h"
#include "support/test_phone.h"

namespace torv::test {

class ScriptedApiTest : public AppWorldTest {
 protected:
  using Json = nlohmann::ordered_json;
  static constexpr int kMe = 12;

  void SetUp() override {
    platform::Platform::Install(&TestPreferences(), nullptr, &TestPhoneDevice());
    settings = InstallTestDeployment();
    common = &rt->CreateObject("CommonDataManager").AddComponent<CommonDataManager>();
    user = std::make_shared<User>();
    me = std::make_shared<Player>(kMe);
    me->TorvId = "PLAYER12";
    user->AddPlayer(me);
    user->SetCurrentPlayerId(kMe);
    common->SetUser(user);
    PavoFramework::GM::DBM().Account.torvId = "ACCOUNT1";
    nm = &PavoFramework::GM::NM();
    workers = std::make_unique<FakeSocketWorkers>(*nm);
    api = &rt->CreateObject("APICaller").AddComponent<APICaller>();
    net::TBServerEntity route;
    route.ip = "192.0.2.7";
    route.port = 4000;
    route.tag = "route02";
    nm->InitOnlineScocket(route);
    worker = workers->Latest();
    worker->Accept();
    rt->Advance(0.1);
    api->SubscribeToCouponReceive();
    api->SubscribeToFriendRequestedSent();
    api->SubscribeToFriendReply();
    api->SubscribeToChatMessageReceive();
  }
  void TearDown() override {
    nm->Dispose();
    world.End();
    DeploymentSettings::Uninstall();
  }

  // Every later request of this name is answered {"ret": ret, "data": data}.
  void Answer(const std::string& name, const Json& data, int ret = 1) {
    worker->Answer(name, Json{{"ret", ret}, {"data", data}}.dump());
  }
  void Push(const std::string& action, const Json& data) {
    worker->Push(action, Json{{"ret", 1}, {"data", data}}.dump());
  }
  // Long enough for a few paced requests and their replies.
  void Run(double seconds = 2.0) { rt->Advance(seconds); }

  // How often a request of this name went out, and the parameters of the last one.
  int SentCount(const std::string& name) const {
    int n = 0;
    for (const auto& s : worker->SentInstructions()) n += s.envelope && s.envelope->name == name;
    return n;
  }
  Json LastParams(const std::string& name) const {
    Json found;
    for (const auto& s : worker->SentInstructions()) {
      if (s.envelope && s.envelope->name == name) found = s.envelope->params.is_null() ? Json::object() : s.envelope->params;
    }
    return found;
  }

  DeploymentSettings settings;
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
