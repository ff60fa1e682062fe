// The phone's push token reaches the server after a sign-in, through the app's own wiring
// (the token sink the app installs), and the log never shows it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api_actions_fixture.h"
#include "device/push_messaging.h"
#include "services/account/account_service.h"
#include "scenes/app_services.h"
#include "support/fake_push_client.h"
#include "platform/local_file_system.h"
#include "support/memory_secure_store.h"
#include "unit/platform/temp_folder.h"

namespace torv::integration {
namespace {

constexpr const char* kToken = "push-Token-0b5e27c9d1f84a36";

// The platform and PushMessaging get raw pointers to the members below, so these must stay alive
// for as long as a test runs frames.
class PushTokenTest : public ApiActionsFixture {
 protected:
  void SetUp() override {
    ApiActionsFixture::SetUp();
    files = std::make_unique<platform::LocalFileSystem>((folder.Path() / "data").string(),
                                                        std::string(TORV_SOURCE_DIR) + "/assets");
    platform::Platform::Install(nullptr, files.get(), nullptr);
    platform::Platform::InstallSecureStore(&keychain);
    PushMessaging::InstallClient(&client);
    // Runs after the file system, the secure store and the push client are installed, so the app's
    // wiring is made on the test's own doubles.
    ui::WireAppServices(*api);
  }

  // Declared before the file system that works inside it, so it is destroyed after it.
  platform_test::TempFolder folder;
  std::unique_ptr<platform::LocalFileSystem> files;
  test::MemorySecureStore keychain;
  test::FakePushClient client;
};

TEST_F(PushTokenTest, EachSignInSendsTheTokenToTheServerAndTheLogNeverShowsIt) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  auto& account = AccountService::Instance();
  int logins = 0;
  rx::CompositeDisposable lifetime;
  account.onLogin.Subscribe([&](const std::shared_ptr<::User>&) { ++logins; }).AddTo(lifetime);

  account.Login(demo.mail, demo.password);
  // The token may be delivered only after the login was heard and the fake client was started, so
  // the wait covers both.
  ASSERT_TRUE(PumpUntil([&] { return logins == 1 && client.Started(); }));
  client.DeliverToken(kToken);
  ASSERT_TRUE(PumpUntil([&] { return server->Storage().PushTokenOf(demo.ids.accountId) == kToken; }));

  // A renewed token replaces the old one on the server.
  const std::string renewed = std::string(kToken) + "-renewed";
  // No second sign-in happens here: the new token has to travel on its own.
  client.DeliverToken(renewed);
  ASSERT_TRUE(PumpUntil([&] { return server->Storage().PushTokenOf(demo.ids.accountId) == renewed; }));

  // The renewed token begins with kToken, so this one search finds either of them in a line.
  for (const auto& line : logs.Lines()) {
    EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace torv::integration
