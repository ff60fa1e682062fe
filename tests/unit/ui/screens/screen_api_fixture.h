#pragma once
// A screen on the scripted server: the request queue of ScriptedApiTest, the shipped language
// file (English), and the long-lived dialog, pop-up manager and header the screens talk to.

#include <memory>
#include <string>
#include "platform/platform.h"
#include "support/app_files.h"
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
    platform::Platform::Install(&TestPreferences(), &mFiles.Files(), &TestPhoneDevice());
    ui::ViewState::SetTextLookup(ui::UiLanguage().TextLookup());
    ui::UiLanguage().SetLanguage("English");
    dialog = &rt->CreateObject("Dialog").AddComponent<ui::Dialog>();
    rt->CreateObject("DialogManager").AddComponent<ui::DialogManager>();
    header = &rt->CreateObject("Header").AddComponent<ui::Header>();
  }
  static std::string Text(const char* key) { return ui::UiLanguage().CheckLanguageData(key); }
  std::string DialogMessage() const { return std::get<std::string>(dialog->View().Get("message")); }

  ui::Dialog* dialog = nullptr;
  ui::Header* header = nullptr;

 private:
  AppFiles mFiles;
};

}  // namespace torv::test
