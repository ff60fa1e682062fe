#pragma once
// An in-process devserver on port 0 with a temporary database, driven by a manual clock so
// keep-alive and silence rules are tested without waiting.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "devserver/dev_server.h"
#include "app_client.h"

namespace torv::devserver::test {

class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DevServerOptions options;
    options.passwordIterations = 1000;  // fast in tests; the format records the count
    options.clock = [this] { return mNow.load(); };
    options.keepAliveIntervalMs = 15000;
    options.idleTimeoutMs = 45000;
    options.handshakeTimeoutMs = 10000;
    options.minimumVersion = 1200;
    options.latestVersion = 1300;
    Configure(options);
    mServer = std::make_unique<DevServer>(options);
    mServer->Start();
  }
  void TearDown() override { mServer->Stop(); }

  virtual void Configure(DevServerOptions&) {}

  void Advance(std::int64_t ms) {
    mNow += ms;
    mServer->RunTimers();
  }

  std::unique_ptr<AppClient> Connect(const std::string& connectToken = "gateway-token",
                                     const char* fromAddress = nullptr) {
    auto client = std::make_unique<AppClient>(mServer->SocketPort(), connectToken, fromAddress);
    EXPECT_TRUE(client->Connected());
    EXPECT_TRUE(client->Handshake());
    return client;
  }

  // A connected app signed in to the account; returns the main player's id (0 on failure).
  // A refusal ends, as for the app, with "user.login.back" and "ret" 0 after its notice.
  std::int64_t SignIn(AppClient& client, const std::string& mail, const std::string& password) {
    client.Request("user.login", 0, {{"userNo", mail}, {"password", password}, {"language", "English"}});
    auto reply = client.WaitFor("user.login.back");
    if (!reply) return 0;
    if (reply->message["ret"] != 1) {
      EXPECT_TRUE(client.WaitFor("notify")) << "a refused sign-in also shows its message";
      return 0;
    }
    return std::stoll(reply->message["data"]["player"]["playerId"].get<std::string>());
  }

  std::atomic<std::int64_t> mNow{1'000'000};
  std::unique_ptr<DevServer> mServer;
};

}  // namespace torv::devserver::test
