// The start and entrance screens under the manual clock, with the real language file, a real
// HTTP client and a real loopback HTTP server standing where the backend would be, so any
// network traffic at start would show up as a request there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "root/gm.h"
#include "base/deployment_settings.h"
#include "platform/curl_http_client.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/app_files.h"
#include "support/app_world.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/memory_secure_store.h"
#include "support/test_deployment.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/picture_ahead.h"
#include "ui/scene_transition_manager.h"
#include "scenes/app_scenes.h"
#include "ui/screens/entrance_scene.h"
#include "ui/screens/header.h"
#include "ui/screens/splash_scene.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"

namespace torv::ui {
namespace {

using ::testing::ElementsAre;

// Remembers what the store held each time it was saved, so a test can tell "set and saved"
// from "set and lost".
class SavingPreferences : public platform::MemoryPreferences {
 public:
  // Each call adds one copy of the contents as they are at that moment, so saved.front() shows
  // what the first save held, whatever is set afterwards.
  bool Save() override {
    saved.push_back(Snapshot());
    return true;
  }
  std::vector<nlohmann::json> saved;
};

// The browser and mail program, which a test machine does not have: records what was opened.
class RecordingDevice : public platform::IDeviceInfo {
 public:
  std::string UniqueIdentifier() const override { return "0123456789abcdef0123456789abcdef"; }
  platform::SystemLanguage Language() const override { return platform::SystemLanguage::English; }
  bool IsNetReachable() const override { return true; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "0.1.0"; }
  // The address is recorded before the answer is given, so an attempt that fails for want of a
  // browser is still in opened.
  bool OpenURL(const std::string& url) override {
    opened.push_back(url);
    return hasBrowser;
  }
  bool ComposeMail(const std::string& to, const std::string&, const std::string&) override {
    opened.push_back(to);
    return hasBrowser;
  }
  std::vector<std::string> opened;
  bool hasBrowser = true;
};

// All members are constructed before the constructor body runs, so the pointers handed to Platform
// there already refer to live objects. The services belong to the fixture; Platform is given their
// addresses.
class StartScreensTest : public test::AppWorldTest {
 protected:
  StartScreensTest() {
    platform::Platform::Install(&prefs, &mFiles.Files(), &device);
    platform::Platform::InstallSecureStore(&secrets);
    platform::Platform::InstallHttp(&http);

    DeploymentSettings settings = test::MakeTestDeploymentSettings();
    // Both addresses lead to the loopback server, so a request made by a start screen would turn
    // up in server.Requests() instead of leaving the machine.
    settings.apiBaseAddress = server.BaseUrl() + "Torvboard/inter/";
    settings.privacyPolicyAddress = server.BaseUrl() + "Torvboard/privacy";
    DeploymentSettings::Install(settings);

    // The lookup is set before a scene is loaded. A localized field without a lookup shows its
    // key, and the tests that compare English titles would then fail.
    ViewState::SetTextLookup(UiLanguage().TextLookup());
  }
  ~StartScreensTest() override {
    DeploymentSettings::Uninstall();
  }

  // Scenes must be registered before the first one is loaded by name. After the closing frame the
  // first scene is active, so a test can look up its screen at once.
  void Launch(SplashScene::Startup startup = {}) {
    RegisterAppScenes(rt, std::move(startup));
    rt.LoadScene(kFirstSceneName);
    Frame();  // the load happens at the end of a frame
  }
  // The clock moves first and the HTTP client is pumped after it, so a request started during a
  // frame is already driven in that same frame.
  void Frame() {
    rt.Advance(runtime::Runtime::kAdvanceStep);
    http.Pump();
  }
  void Run(double seconds) {
    // The small tolerance absorbs rounding in the summed steps. Run(0.1) with steps of 1/30 s is
    // three frames; without the tolerance a sum just below 0.1 would add a fourth.
    for (double t = 0; t < seconds - 1e-9; t += runtime::Runtime::kAdvanceStep) Frame();
  }
  template <class T>
  T& Screen() {
    // Throwing ends the test with a readable message where a null pointer would crash the whole
    // program. Look the screen up again after a scene change, as the tests below do, because the
    // reference belongs to an object of the loaded scene.
    T* screen = rt.FindObjectOfType<T>();
    if (!screen) throw std::runtime_error("screen not loaded");
    return *screen;
  }
  bool Enabled(ViewState& view, const char* field) { return std::get<bool>(view.Get(field)); }

  // The two halves go to different stores, the mail to the preferences and the password to the
  // secure store, so a test can take the password away alone by making the secure store
  // unavailable.
  void StoreSignIn(const std::string& mail, const std::string& password) {
    prefs.SetString("mailAddress", mail);
    secrets.Write("password", password);
  }

  test::LogCapture log;
  SavingPreferences prefs;
  test::MemorySecureStore secrets;
  RecordingDevice device;
  test::HttpTestServer server;
  platform::CurlHttpClient http;
  // These two are shorthands for parts of the base fixture's world, which exists before the
  // members of this class are initialized.
  std::shared_ptr<runtime::ManualClock> clock = world.clock;
  runtime::Runtime& rt = world.runtime;

 private:
  test::AppFiles mFiles;
};

TEST_F(StartScreensTest, WithoutAStoredSignInTheEntranceFollowsTheHalfSecondFadeWithoutNetwork) {
  Launch();
  ASSERT_EQ(rt.ActiveScene(), "SplashScene");
  ViewState& splash = Screen<SplashScene>().View();
  ASSERT_TRUE(splash.IsPublished());

  // The logo follows a sine ease-out over 0.5 s: fifteen frames of 1/30 s, quick at first,
  // settling at full opacity; the entrance screen follows at once.
  std::vector<double> alphas;
  // Declared after alphas and so destroyed before it: the subscription, whose callback writes to
  // alphas, ends first.
  rx::CompositeDisposable watching;
  splash
      .Subscribe([&](const ViewChange& change) {
        if (change.name == "logoAlpha") alphas.push_back(std::get<double>(splash.Get("logoAlpha")));
      })
      .AddTo(watching);
  // The two-second limit in the loop turns a fade that never ends into a failed expectation
  // instead of a test that hangs.
  const double start = rt.Time();
  while (rt.ActiveScene() == "SplashScene" && rt.Time() - start < 2.0) Frame();
  // One value per frame: 0.5 s divided by 1/30 s is 15. A frame that left the opacity unchanged,
  // or an extra one, would show here.
  ASSERT_EQ(alphas.size(), 15u);
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    // Frame i + 1 is that many fifteenths of a quarter sine wave. The first gives sin(6°), about
    // 0.105, the eighth sin(48°), about 0.743, and the fifteenth sin(90°), which is 1.
    EXPECT_NEAR(alphas[i], std::sin((i + 1) / 15.0 * M_PI / 2), 1e-4) << "frame " << i + 1;
  }
  EXPECT_EQ(rt.ActiveScene(), "EntranceScene");
  // The three extra frames leave room for the scene load, which takes effect at the end of a
  // frame. The limit is thus 0.6 s.
  EXPECT_LT(rt.Time() - start, 0.5 + 3 * runtime::Runtime::kAdvanceStep);
  EXPECT_TRUE(Screen<EntranceScene>().View().IsPublished());

  // Another second on the entrance gives a late request time to appear. The server's list shows
  // what arrived, and the active count shows what would still be under way.
  Run(1.0);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST_F(StartScreensTest, StartClearsTheMarkersOfTheLastRunAndSavesThem) {
  prefs.SetString("QRCheckInCache", "shop-17");
  prefs.SetString("IsLogin", "LOGIN");
  prefs.SetString("PreviousSelectedMenu", "PlayData");
  prefs.SetString("Language", "English");  // other keys stay

  Launch();

  // The default "absent" tells an emptied key from a removed one. These two keys stay with an
  // empty value, while PreviousSelectedMenu is gone altogether.
  EXPECT_EQ(prefs.GetString("QRCheckInCache", "absent"), "");
  EXPECT_EQ(prefs.GetString("IsLogin", "absent"), "");
  EXPECT_FALSE(prefs.HasKey("PreviousSelectedMenu"));
  EXPECT_EQ(prefs.GetString("Language"), "English");
  ASSERT_FALSE(prefs.saved.empty());
  // The first save is the one examined: it must already hold the cleared markers, so a run that
  // ends right after it leaves none of them behind.
  const auto& first = prefs.saved.front();
  EXPECT_EQ(first.value("QRCheckInCache", "absent"), "");
  EXPECT_EQ(first.value("IsLogin", "absent"), "");
  EXPECT_FALSE(first.contains("PreviousSelectedMenu"));
}

// One stored sign-in and its expected outcome. With keychain false the password has been written,
// but the secure store is then marked unavailable.
struct StoredSignInCase {
  const char* name;
  std::string mail;
  std::string password;
  bool keychain;
  bool signsIn;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const StoredSignInCase& c, std::ostream* os) { *os << c.name; }

class StoredSignInTest : public StartScreensTest, public ::testing::WithParamInterface<StoredSignInCase> {};

TEST_P(StoredSignInTest, OnlyAMailAndAPasswordThatAreNotBlankSignIn) {
  const auto& c = GetParam();
  StoreSignIn(c.mail, c.password);
  // Set after the write, so the NoKeychain case differs from Both in nothing but whether the store
  // can be reached.
  secrets.available = c.keychain;
  int autoLogins = 0;
  // The shell's decoder: what the start screen has decoded during its fade.
  std::set<std::string> ahead;
  // The hook holds a reference to the local set, so it has to be removed again before this
  // function returns. No ASSERT stands between the two Install calls, since a failing one would
  // leave early with the hook in place.
  PictureAhead::Install([&](const ImageHandle& picture) { ahead.insert(picture.Id()); });
  // The callback just counts. It loads no scene, which is why a case that signs in is still on
  // SplashScene a second later.
  Launch({.endCheckIns = {}, .isExistLoginInfo = {}, .autoLogin = [&] { ++autoLogins; }});
  Run(1.0);
  PictureAhead::Install(nullptr);
  EXPECT_EQ(rt.ActiveScene(), c.signsIn ? "SplashScene" : "EntranceScene");
  EXPECT_EQ(autoLogins, c.signsIn ? 1 : 0);

  // Ahead of the entrance, exactly the pictures it draws; ahead of a sign-in, none.
  std::set<std::string> drawn;
  // Without an entrance screen drawn stays empty, so the comparison at the end then demands that
  // nothing was decoded ahead.
  if (auto* entrance = rt.FindObjectOfType<EntranceScene>()) {
    const ViewState& view = entrance->View();
    for (const char* field : {"logo", "avatar"}) drawn.insert(std::get<ImageHandle>(view.Get(field)).Id());
    const ItemList* showcase = view.List("showcase");
    ASSERT_NE(showcase, nullptr);
    for (int row = 0; row < showcase->Size(); ++row) drawn.insert(std::get<ImageHandle>(showcase->Get(row, "background")).Id());
    // The set merges repeated pictures. Logo and avatar give two at most, so five also proves that
    // the showcase has rows; an empty one could not pass.
    EXPECT_EQ(drawn.size(), 5u);
  }
  // Comparing whole sets catches both mistakes: a picture drawn but not decoded ahead, and one
  // decoded for nothing.
  EXPECT_EQ(ahead, drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSignInTest,
    ::testing::Values(StoredSignInCase{"Nothing", "", "", true, false},
                      StoredSignInCase{"MailOnly", "player@example.invalid", "", true, false},
                      StoredSignInCase{"BlankPassword", "player@example.invalid", "   ", true, false},
                      StoredSignInCase{"BlankMail", " \t", "darts180", true, false},
                      StoredSignInCase{"NoKeychain", "player@example.invalid", "darts180", false, false},
                      StoredSignInCase{"Both", "player@example.invalid", "darts180", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// IsNeedAutoLogin still answers true after the sign-in has run, so it cannot serve to tell whether
// the run has already happened. The model keeps that apart.
TEST(SplashSceneModelTest, RunsTheAutomaticSignInAtTheFirstExecutionOnly) {
  int runs = 0;
  SplashSceneModel model(true, [&] { ++runs; });
  model.AutoLogin();
  model.AutoLogin();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(model.IsNeedAutoLogin());
}

struct ButtonCase {
  const char* action;
  const char* enabledField;
  // This name serves twice: as the active scene expected after the tap and as the component name
  // by which Published() finds the screen's state.
  const char* scene;
  const char* title;  // the screen's title in English
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.action; }

class EntranceButtonTest : public StartScreensTest, public ::testing::WithParamInterface<ButtonCase> {
 protected:
  // 0.7 s covers the 0.5 s fade and the frames for the load. A failing ASSERT leaves just this
  // helper, not the test that called it; Screen() then throws there because no entrance is loaded.
  void ToEntrance() {
    Launch();
    Run(0.7);
    ASSERT_EQ(rt.ActiveScene(), "EntranceScene");
  }
  // The drawn state of the screen, whose component is named like its scene.
  static ViewState* Published(const std::string& component) {
    // Returns null when no published state has that component name, so callers assert on the
    // result before they read a field from it.
    for (auto* state : ViewDirectory::Published()) {
      if (state->Component() == component) return state;
    }
    return nullptr;
  }
};

TEST_P(EntranceButtonTest, ADoubleTapOpensItsScreenOnceAndBackReturns) {
  const auto& c = GetParam();
  ToEntrance();
  ViewState& entrance = Screen<EntranceScene>().View();

  EXPECT_TRUE(entrance.Invoke(c.action));
  EXPECT_FALSE(Enabled(entrance, c.enabledField));
  // Invoke still answers true although the button is already disabled: the enabled field is for
  // drawing and does not block the call. The screen's own handling has to keep the second tap from
  // navigating.
  EXPECT_TRUE(entrance.Invoke(c.action));  // the second tap of a double tap, before the load
  Frame();
  EXPECT_EQ(rt.ActiveScene(), c.scene);
  EXPECT_NE(Published(c.scene), nullptr);
  // The history lists the scenes left behind, without the active one. A second navigation from the
  // double tap would change this list.
  EXPECT_THAT(SceneTransitionManager::Instance()->History(), ElementsAre("SplashScene", "EntranceScene"));
}

TEST_P(EntranceButtonTest, TheScreenShowsTheHeaderWithItsTitleAndGoesBack) {
  const auto& c = GetParam();
  ToEntrance();
  Screen<EntranceScene>().View().Invoke(c.action);
  Run(0.1);
  ASSERT_EQ(rt.ActiveScene(), c.scene);

  Header& header = *Header::Instance();
  EXPECT_TRUE(header.IsVisible());
  EXPECT_EQ(header.Title(), c.title);
  EXPECT_TRUE(std::get<bool>(header.View().Get("backVisible")));
  ASSERT_NE(Published(c.scene), nullptr);
  EXPECT_EQ(std::get<std::string>(Published(c.scene)->Get("title")), c.title);

  header.View().Invoke("back");
  header.View().Invoke("back");  // once is enough; a second tap must not go back further
  Run(0.1);
  EXPECT_EQ(rt.ActiveScene(), "EntranceScene");
  EXPECT_FALSE(header.IsVisible());
  EXPECT_TRUE(Enabled(Screen<EntranceScene>().View(), c.enabledField));
  // Going back takes EntranceScene off the history, which leaves it as it was before the button
  // was pressed. Opening and closing a page repeatedly therefore does not make it grow.
  EXPECT_THAT(SceneTransitionManager::Instance()->History(), ElementsAre("SplashScene"));
}

TEST_P(EntranceButtonTest, TheHeaderBackOfAPageLeftAnotherWayDoesNothing) {
  ToEntrance();
  Screen<EntranceScene>().View().Invoke(GetParam().action);
  Run(0.1);
  SceneTransitionManager::Instance()->ToEntrance();  // e.g. a dialog's action
  Run(0.1);
  ASSERT_EQ(rt.ActiveScene(), "EntranceScene");
  // The header is still there after the page has gone, so its back button can still be invoked.
  // The page's action must have been detached, or this call would navigate away from the entrance.
  Header::Instance()->View().Invoke("back");  // the page that set it is gone
  Run(0.1);
  EXPECT_EQ(rt.ActiveScene(), "EntranceScene");
}

INSTANTIATE_TEST_SUITE_P(Buttons, EntranceButtonTest,
                         ::testing::Values(ButtonCase{"login", "loginEnabled", "LoginScene", "Sign In"},
                                           ButtonCase{"createAccount", "createAccountEnabled", "CreateAccountScene",
                                                      "Sign Up"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The browser opens beside the app, and a desktop window need not lose focus for it: the
// button stays usable, each tap opens the page, and without a browser a dialog says so.
TEST_F(StartScreensTest, ThePrivacyPolicyButtonStaysUsableAndSaysSoWhenNoBrowserOpens) {
  Launch();
  Run(0.7);
  ViewState& entrance = Screen<EntranceScene>().View();
  const std::string privacy = server.BaseUrl() + "Torvboard/privacy";

  entrance.Invoke("privacyPolicy");
  EXPECT_TRUE(Enabled(entrance, "privacyPolicyEnabled"));
  entrance.Invoke("privacyPolicy");
  EXPECT_THAT(device.opened, ElementsAre(privacy, privacy));
  EXPECT_EQ(rt.ActiveScene(), "EntranceScene");
  // The wait comes before the check so that a dialog wrongly requested by the taps would have had
  // time to show.
  Run(0.7);
  EXPECT_FALSE(Dialog::Instance()->IsShowing());

  device.hasBrowser = false;
  entrance.Invoke("privacyPolicy");
  Run(0.7);
  ASSERT_TRUE(Dialog::Instance()->IsShowing());
  // Compared with the looked-up text rather than a literal, so rewording the language file does
  // not break the test.
  EXPECT_EQ(std::get<std::string>(Dialog::Instance()->View().Get("message")), ViewState::LookupText("NoBrowser"));
  EXPECT_TRUE(Enabled(entrance, "privacyPolicyEnabled"));
  EXPECT_TRUE(server.Requests().empty());  // the app itself fetched nothing
}

TEST_F(StartScreensTest, TheEntranceHidesTheHeaderAndShowsLocalizedTexts) {
  Launch();
  // Shown while the splash screen is still active, so the header is known to be visible beforehand
  // and the entrance has something to hide.
  Header::Instance()->Show("Left over", LeftControlType::Back, RightControlType::None);
  Run(0.7);
  ASSERT_EQ(rt.ActiveScene(), "EntranceScene");
  EXPECT_FALSE(Header::Instance()->IsVisible());

  ViewState& entrance = Screen<EntranceScene>().View();
  for (const char* field : {"lead", "createAccountText", "loginText", "privacyPolicyText"}) {
    EXPECT_EQ(entrance.KindOf(field), FieldKind::Localized) << field;
    EXPECT_FALSE(std::get<std::string>(entrance.Get(field)).empty()) << field;
  }
  EXPECT_EQ(std::get<std::string>(entrance.Get("loginText")), "Sign In");
  // The check for empty texts above cannot tell a real text from a key shown in its place.
  // Counting the lookup's warnings covers that, for the whole start.
  EXPECT_EQ(log.Count(LogLevel::Warning, "key not found"), 0);
}

}  // namespace
}  // namespace torv::ui
