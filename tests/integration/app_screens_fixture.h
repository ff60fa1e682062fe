#pragma once
// The app's own scenes against the real devserver, on the manual clock: the shipped assets and
// texts, a keychain in memory, and (AppScreensFixture) the demo seed and the entrance reached
// at SetUp, with screens found by their component among the published states and driven
// through their actions.

#include <stdexcept>
#include <string>

#include "scenes/app_scenes.h"
#include "session_fixture.h"
#include "support/app_files.h"
#include "support/memory_secure_store.h"
#include "ui/ui_language.h"
#include "ui/view_directory.h"
#include "ui/view_state.h"

namespace torv::integration {

// A data folder of its own, the shipped assets and texts, and a keychain in memory.
class AppFilesFixture : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    platform::Platform::Install(&prefs, &mFiles.Files(), &device);
    platform::Platform::InstallSecureStore(&secrets);
    ui::ViewState::SetTextLookup(ui::UiLanguage().TextLookup());
  }
  test::MemorySecureStore secrets;

 private:
  test::AppFiles mFiles;
};

// The demo seed on the server and the app's scenes started, until the entrance.
class AppScreensFixture : public AppFilesFixture {
 protected:
  void SetUp() override {
    AppFilesFixture::SetUp();
    demo = server->SeedDemo();
    ui::RegisterAppScenes(*rt);
    rt->LoadScene(ui::kFirstSceneName);
    ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "EntranceScene"; }));
  }

  // The published state drawn by this component, or null.
  ui::ViewState* Shown(const std::string& component) {
    for (auto* state : ui::ViewDirectory::Published()) {
      if (state->Component() == component) return state;
    }
    return nullptr;
  }
  ui::ViewState& View(const std::string& component) {
    ui::ViewState* state = Shown(component);
    if (!state) throw std::runtime_error(component + " is not shown");
    return *state;
  }
  bool Flag(const std::string& component, const char* field) {
    ui::ViewState* state = Shown(component);
    return state && std::get<bool>(state->Get(field));
  }
  std::string TextOf(const std::string& component, const char* field) {
    return std::get<std::string>(View(component).Get(field));
  }
  double Number(const std::string& component, const char* field) { return std::get<double>(View(component).Get(field)); }
  // False when the component is not shown or has no such action.
  bool Tap(const std::string& component, const char* action, ui::Args args = {}) {
    ui::ViewState* state = Shown(component);
    return state && state->Invoke(action, args);
  }
  bool DialogShown() { return Flag("Dialog", "visible") && !TextOf("Dialog", "message").empty(); }
  // From the entrance: the sign-in screen with the mail address and the password typed in.
  void OpenLoginAndType(const std::string& mail, const std::string& password) {
    ASSERT_TRUE(Tap("EntranceScene", "login"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("LoginScene") != nullptr; }));
    ASSERT_TRUE(Tap("LoginScene", "editMailAddress", {mail}));
    ASSERT_TRUE(Tap("LoginScene", "editPassword", {password}));
  }

  devserver::DemoAccount demo;
};

}  // namespace torv::integration
