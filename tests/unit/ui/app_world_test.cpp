// What the screens keep for the whole process starts over with a fresh world: the shell's
// directory observers, the text lookup and the picture cache.

#include "support/app_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/local_file_system.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "platform/png_codec.h"
#include "ui/resource_manager.h"
#include "ui/view_state.h"

#include "unit/ui/red_icon_assets.h"

namespace torv::ui {
namespace {

using Assets = testing::RedIconAssets;
using testing::Red;

TEST(FreshWorldUiTest, ObserversLookupAndPicturesOfOneWorldAreGoneInTheNext) {
  platform::MemoryPreferences prefs;
  Assets before(10), after(20);
  int told = 0;
  auto first = std::make_unique<test::AppWorld>();
  platform::Platform::Install(&prefs, before.Files(), nullptr);
  ASSERT_EQ(Red(ResourceManager::LoadDefaultPlayerIcon()), 10);
  ViewState::SetTextLookup([](const std::string& key) { return "first:" + key; });
  // Still held when the world ends, as a shell that was never told to stop would hold it.
  auto observer = ViewDirectory::Subscribe([&](ViewState&, bool) { ++told; });
  first.reset();

  test::AppWorld second;
  platform::Platform::Install(&prefs, after.Files(), nullptr);
  EXPECT_EQ(Red(ResourceManager::LoadDefaultPlayerIcon()), 20);
  EXPECT_EQ(ViewState::LookupText("Title"), "Title");
  ViewState state("Screen");
  state.Publish();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(ViewDirectory::Published(), (std::vector<ViewState*>{&state}));
}

}  // namespace
}  // namespace torv::ui
