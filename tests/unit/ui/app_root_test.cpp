// A root is one run of the app: what a used root held (a signed-in user, the account record,
// a cached picture, the clock's override) is not in the next one.

#include "scenes/app_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "model/account/user.h"
#include "model/local_clock.h"
#include "platform/local_file_system.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "platform/png_codec.h"
#include "root/common_data_manager.h"
#include "root/db_manager.h"
#include "root/gm.h"
#include "runtime/clock.h"
#include "runtime/runtime.h"
#include "ui/resource_manager.h"

#include "unit/ui/red_icon_assets.h"

namespace torv::ui {
namespace {

using Assets = testing::RedIconAssets;
using testing::Red;

// One run of the app as the shell makes it: the root first, the runtime inside it.
struct AppRun {
  AppRoot root;
  std::unique_ptr<runtime::Runtime> rt = std::make_unique<runtime::Runtime>(std::make_shared<runtime::ManualClock>());
  AppRun() {
    runtime::Runtime::SetCurrent(rt.get());
    rt->CreateObject("CommonDataManager").AddComponent<CommonDataManager>();
  }
  ~AppRun() { rt.reset(); }
};

TEST(AppRootTest, AFreshRootAfterAUsedOneHoldsNoneOfItsState) {
  platform::MemoryPreferences prefs;
  Assets before(10), after(20);
  const auto fixedNow = std::chrono::sys_days{std::chrono::year{2020} / 1 / 2};
  {
    AppRun used;
    platform::Platform::Install(&prefs, before.Files(), nullptr);
    auto user = std::make_shared<::User>();
    user->SetId("200001");
    CommonDataManager::Instance()->SetUser(user);
    PavoFramework::GM::DBM().Account.torvId = "TVUSED";
    domain::LocalClock::Set(fixedNow);
    ASSERT_EQ(Red(ResourceManager::LoadDefaultPlayerIcon()), 10);
    ASSERT_EQ(CommonDataManager::SignedInUser(), user);
  }
  EXPECT_FALSE(platform::Platform::IsInstalled()) << "what the used run installed went with it";

  AppRun fresh;
  platform::Platform::Install(&prefs, after.Files(), nullptr);
  EXPECT_EQ(CommonDataManager::SignedInUser(), nullptr);
  EXPECT_EQ(PavoFramework::GM::DBM().Account.torvId, "");
  EXPECT_NE(domain::LocalClock::Now(), fixedNow);
  EXPECT_EQ(Red(ResourceManager::LoadDefaultPlayerIcon()), 20) << "the picture is read again, not the used run's";
}

}  // namespace
}  // namespace torv::ui
