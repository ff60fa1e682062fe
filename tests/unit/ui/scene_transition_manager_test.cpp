/*
 * Drives the scene manager through a runtime whose scenes are placeholders, and checks the active
 * scene, the history, the log and the overlays. A named transition starts a load and records the
 * scene being left; the load completes only as the runtime's clock advances, so the tests call
 * Settle() before they look at the result. ToPrevious takes its target from the end of that
 * history. Overlays are built on top of the active scene from templates set beforehand, and leave
 * the history alone. A second fixture registers a single scene, to show what happens when the
 * target does not exist.
 */
#include "ui/scene_transition_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "ui_runtime_fixture.h"

namespace torv::ui::testing {
namespace {

// Every SceneName gets a placeholder scene; "SplashScene" stands for the app's first scene,
// which is not a SceneName member.
class SceneTransitionTest : public UiRuntimeTest {
 protected:
  // The order matters: the scenes are registered before the first load, and the manager is created
  // once SplashScene is active, so the first transition of a test records "SplashScene". The log
  // is cleared last, so that the tests see only their own messages. The loads list is not cleared
  // and already holds "SplashScene".
  SceneTransitionTest() {
    for (int i = 0; i <= 10; ++i) Register(ToString(static_cast<SceneName>(i)));
    Register("SplashScene");
    rt.LoadScene("SplashScene");
    Frame();
    manager = &Create<SceneTransitionManager>("SceneTransitionManager");
    log.Clear();
  }

  void Register(const std::string& name) {
    // The callback runs at each load of the scene, long after Register has returned, so it holds
    // its own copy of the name. The object it creates proves that the scene's content was built,
    // and the list keeps the order of loads.
    rt.RegisterScene(name, [this, name](runtime::Runtime& r) {
      r.CreateObject("content of " + name);
      loads.push_back(name);
    });
  }
  // Lets a started transition finish its load.
  void Settle() { rt.Advance(0.2); }

  SceneTransitionManager* manager = nullptr;
  std::vector<std::string> loads;
};

TEST_F(SceneTransitionTest, EveryMemberNameRoundTrips) {
  for (int i = 0; i <= 10; ++i) {
    const auto scene = static_cast<SceneName>(i);
    EXPECT_EQ(ParseSceneName(ToString(scene)), scene);
  }
  EXPECT_EQ(ToString(SceneName::DashBoardScene), "DashBoardScene");
  // Parsing is case-sensitive: a lower-case spelling gives no scene.
  EXPECT_EQ(ParseSceneName("dashboardscene"), std::nullopt);
  EXPECT_EQ(ParseSceneName("SplashScene"), std::nullopt);
}

TEST_F(SceneTransitionTest, NamedTransitionsLoadTheirSceneAndPushTheCurrentOne) {
  struct Case {
    std::function<void(SceneTransitionManager&)> go;
    const char* scene;
  };
  const Case cases[] = {
      {[](SceneTransitionManager& m) { m.ToEntrance(); }, "EntranceScene"},
      {[](SceneTransitionManager& m) { m.ToLogin(); }, "LoginScene"},
      {[](SceneTransitionManager& m) { m.ToCreateAccountScene(); }, "CreateAccountScene"},
      {[](SceneTransitionManager& m) { m.ToGuestAccountRegistrationScene(); }, "GuestAccountRegistrationScene"},
      {[](SceneTransitionManager& m) { m.ToMailEditScene(); }, "MailEditScene"},
      {[](SceneTransitionManager& m) { m.ToPasswordEditScene(); }, "PasswordEditScene"},
      {[](SceneTransitionManager& m) { m.ToFriendScene(); }, "FriendScene"},
      {[](SceneTransitionManager& m) { m.ToDashBoard(); }, "DashBoardScene"},
      {[](SceneTransitionManager& m) { m.ToDashBoardSync(); }, "DashBoardScene"},
      {[](SceneTransitionManager& m) { m.ToMessage(); }, "MessageScene"},
  };
  // Collects the active scene before each call, which is what the manager should push. Going from
  // ToDashBoard to ToDashBoardSync leads to the scene already shown, and that still pushes
  // "DashBoardScene", so it stands in the history twice.
  std::vector<std::string> expectedHistory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    expectedHistory.push_back(rt.ActiveScene());
    c.go(*manager);
    Settle();
    EXPECT_EQ(rt.ActiveScene(), c.scene);
    EXPECT_NE(rt.Find(std::string("content of ") + c.scene), nullptr);
  }
  EXPECT_EQ(manager->History(), expectedHistory);
  // The manager itself survived every load.
  EXPECT_EQ(SceneTransitionManager::Instance(), manager);
}

TEST_F(SceneTransitionTest, GoingBackWalksTheHistoryWithoutGrowingIt) {
  manager->ToEntrance();
  Settle();
  manager->ToLogin();
  Settle();
  manager->ToDashBoard();
  Settle();
  ASSERT_EQ(manager->History(), (std::vector<std::string>{"SplashScene", "EntranceScene", "LoginScene"}));

  // The first step back takes LoginScene off the end and leaves SplashScene and EntranceScene. If
  // going back pushed the scene it leaves, the second step would return to DashBoardScene instead
  // of reaching EntranceScene.
  manager->ToPrevious();
  Settle();
  EXPECT_EQ(rt.ActiveScene(), "LoginScene");
  manager->ToPrevious();
  Settle();
  EXPECT_EQ(rt.ActiveScene(), "EntranceScene");
  EXPECT_EQ(manager->History(), (std::vector<std::string>{"SplashScene"}));
  EXPECT_EQ(log.Count(LogLevel::Info, "ToPrevious"), 2);
}

TEST_F(SceneTransitionTest, GoingBackWithAnEmptyHistoryOnlyLogs) {
  manager->ToPrevious();
  Settle();
  EXPECT_TRUE(log.Has(LogLevel::Error, "previous scene is not exist."));
  EXPECT_EQ(rt.ActiveScene(), "SplashScene");
  // The one entry is the fixture's own first load, so the call has loaded nothing.
  EXPECT_EQ(loads, (std::vector<std::string>{"SplashScene"}));
}

TEST_F(SceneTransitionTest, AHistoryEntryThatIsNoSceneNameIsLoggedAndDropped) {
  manager->ToLogin();  // pushes "SplashScene"
  Settle();
  EXPECT_NO_THROW(manager->ToPrevious());
  Settle();
  EXPECT_EQ(rt.ActiveScene(), "LoginScene");
  // The unusable entry is removed even though no scene was loaded for it, so it cannot block a
  // later step back.
  EXPECT_TRUE(manager->History().empty());
  EXPECT_TRUE(log.Has(LogLevel::Error, "invalid scene name. SplashScene"));
}

// An app that has registered one scene only: every other scene is a screen not built yet.
class UnbuiltScreensTest : public UiRuntimeTest {
 protected:
  UnbuiltScreensTest() {
    rt.RegisterScene("Home", [](runtime::Runtime& r) { r.CreateObject("home"); });
    rt.LoadScene("Home");
    Frame();
    manager = &Create<SceneTransitionManager>("SceneTransitionManager");
    log.Clear();
  }
  SceneTransitionManager* manager = nullptr;
};

// Whichever way the app asks for a scene that is not registered, the request is logged, the
// current scene and the history stay, and nothing is thrown.
TEST_F(UnbuiltScreensTest, AnUnregisteredSceneIsLoggedAndIgnoredEveryWayIn) {
  // To() returns a sequence that does its work only when run, so that case hands it to the
  // runtime; the other calls start by themselves.
  const std::vector<std::pair<const char*, std::function<void()>>> ways{
      {"ToFriendScene", [&] { manager->ToFriendScene(); }},
      {"ToMessage", [&] { manager->ToMessage(); }},
      {"ToFriendMessageScene", [&] { manager->ToFriendMessageScene(7); }},
      {"ToDashBoardSync", [&] { manager->ToDashBoardSync(); }},
      {"To", [&] { rt.StartSequence(manager->To(SceneName::LoginScene, true)); }},
      {"ToSync", [&] { manager->ToSync(SceneName::MailEditScene, true); }},
  };
  // All the ways use the same manager, so an entry wrongly pushed by one of them would still be in
  // the history for the checks after it.
  for (const auto& [name, go] : ways) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(go());
    // A few frames give a request that is carried out later the time to fail, so that the checks
    // do not pass merely because nothing has run yet.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(rt.ActiveScene(), "Home");
    EXPECT_TRUE(manager->History().empty());
  }
  EXPECT_TRUE(log.Has(LogLevel::Error, "scene not registered: FriendScene"));
}

TEST_F(SceneTransitionTest, TheStepOfToEndsOnceTheSceneIsLoaded) {
  std::vector<std::string> seen;
  // Everything the coroutine needs comes in as parameters, which are copied into its frame;
  // captures would stay in the lambda object and be gone if that died before the sequence ended.
  auto walk = [](SceneTransitionManager* m, runtime::Runtime* r, std::vector<std::string>* out) -> runtime::Sequence {
    co_await m->To(SceneName::FriendScene, true);
    out->push_back(r->ActiveScene());
    co_await m->To(SceneName::MessageScene, true);
    out->push_back(r->ActiveScene());
  };
  manager->StartSequence(walk(manager, &rt, &seen));
  // One Settle covers both loads. Each name is noted right after its co_await, so a step that
  // ended before its load would note the scene being left.
  Settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"FriendScene", "MessageScene"}));
  EXPECT_EQ(manager->History(), (std::vector<std::string>{"SplashScene", "FriendScene"}));
}

TEST_F(SceneTransitionTest, TheFriendIdIsHandedToTheNextSceneOnce) {
  manager->ToFriendMessageScene(4711);
  Settle();
  EXPECT_EQ(rt.ActiveScene(), "FriendMessageScene");
  std::any first = manager->PopTransitionParam("friendId");
  ASSERT_TRUE(first.has_value());
  // any_cast needs the exact stored type, so the id has to be handed over as an int; another
  // integer type would throw here.
  EXPECT_EQ(std::any_cast<int>(first), 4711);
  // Taking the parameter removes it, so a later scene cannot pick up an old friend id. A key that
  // was never set gives the same empty value.
  EXPECT_FALSE(manager->PopTransitionParam("friendId").has_value());
  EXPECT_FALSE(manager->PopTransitionParam("unknown").has_value());
}

TEST_F(SceneTransitionTest, OverlaysAreBuiltOverTheSceneByTheirTemplateAndLeaveTheHistory) {
  using Role = SceneTransitionManager::OverlayRole;
  std::vector<std::pair<std::string, Role>> built;
  // One builder serves both templates and notes the overlay's name and role. The three player
  // overlays share a name, so only the role tells them apart.
  auto make = [&](runtime::SceneObject& overlay, Role role) { built.emplace_back(overlay.Name(), role); };
  manager->SetOverlayTemplate(SceneTransitionManager::kPlayerOperationPath, make);
  manager->SetOverlayTemplate(SceneTransitionManager::kQRCodeReaderPath, make);
  manager->ToLogin();
  Settle();
  const auto history = manager->History();

  runtime::ObjectRef registration = manager->ToPlayerRegistrationScene();
  manager->ToPlayerEditScene();
  runtime::ObjectRef firstEdit = manager->ToFirstPlayerEditScene();
  manager->ToQRCodeReaderMachineEntry();
  manager->ToQRCodeReaderFriendInvite();
  EXPECT_EQ(built, (std::vector<std::pair<std::string, Role>>{{"PlayerOperation", Role::PlayerRegistration},
                                                             {"PlayerOperation", Role::PlayerEdit},
                                                             {"PlayerOperation", Role::FirstPlayerEdit},
                                                             {"QRCodeReader", Role::QRCodeReaderMachineEntry},
                                                             {"QRCodeReader", Role::QRCodeReaderFriendInvite}}));
  // The first overlay is still usable after four more were opened: a new overlay does not replace
  // those before it, even from the same template.
  ASSERT_TRUE(registration.IsUsable());
  ASSERT_TRUE(firstEdit.IsUsable());
  Settle();
  EXPECT_EQ(rt.ActiveScene(), "LoginScene");
  EXPECT_EQ(manager->History(), history);

  // They belong to the scene: the next load takes them away.
  manager->ToDashBoard();
  Settle();
  // Holding an ObjectRef does not keep the overlay alive; after the scene change it only reports
  // that the object is gone.
  EXPECT_FALSE(registration.IsAlive());
  EXPECT_FALSE(firstEdit.IsAlive());
}

// No template is set in this test, so the error names the template's path and the caller gets an
// empty reference to check for.
TEST_F(SceneTransitionTest, AnOverlayWithoutTemplateLogsAndGivesNothing) {
  EXPECT_TRUE(manager->ToPlayerRegistrationScene().IsEmpty());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Prefabs/PlayerOperation"));
}

TEST_F(SceneTransitionTest, QuittingForgetsTheRememberedFooterMenu) {
  mPreferences.SetString("PreviousSelectedMenu", "Coupon");
  // A second, unrelated key shows that quitting removes the one entry and does not wipe the
  // preferences.
  mPreferences.SetString("Language", "English");
  rt.NotifyApplicationQuit();
  EXPECT_FALSE(mPreferences.HasKey("PreviousSelectedMenu"));
  EXPECT_TRUE(mPreferences.HasKey("Language"));
}

TEST_F(SceneTransitionTest, ASecondManagerDestroysItselfAndTheHistoryStays) {
  manager->ToLogin();
  Settle();
  rt.CreateObject("duplicate").AddComponent<SceneTransitionManager>();
  // The duplicate's removal is checked after a frame has passed. Instance() must still give the
  // first manager, with the history it had.
  Frame();
  EXPECT_EQ(SceneTransitionManager::Instance(), manager);
  EXPECT_EQ(rt.Find("duplicate"), nullptr);
  EXPECT_EQ(manager->History(), (std::vector<std::string>{"SplashScene"}));
}

}  // namespace
}  // namespace torv::ui::testing
