/*
 * Checks the header inside a real runtime: which controls it draws for the types a screen asks
 * for, how it steps back to an earlier title, what its buttons run and which of two headers stays
 * in charge. The fixture builds one header in the shared app world, and the tests call it directly
 * and read the outcome from its view fields and the captured log. A parameterised suite runs one
 * test body over a table of requests and expected flags.
 */
#include "ui/screens/header.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/runtime.h"
#include "ui/scene_transition_manager.h"
#include "support/app_world.h"
#include "support/log_capture.h"

namespace torv::ui {
namespace {

class HeaderTest : public test::AppWorldTest {
 protected:
  // The message screen and the QR reader exist here (the rules below are for the controls
  // that lead to them; without them those controls are not drawn at all).
  HeaderTest() {
    auto& manager = rt.CreateObject("SceneTransitionManager").AddComponent<SceneTransitionManager>();
    rt.RegisterScene(ToString(SceneName::MessageScene), [](runtime::Runtime&) {});
    manager.SetOverlayTemplate(SceneTransitionManager::kQRCodeReaderPath,
                               [](runtime::SceneObject&, SceneTransitionManager::OverlayRole) {});
    header = &rt.CreateObject("Header").AddComponent<Header>();
  }

  // The field has to hold a bool: std::get throws on another type, and gtest reports that as a
  // failure.
  bool Flag(const char* field) { return std::get<bool>(header->View().Get(field)); }

  // These members are initialised in this order before the constructor body runs, so rt is already
  // bound when the body creates the header.
  test::LogCapture log;
  std::shared_ptr<runtime::ManualClock> clock = world.clock;
  runtime::Runtime& rt = world.runtime;
  Header* header = nullptr;
};

TEST_F(HeaderTest, StartsHiddenAndIsDrawnFromTheStart) {
  EXPECT_FALSE(header->IsVisible());
  EXPECT_TRUE(header->View().IsPublished());
  EXPECT_EQ(header->View().Layer(), ViewLayer::Header);
}

// The first three fields go in, the last four are the flags expected out. The rows below fill them
// by position, so reordering the fields changes what a row means.
struct ControlsCase {
  LeftControlType left;
  RightControlType right;
  bool checkedInBefore;
  bool back, menu, message, qr;
};
// gtest finds this by argument-dependent lookup and describes a failing row with it, so it must
// stay in the namespace of ControlsCase.
void PrintTo(const ControlsCase& c, std::ostream* os) {
  *os << "left " << static_cast<int>(c.left) << " right " << static_cast<int>(c.right)
      << (c.checkedInBefore ? " checked in before" : "");
}

class HeaderControlsTest : public HeaderTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(HeaderControlsTest, ShowsTheControlsAskedFor) {
  const auto& c = GetParam();
  header->SetHaveCheckedInBefore(c.checkedInBefore);
  header->Show("Play Data", c.left, c.right);
  EXPECT_TRUE(header->IsVisible());
  EXPECT_EQ(std::get<std::string>(header->View().Get("title")), "Play Data");
  EXPECT_EQ(Flag("backVisible"), c.back);
  EXPECT_EQ(Flag("menuVisible"), c.menu);
  EXPECT_EQ(Flag("messageVisible"), c.message);
  EXPECT_EQ(Flag("qrVisible"), c.qr);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HeaderControlsTest,
    ::testing::Values(
        ControlsCase{LeftControlType::None, RightControlType::None, true, false, false, false, false},
        ControlsCase{LeftControlType::Back, RightControlType::None, false, true, false, false, false},
        ControlsCase{LeftControlType::Menu, RightControlType::QR, false, false, true, false, true},
        // The message button waits for the first shop check-in.
        ControlsCase{LeftControlType::Menu, RightControlType::Message | RightControlType::QR, false, false, true,
                     false, true},
        ControlsCase{LeftControlType::Menu, RightControlType::Message | RightControlType::QR, true, false, true,
                     true, true}));

TEST_F(HeaderTest, ResetPreviousRestoresTheLastTitleAndControls) {
  header->ResetPrevious();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Header has not history."));

  header->Show("Dashboard", LeftControlType::Menu, RightControlType::QR);
  header->Show("Friends", LeftControlType::Back, RightControlType::None);
  header->ResetPrevious();
  EXPECT_EQ(header->Title(), "Dashboard");
  EXPECT_TRUE(Flag("menuVisible"));
  EXPECT_FALSE(Flag("backVisible"));
  EXPECT_TRUE(Flag("qrVisible"));
}

TEST_F(HeaderTest, TheBackButtonRunsWhatTheScreenSet) {
  int backs = 0;
  header->View().Invoke("back");  // nothing set: nothing happens
  header->onClickBack = [&] { ++backs; };
  header->View().Invoke("back");
  EXPECT_EQ(backs, 1);
  // Invoke returns true although this test set nothing for the menu; the miss shows in the log
  // instead.
  EXPECT_TRUE(header->View().Invoke("menu"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Header has not "));
}

TEST_F(HeaderTest, ASecondHeaderStepsAsideForTheFirst) {
  auto& second = rt.CreateObject("Header").AddComponent<Header>();
  EXPECT_EQ(Header::Instance(), header);
  EXPECT_FALSE(second.View().IsPublished());
}

}  // namespace
}  // namespace torv::ui
