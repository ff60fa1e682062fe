// The account service signing a reconnect in again against the devserver: the server keeps
// no sign-in for the new connection, so the stored one goes out again and the signed-in user
// stays as it was; a stored sign-in the server no longer takes signs the account out.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api_actions_fixture.h"
#include "model/playdata/cached_data_service.h"
#include "services/account/account_service.h"
#include "services/account/account_service_hooks.h"
#include "platform/local_file_system.h"
#include "support/memory_secure_store.h"
#include "unit/platform/temp_folder.h"

namespace torv::integration {
namespace {

class SessionSignInAgainTest : public ApiActionsFixture {
 protected:
  void SetUp() override {
    ApiActionsFixture::SetUp();
    files = std::make_unique<platform::LocalFileSystem>((folder.Path() / "data").string(),
                                                        (std::filesystem::path(TORV_SOURCE_DIR) / "assets").string());
    platform::Platform::Install(nullptr, files.get(), nullptr);
    platform::Platform::InstallSecureStore(&keychain);
    InstallAccountServiceHooks(*api);
    service = &AccountService::Instance();
    service->onLogin.Subscribe([this](std::shared_ptr<::User> u) { logins.push_back(std::move(u)); }).AddTo(lifetime);
    service->onLogout.Subscribe([this](rx::Unit) { ++logouts; }).AddTo(lifetime);
    service->onSignInAgainRefused.Subscribe([this](const std::string& m) { refusals.push_back(m); }).AddTo(lifetime);
    nm->onSignedInAgain.Add([this] { ++signedInAgain; }).AddTo(lifetime);
  }
  void TearDown() override {
    lifetime.Dispose();
    ApiActionsFixture::TearDown();
  }

  // Signed in through the service, then an outage the server forgets the device over.
  void SignInThenLoseTheConnection(const std::string& mail, const std::string& password) {
    ids = server->CreateAccount(mail, password);
    ASSERT_TRUE(Connect());
    service->Login(mail, password);
    ASSERT_TRUE(PumpUntil([&] { return !logins.empty(); }));
    ASSERT_TRUE(service->IsLogin());
    server->StopSocketListener();
    ASSERT_TRUE(PumpUntil([&] { return !nm->IsSocketConnected.Value(); }));
    server->Storage().UnbindDevices(ids.accountId);
    server->StartSocketListener();
  }

  platform_test::TempFolder folder;
  std::unique_ptr<platform::LocalFileSystem> files;
  test::MemorySecureStore keychain;
  AccountService* service = nullptr;
  devserver::AccountIds ids;
  std::vector<std::shared_ptr<::User>> logins;
  std::vector<std::string> refusals;
  int logouts = 0;
  int signedInAgain = 0;
  rx::CompositeDisposable lifetime;
};

TEST_F(SessionSignInAgainTest, TheStoredSignInSignsTheReconnectInAndTheUserStays) {
  SignInThenLoseTheConnection("again@example.com", "pw-again-1");
  const auto user = common->User();
  ASSERT_TRUE(PumpUntil([&] { return signedInAgain == 1; }));
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(logouts, 0);
  EXPECT_EQ(common->User(), user) << "the same user, with its players and its current player";
  EXPECT_TRUE(service->IsLogin());
  EXPECT_EQ(logins.size(), 1u) << "nobody hears of a new sign-in";
  // Whom the new connection speaks for.
  ASSERT_TRUE(PumpUntil([&] {
    const auto sessions = server->Sessions();
    return sessions.size() == 1 && sessions[0].accountId == ids.accountId;
  }));
}

TEST_F(SessionSignInAgainTest, AStoredSignInTheServerRefusesSignsTheAccountOut) {
  SignInThenLoseTheConnection("gone@example.com", "pw-gone-1");
  // As if the password had been changed on another phone meanwhile.
  CachedDataService::Instance().SaveLogin("gone@example.com", "changed-elsewhere", false);
  ASSERT_TRUE(PumpUntil([&] { return refusals.size() == 1; }));
  EXPECT_EQ(refusals[0], "The mail address or the password is not correct.");
  EXPECT_EQ(signedInAgain, 0);
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(service->IsLogin());
  EXPECT_EQ(common->User(), nullptr) << "nothing looks signed in";
  EXPECT_FALSE(nm->AwaitingSignInAgain());
  // The person reads why, from the request queue's dialog.
  EXPECT_EQ(std::count(reactions.dialogs.begin(), reactions.dialogs.end(),
                       "The mail address or the password is not correct."),
            1)
      << ::testing::PrintToString(reactions.dialogs);
}

}  // namespace
}  // namespace torv::integration
