#pragma once
// The request queue against the real devserver: the session fixture's server, session
// manager and frames, with the queue on its own object and what it would show recorded.

#include <memory>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "records/account_records.h"
#include "scenes/session_failure_dialogs.h"
#include "model/account/user.h"
#include "session_fixture.h"

namespace torv::integration {

class RecordedReactions : public api::IApiReactions {
 public:
  bool loading = false;
  std::vector<std::string> dialogs;
  std::vector<api::ReactionDialog> shown;
  int quits = 0;
  void ShowLoading() override { loading = true; }
  void HideLoading() override { loading = false; }
  void ShowDialog(api::ReactionDialog d) override {
    dialogs.push_back(d.message);
    shown.push_back(std::move(d));
  }
  void QuitApp() override { ++quits; }
};

class ApiActionsFixture : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    api = &rt->CreateObject("APICaller").AddComponent<APICaller>();
    api->SetReactions(&reactions);
    ui::ShowSessionFailures(*api, reactions);
  }

  // Signs in as the account service would: the user of the reply becomes the session's.
  std::shared_ptr<::User> SignInUser(const std::string& mail, const std::string& password) {
    const Json reply = SignIn(mail, password);
    if (!reply.is_object()) return nullptr;
    auto user = ::User::FromLoginResponseEntity(records::ReadReply<records::UserLoginResponse>(reply), password, mail);
    common->SetUser(user);
    return user;
  }

  // The envelope of the last request of this name: "id" and the parsed parameters.
  struct SentRequest {
    std::int64_t id = -1;
    Json params;
  };
  SentRequest LastSent(const std::string& name) const {
    SentRequest found;
    for (const auto& sent : sockets.Sent()) {
      const Json message = Json::parse(sent.message, nullptr, false);
      if (!message.is_object() || message.value("name", std::string()) != name) continue;
      found.id = message["id"].get<std::int64_t>();
      const std::string data = message.value("data", std::string());
      found.params = data.empty() ? Json::object() : Json::parse(data, nullptr, false);
    }
    return found;
  }

  // Runs frames until the flag is set (the callback ran), at most a few seconds of real time.
  bool Until(const bool& flag) {
    return PumpUntil([&] { return flag; });
  }

  RecordedReactions reactions;
  APICaller* api = nullptr;
};

}  // namespace torv::integration
