// The player editor's save area on the manual clock: which label and whether it exists for
// each editor, where it is along its half-second out-expo slide, and what its button does.

#include "ui/screens/player/slide_area_for_player_operation_view.h"

#include <gtest/gtest.h>

#include <string>

#include "../../ui_runtime_fixture.h"
#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {
namespace {

using Variant = SlideAreaForPlayerOperationView::Variant;

struct Host : runtime::Component {
  ViewState view{"SaveAreaHost", ViewLayer::Overlay};
  SlideAreaForPlayerOperationView area{view};
  int saves = 0;
};

class SaveAreaTest : public testing::UiRuntimeTest {
 protected:
  Host& Make(Variant variant) {
    ViewState::SetTextLookup([](const std::string& key) { return "<" + key + ">"; });
    Host& host = Create<Host>("PlayerOperationView");
    host.area.OnSave = [&host] { ++host.saves; };
    host.area.Initialize(variant, rt.GetTweens(), host.Object().GetRef());
    return host;
  }
  // Runs frames until `seconds` have passed since the call.
  void Run(double seconds) {
    const double until = Now() + seconds - 1e-9;
    while (Now() < until) Frame();
  }
  static double Y(Host& host) { return std::get<double>(host.view.Get("saveAreaY")); }
};

struct LabelCase {
  Variant variant;
  const char* key;
  bool visible;
};

TEST_F(SaveAreaTest, EachEditorHasItsLabelAndTheFirstPlayerHasNoArea) {
  const LabelCase cases[] = {
      {Variant::Creation, "MSet", true},
      {Variant::Edit, "MOnlineChangecommit", true},
      {Variant::FirstCreation, "MSet", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + std::string(c.visible ? "" : " hidden"));
    Host& host = Make(c.variant);
    EXPECT_EQ(std::get<std::string>(host.view.Get("saveAreaText")), std::string("<") + c.key + ">");
    EXPECT_EQ(std::get<bool>(host.view.Get("saveAreaVisible")), c.visible);
    host.area.SlideIn();
    Run(1.0);
    // A hidden area never comes in, so its button cannot be reached.
    EXPECT_EQ(host.area.AnchoredY(), c.visible ? 600.f : 0.f);
    EXPECT_TRUE(host.view.Invoke("saveAreaSave"));
    EXPECT_EQ(host.saves, c.visible ? 1 : 0);
  }
}

TEST_F(SaveAreaTest, SlidesInAndOutInHalfASecondWithAnOutExpoCurve) {
  Host& host = Make(Variant::Edit);
  EXPECT_EQ(Y(host), 0.0);
  host.area.SlideIn();
  // Out-expo: three quarters of the way after a fifth of the time, not a fifth (linear).
  struct Point {
    double at;
    double low, high;
  };
  const Point in[] = {{0.1, 400, 500}, {0.3, 580, 600}, {0.5, 600, 600}};
  double elapsed = 0;
  for (const auto& p : in) {
    Run(p.at - elapsed);
    elapsed = p.at;
    EXPECT_GE(Y(host), p.low) << "at " << p.at;
    EXPECT_LE(Y(host), p.high) << "at " << p.at;
  }
  EXPECT_DOUBLE_EQ(std::get<double>(host.view.Get("saveAreaShown")), 1.0);

  host.area.SlideOut();
  Run(0.1);
  EXPECT_LE(Y(host), 200.0);
  EXPECT_GT(Y(host), 0.0);
  Run(0.4);
  EXPECT_EQ(Y(host), 0.0);
  EXPECT_EQ(std::get<double>(host.view.Get("saveAreaShown")), 0.0);
}

TEST_F(SaveAreaTest, SaveCallsBackOnceAndSlidesOutAndAnAreaOnItsWayOutTakesNoSecondTap) {
  Host& host = Make(Variant::Creation);
  // Away, the button is no save.
  EXPECT_TRUE(host.view.Invoke("saveAreaSave"));
  EXPECT_EQ(host.saves, 0);

  host.area.SlideIn();
  Run(0.5);
  EXPECT_TRUE(host.view.Invoke("saveAreaSave"));
  EXPECT_EQ(host.saves, 1);
  EXPECT_FALSE(host.area.IsIn());
  EXPECT_TRUE(host.view.Invoke("saveAreaSave"));
  EXPECT_EQ(host.saves, 1);
  Run(0.5);
  EXPECT_EQ(host.area.AnchoredY(), 0.f);
}

TEST_F(SaveAreaTest, ASlideInHalfWayOutTurnsBackFromWhereTheAreaIs) {
  Host& host = Make(Variant::Edit);
  host.area.SlideIn();
  Run(0.5);
  host.area.SlideOut();
  Run(0.05);
  const float turnedAt = host.area.AnchoredY();
  ASSERT_GT(turnedAt, 0.f);
  ASSERT_LT(turnedAt, 600.f);
  host.area.SlideIn();
  Frame();
  // No jump back to the bottom edge: the next frame is on the way up from where it was.
  EXPECT_GE(host.area.AnchoredY(), turnedAt);
  Run(0.5);
  EXPECT_EQ(host.area.AnchoredY(), 600.f);
}

TEST_F(SaveAreaTest, AnAreaWhoseEditorIsGoneIsNotTouchedAgain) {
  Host& host = Make(Variant::Edit);
  host.area.SlideIn();
  Frame();
  runtime::Destroy(host.Object());
  // The tween was on the editor's object; the frames that follow must not reach the area.
  Run(1.0);
  SUCCEED();
}

}  // namespace
}  // namespace torv::ui
