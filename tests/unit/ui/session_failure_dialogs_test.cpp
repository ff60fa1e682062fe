// The dialogs the screens show for the session failures the request queue reports: their
// texts, their buttons and what each button does.

#include "scenes/session_failure_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "support/app_world.h"

namespace torv::ui {
namespace {

using Kind = api::SessionFailure::Kind;

// Keeps the dialogs with their callbacks, so a test presses a button by calling onPositive or
// onNegative. Nothing is drawn, and quitting is merely counted.
class RecordingScreens : public api::IApiReactions {
 public:
  std::vector<api::ReactionDialog> dialogs;
  int quits = 0;
  void ShowLoading() override {}
  void HideLoading() override {}
  void ShowDialog(api::ReactionDialog d) override { dialogs.push_back(std::move(d)); }
  void QuitApp() override { ++quits; }
};

class SessionFailureDialogsTest : public test::AppWorldTest {
 protected:
  void SetUp() override {
    // The queue object is created in the runtime, which owns it; the fixture keeps a plain
    // pointer.
    queue = &world.runtime.CreateObject("APICaller").AddComponent<APICaller>();
    ShowSessionFailures(*queue, screens);
  }
  APICaller* queue = nullptr;
  RecordingScreens screens;
};

TEST_F(SessionFailureDialogsTest, EachFailureHasItsDialogAndItsQuitButtonQuits) {
  struct Case {
    Kind kind;
    std::string message, positive;
    std::optional<std::string> negative;
    bool positiveQuits;
  };
  // The language file is not loaded here, so each text is its key.
  const std::vector<Case> cases{
      {Kind::NeedRestart, "Tcard_app_error", "reboot", std::nullopt, true},
      {Kind::SignedInElsewhere, "Tcard_otherlogin", "MVersionUpdateQuit", std::nullopt, true},
      {Kind::UpgradeRequired, "MVersionUpdateTitle", "MVersionUpdateQuit", std::nullopt, true},
      {Kind::ReconnectFailed, "server_connect_error", "ReTry", std::string("MVersionUpdateQuit"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Assigned in place, because the reactions were connected to this very object in SetUp. The
    // counters start at zero for the next case.
    screens = RecordingScreens{};
    queue->OnSessionFailure.OnNext({c.kind, {}});
    ASSERT_EQ(screens.dialogs.size(), 1u);
    const auto& d = screens.dialogs[0];
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.positive, std::optional<std::string>(c.positive));
    EXPECT_EQ(d.negative, c.negative);
    EXPECT_FALSE(d.enableClose);  // no way out but the buttons
    // For the first three kinds the single button quits. ReconnectFailed offers a retry first, so
    // there the negative button is the one that quits.
    if (c.positiveQuits) {
      d.onPositive();
    } else {
      ASSERT_TRUE(d.onPositive);  // connects again; not pressed here
      d.onNegative();
    }
    EXPECT_EQ(screens.quits, 1);
  }
}

TEST_F(SessionFailureDialogsTest, ARefusedRequestShowsTheServersTextAndOkTellsTheScreens) {
  // The server's text is passed on as it came, not looked up as a key.
  int confirmed = 0;
  auto onFail = queue->onFailAPI.Add([&] { ++confirmed; });
  queue->OnSessionFailure.OnNext({Kind::RequestRejected, "Nickname taken."});
  ASSERT_EQ(screens.dialogs.size(), 1u);
  const auto& d = screens.dialogs[0];
  EXPECT_EQ(d.message, "Nickname taken.");
  EXPECT_EQ(d.positive, std::optional<std::string>("OK"));
  EXPECT_FALSE(d.negative);
  // Showing the dialog must not notify the screens yet; the count goes from 0 to 1 when OK is
  // pressed.
  EXPECT_EQ(confirmed, 0);
  d.onPositive();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(screens.quits, 0);
  // The handler refers to the local counter, so it is removed before that goes out of scope.
  onFail.Dispose();
}

}  // namespace
}  // namespace torv::ui
