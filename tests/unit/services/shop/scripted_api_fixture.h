#pragma once
// The request queue on the scripted socket worker, with a signed-in user whose current player
// is 12, for the shop and social services: a test scripts the server's answers and pushes,
// lets the manual clock run the queue, and reads what was sent.

#include <string>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "root/db_manager.h"
#include "net/session/native_net_manager.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/local_clock.h"
#include "support/connected_queue_test.h"

namespace torv::test {

class ScriptedApiTest : public ConnectedQueueTest {
 protected:
  using Json = nlohmann::ordered_json;

  void SetUp() override {
    ConnectedQueueTest::SetUp();
    api->Pushes().SubscribeToCouponReceive();
    api->Pushes().SubscribeToFriendRequestedSent();
    api->Pushes().SubscribeToFriendReply();
    api->Pushes().SubscribeToChatMessageReceive();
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
};

}  // namespace torv::test
