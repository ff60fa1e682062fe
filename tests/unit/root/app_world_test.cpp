// One world leaves nothing behind for the next: the root manager, its managers and its end,
// the session holder, the connection service, the services a test installed and the log
// switches all start over, without the test naming any of them.

#include "support/app_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/log.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "root/db_manager.h"
#include "net/session/native_net_manager.h"
#include "l10n/db_manager_language.h"
#include "net/session/server_connection_service.h"
#include "platform/curl_http_client.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "support/memory_secure_store.h"

namespace torv::test {
namespace {

using PavoFramework::DBManager_Language;
using PavoFramework::GM;

class QuietDevice : public platform::IDeviceInfo {
 public:
  std::string UniqueIdentifier() const override { return "world-device"; }
  platform::SystemLanguage Language() const override { return platform::SystemLanguage::English; }
  bool IsNetReachable() const override { return false; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }
};

TEST(FreshWorldTest, NothingOfOneWorldReachesTheNext) {
  platform::MemoryPreferences prefs;
  QuietDevice device;
  MemorySecureStore secrets;
  platform::CurlHttpClient http;
  struct CountingShell final : PavoFramework::IShellControls {
    int calls = 0;
    void SetVSyncCount(int) override { ++calls; }
    void SetRunInBackground(bool) override {}
    void SetScreenNeverSleeps(bool) override {}
  } shell;
  int& shellCalls = shell.calls;
  {
    AppWorld first;
    platform::Platform::Install(&prefs, nullptr, &device);
    platform::Platform::InstallSecureStore(&secrets);
    platform::Platform::InstallHttp(&http);
    GM::SetShellControls(&shell);
    first.runtime.CreateObject("Managers").AddComponent<CommonDataManager>();
    NativeNetManager& nm = GM::NM();  // the root manager switches logging off
    GM::DBM().Account.torvId = "T-first";
    DBManager_Language::Entities().push_back({});
    ServerConnectionService& service = ServerConnectionService::Instance();
    nm.onSuccessConnectServer.Raise();
    ASSERT_TRUE(service.IsConnectionEstablished());
    ::Log::IsProSkin = true;
    // The run ends the way the app's does: the root manager's object goes, and with it the
    // root manager for the rest of that run.
    first.runtime.Destroy(GM::Me()->Object());
    first.runtime.Frame();
    ASSERT_TRUE(GM::ApplicationIsQuitting());
  }
  ASSERT_EQ(shellCalls, 1);

  AppWorld second;
  EXPECT_THROW(platform::Platform::Preferences(), std::logic_error);
  EXPECT_THROW(platform::Platform::Device(), std::logic_error);
  EXPECT_EQ(platform::Platform::SecureStore(), nullptr);
  EXPECT_FALSE(platform::Platform::HasHttp());
  EXPECT_TRUE(::Log::EnableLog);
  EXPECT_FALSE(::Log::IsProSkin);
  EXPECT_EQ(CommonDataManager::Instance(), nullptr);
  EXPECT_TRUE(DBManager_Language::Entities().empty());
  EXPECT_FALSE(GM::ApplicationIsQuitting());
  EXPECT_FALSE(GM::HasInstance());
  EXPECT_EQ(GM::DBM().Account.torvId, "");

  platform::Platform::Install(&prefs, nullptr, &device);
  EXPECT_FALSE(ServerConnectionService::Instance().IsConnectionEstablished());
  ASSERT_NE(GM::Me(), nullptr);  // a root manager again, and nothing told the old shell
  EXPECT_EQ(shellCalls, 1);
}

}  // namespace
}  // namespace torv::test
