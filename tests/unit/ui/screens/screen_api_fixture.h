#pragma once
// A screen on the scripted server: the request queue of ScriptedApiTest, the shipped language
// file (English), and the long-lived dialog, pop-up manager and header the screens talk to.

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/local_file_system.h"
#include "platform/platform.h"
#include "support/test_phone.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/screens/header.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"
#include "unit/services/shop/scripted_api_fixture.h"

namespace torv::test {

class ScreenApiTest : public ScriptedApiTest {
 protected:
  void SetUp() override {
    ScriptedApiTest::SetUp();
    static int counter = 0;
    mData = std::filesystem::temp_directory_path() /
            ("torv-screen-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(mData);
    mFiles = std::make_unique<platform::LocalFileSystem>(mData.string(), std::string(TORV_SOURCE_DIR) + "/assets");
    platform::Platform::Install(&TestPreferences(), mFiles.get(), &TestPhoneDevice());
    ui::ViewState::SetTextLookup(ui::UiLanguage().TextLookup());
    ui::UiLanguage().SetLanguage("English");
    dialog = &rt->CreateObject("Dialog").AddComponent<ui::Dialog>();
    rt->CreateObject("DialogManager").AddComponent<ui::DialogManager>();
    header = &rt->CreateObject("Header").AddComponent<ui::Header>();
  }
  void TearDown() override {
    ScriptedApiTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mData, ignored);
  }

  static std::string Text(const char* key) { return ui::UiLanguage().CheckLanguageData(key); }
  std::string DialogMessage() const { return std::get<std::string>(dialog->View().Get("message")); }

  ui::Dialog* dialog = nullptr;
  ui::Header* header = nullptr;

 private:
  std::filesystem::path mData;
  std::unique_ptr<platform::IFileSystem> mFiles;
};

}  // namespace torv::test
