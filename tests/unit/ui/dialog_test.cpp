#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ui_runtime_fixture.h"

namespace torv::ui::testing {
namespace {

class DialogTest : public UiRuntimeTest {
 protected:
  DialogTest() : dialog(Create<Dialog>("Dialog")) {
    rt.Advance(1.0);  // the start-up hide has run
    log.Clear();
  }

  bool Bool(const char* field) const { return std::get<bool>(dialog.View().Get(field)); }
  double Scale() const { return std::get<double>(dialog.View().Get("panelScale")); }
  std::string Message() const { return std::get<std::string>(dialog.View().Get("message")); }

  // The messages of the dialogs as they come up, closing each with Hide() once it is fully up.
  std::vector<std::string> ShowAllInTurn() {
    std::vector<std::string> seen;
    for (int guard = 0; guard < 20 && (dialog.IsShowing() || dialog.QueuedCount() > 0); ++guard) {
      rt.Advance(0.6);
      if (!dialog.IsShowing()) continue;
      seen.push_back(Message());
      dialog.Hide();
    }
    rt.Advance(0.6);
    return seen;
  }

  Dialog& dialog;
};

TEST_F(DialogTest, StartsShrunkWithoutDimmingAfterTheFirstHide) {
  // A fresh dialog object: the hide at creation matches the initial id.
  rt.Destroy(dialog.Object());
  Frame();
  log.Clear();
  Dialog& fresh = Create<Dialog>("Dialog");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Hide Dialog id:first show"));
  rt.Advance(0.6);
  EXPECT_EQ(std::get<double>(fresh.View().Get("panelScale")), 0.0);
  EXPECT_FALSE(std::get<bool>(fresh.View().Get("backgroundVisible")));
  EXPECT_FALSE(fresh.IsShowing());
  EXPECT_TRUE(fresh.View().IsPublished());
}

TEST_F(DialogTest, ShowReturnsADistinctGuidAndShowsOnALaterFrame) {
  const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> ids;
  for (int i = 0; i < 50; ++i) {
    std::string id = dialog.Show("m" + std::to_string(i));
    EXPECT_TRUE(std::regex_match(id, guid)) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 50u);
  // Only queued so far: nothing is on screen until the next frame.
  EXPECT_FALSE(dialog.IsShowing());
  EXPECT_FALSE(Bool("visible"));
  Frame();
  EXPECT_TRUE(dialog.IsShowing());
  Frame();  // its show animation starts a frame later and brings it on screen
  EXPECT_TRUE(Bool("visible"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Show Dialog id:" + dialog.ShowedId() + " message:m0"));
}

TEST_F(DialogTest, ThreeShowsInOneFrameAppearOneAfterAnotherEachAfterTheLastHide) {
  const std::string a = dialog.Show("A");
  const std::string b = dialog.Show("B");
  const std::string c = dialog.Show("C");
  Frame();
  EXPECT_EQ(dialog.ShowedId(), a);
  // However long A stays up, B waits for A's Hide.
  rt.Advance(5.0);
  EXPECT_EQ(dialog.ShowedId(), a);
  EXPECT_EQ(Message(), "A");
  EXPECT_EQ(dialog.QueuedCount(), 2u);

  dialog.Hide(a);
  Frame();
  EXPECT_EQ(dialog.ShowedId(), b);
  dialog.Hide(b);
  Frame();
  EXPECT_EQ(dialog.ShowedId(), c);
  EXPECT_EQ(dialog.QueuedCount(), 0u);
}

TEST_F(DialogTest, HidingQueuedItemsDropsThemAndKeepsTheOthersInOrder) {
  dialog.Show("A");
  const std::string b = dialog.Show("B");
  dialog.Show("C");
  const std::string d = dialog.Show("D");
  dialog.Show("E");
  dialog.Hide(d);  // before anything is shown
  rt.Advance(0.1);
  dialog.Hide(b);  // while A is up
  dialog.Hide("no-such-id");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Hide Dialog id:no-such-id"));
  EXPECT_EQ(Message(), "A");
  EXPECT_EQ(ShowAllInTurn(), (std::vector<std::string>{"A", "C", "E"}));
}

TEST_F(DialogTest, WithoutButtonsOrCloseOnTapItStaysUntilHidden) {
  const std::string id = dialog.Show("Connecting failed");
  rt.Advance(0.6);
  EXPECT_FALSE(Bool("positiveVisible"));
  EXPECT_FALSE(Bool("negativeVisible"));
  EXPECT_FALSE(Bool("closeOnBackground"));
  dialog.View().Invoke("background");
  dialog.View().Invoke("positive");
  dialog.View().Invoke("negative");
  rt.Advance(30.0);
  EXPECT_TRUE(dialog.IsShowing());
  EXPECT_EQ(Scale(), 1.0);

  dialog.Hide(id);
  rt.Advance(0.6);
  EXPECT_FALSE(dialog.IsShowing());
  EXPECT_EQ(Scale(), 0.0);
  EXPECT_FALSE(Bool("backgroundVisible"));
  EXPECT_FALSE(Bool("visible"));
}

TEST_F(DialogTest, TapOutsideClosesOnlyWhenTheItemAllowsIt) {
  for (bool enableClose : {true, false}) {
    SCOPED_TRACE(enableClose);
    const std::string id = dialog.Show("m", std::nullopt, std::nullopt, {}, {}, enableClose);
    rt.Advance(0.6);
    EXPECT_EQ(Bool("closeOnBackground"), enableClose);
    dialog.View().Invoke("background");
    EXPECT_EQ(dialog.IsShowing(), !enableClose);
    dialog.Hide(id);
    rt.Advance(0.6);
  }
}

struct ButtonCase {
  const char* action;
  bool withCallback;
};

class DialogButtonTest : public DialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DialogButtonTest, RunsItsActionWhileTheDialogIsStillUpThenCloses) {
  const ButtonCase& c = GetParam();
  const bool positive = std::string(c.action) == "positive";
  std::vector<std::string> events;
  std::string id;
  auto action = [&] {
    events.push_back(std::string("action showing=") + (dialog.IsShowing() ? "1" : "0") +
                     " same=" + (dialog.ShowedId() == id ? "1" : "0"));
  };
  std::function<void()> callback;
  if (c.withCallback) callback = action;
  id = dialog.Show("Delete?", "Yes", "No", positive ? callback : nullptr, positive ? nullptr : callback);
  rt.Advance(0.6);
  EXPECT_TRUE(Bool("positiveVisible"));
  EXPECT_EQ(std::get<std::string>(dialog.View().Get("positiveText")), "Yes");
  EXPECT_TRUE(Bool("negativeVisible"));
  EXPECT_EQ(std::get<std::string>(dialog.View().Get("negativeText")), "No");

  dialog.View().Invoke(c.action);
  EXPECT_FALSE(dialog.IsShowing());
  // A second tap during the closing animation must not run the action again.
  dialog.View().Invoke(c.action);
  if (c.withCallback) {
    EXPECT_EQ(events, (std::vector<std::string>{"action showing=1 same=1"}));
  } else {
    EXPECT_TRUE(events.empty());
  }
  rt.Advance(0.6);
  EXPECT_EQ(Scale(), 0.0);
  EXPECT_FALSE(Bool("backgroundVisible"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogButtonTest,
                         ::testing::Values(ButtonCase{"positive", true}, ButtonCase{"negative", true},
                                           ButtonCase{"positive", false}, ButtonCase{"negative", false}));

TEST_F(DialogTest, AButtonShowsOnlyWithItsTextAndActsForItsOwnDialog) {
  int firstActions = 0;
  dialog.Show("first", "OK", std::nullopt, [&] { ++firstActions; });
  dialog.Show("second", std::nullopt, "Cancel");
  rt.Advance(0.6);
  EXPECT_TRUE(Bool("positiveVisible"));
  EXPECT_FALSE(Bool("negativeVisible"));
  dialog.View().Invoke("positive");
  rt.Advance(0.6);
  EXPECT_EQ(Message(), "second");
  EXPECT_FALSE(Bool("positiveVisible"));
  EXPECT_TRUE(Bool("negativeVisible"));
  dialog.View().Invoke("positive");  // the first dialog's wiring is gone
  EXPECT_EQ(firstActions, 1);
  EXPECT_TRUE(dialog.IsShowing());
}

TEST_F(DialogTest, AnActionMayQueueTheNextDialog) {
  dialog.Show("Delete friend?", "Yes", "No", [&] { dialog.Show("Deleted", "OK"); });
  rt.Advance(0.6);
  dialog.View().Invoke("positive");
  rt.Advance(0.1);
  EXPECT_EQ(Message(), "Deleted");
}

// A condition reported again while its dialog is up or waiting gets that dialog, not a copy
// that needs a tap of its own; a different message or other buttons are another dialog.
TEST_F(DialogTest, TheSameDialogAgainWhileItIsUpOrWaitingIsNotStacked) {
  int retries = 0;
  auto retry = [&] { ++retries; };
  const std::string first = dialog.Show("Cannot connect", "Retry", "Quit", retry);
  EXPECT_EQ(dialog.Show("Cannot connect", "Retry", "Quit", retry), first);  // still waiting
  rt.Advance(0.6);
  ASSERT_TRUE(dialog.IsShowing());
  EXPECT_EQ(dialog.Show("Cannot connect", "Retry", "Quit", retry), first);  // shown
  EXPECT_NE(dialog.Show("Cannot connect", "OK"), first);                    // other buttons
  EXPECT_NE(dialog.Show("Signed in elsewhere", "Retry", "Quit"), first);     // other message
  EXPECT_EQ(dialog.QueuedCount(), 2u);

  dialog.View().Invoke("positive");  // one tap clears the condition's dialog
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(ShowAllInTurn(), (std::vector<std::string>{"Cannot connect", "Signed in elsewhere"}));
}

TEST_F(DialogTest, ARetryThatFailsAtOnceShowsItsDialogAgain) {
  std::function<void()> retry;
  retry = [&] { dialog.Show("Cannot connect", "Retry", std::nullopt, retry); };
  dialog.Show("Cannot connect", "Retry", std::nullopt, retry);
  rt.Advance(0.6);
  dialog.View().Invoke("positive");
  rt.Advance(0.6);
  EXPECT_TRUE(dialog.IsShowing());
  EXPECT_EQ(Message(), "Cannot connect");
  EXPECT_TRUE(Bool("positiveVisible"));
}

TEST_F(DialogTest, PanelGrowsWithAQuinticEaseOutOverHalfASecond) {
  dialog.Show("m");
  Frame();  // takes the item from the queue; its animation starts with the next frame
  const double start = Now();
  std::vector<std::pair<double, double>> samples;  // (elapsed, scale)
  while (Now() - start < 0.6) {
    Frame();
    samples.emplace_back(Now() - start, Scale());
  }
  for (auto [elapsed, scale] : samples) {
    if (elapsed >= 0.5 + 1e-6) {
      EXPECT_EQ(scale, 1.0) << elapsed;
    } else {
      const double t = elapsed / 0.5;
      const double expected = 1.0 - std::pow(1.0 - t, 5);
      // One frame of slack for where exactly the tween took its first step.
      const double tLate = std::max(0.0, (elapsed - runtime::Runtime::kAdvanceStep) / 0.5);
      const double expectedLate = 1.0 - std::pow(1.0 - tLate, 5);
      EXPECT_LE(scale, expected + 1e-4) << elapsed;
      EXPECT_GE(scale, expectedLate - 1e-4) << elapsed;
    }
  }
}

TEST_F(DialogTest, NextDialogGrowsAgainFromTheCurrentScaleWhileThePreviousShrinks) {
  const std::string a = dialog.Show("A");
  dialog.Show("B");
  rt.Advance(0.6);
  ASSERT_EQ(Scale(), 1.0);

  std::vector<bool> backgroundChanges;
  rx::CompositeDisposable watching;
  dialog.View()
      .Subscribe([&](const ViewChange& change) {
        if (change.name == "backgroundVisible") backgroundChanges.push_back(Bool("backgroundVisible"));
      })
      .AddTo(watching);
  dialog.Hide(a);
  Frame();  // A starts to shrink; B is taken from the queue
  EXPECT_NE(dialog.ShowedId(), a);
  Frame();  // A shrinks further while B's show animation starts
  EXPECT_EQ(Message(), "B");
  const double reached = Scale();
  EXPECT_LT(reached, 1.0);
  EXPECT_GT(reached, 0.0);
  EXPECT_FALSE(runtime::Runtime::Current()->GetTweens().IsTweening(Dialog::kHideAnimationTag));

  double lowest = reached;
  for (int i = 0; i < 20; ++i) {
    Frame();
    lowest = std::min(lowest, Scale());
  }
  EXPECT_GE(lowest, reached);  // never back down to 0: B grew from where A's shrink stopped
  EXPECT_EQ(Scale(), 1.0);
  EXPECT_TRUE(Bool("backgroundVisible"));
  EXPECT_TRUE(backgroundChanges.empty()) << "the dimming must stay up between the two dialogs";
}

TEST_F(DialogTest, ASecondDialogComponentDestroysItsOwnObject) {
  runtime::SceneObject& second = rt.CreateObject("Dialog (reloaded)");
  second.AddComponent<Dialog>();
  Frame();
  EXPECT_EQ(Dialog::Instance(), &dialog);
  EXPECT_EQ(rt.Find("Dialog (reloaded)"), nullptr);
  // The first one is kept across scene loads.
  rt.RegisterScene("Other", [](runtime::Runtime&) {});
  rt.LoadScene("Other");
  Frame();
  EXPECT_EQ(Dialog::Instance(), &dialog);
  EXPECT_NE(rt.Find("Dialog"), nullptr);
}

}  // namespace
}  // namespace torv::ui::testing
