/*
 * Checks the easing curves at fixed points, then drives tweens and delayed calls by stepping a
 * runtime through rt.Advance and looking at the fields they write. The tween fixture shares one
 * runtime, one panel object and an event list that callbacks append to, so a case can check both
 * values and the order of calls. Time moves only between checks, so each Advance length is chosen
 * to stop short of, at or just past a due time. The cases cover delays, ids, kills, destroyed
 * targets, time scale, loops and interpolation by component.
 */
#include "runtime/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/easing.h"
#include "runtime/runtime.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::runtime {
namespace {

using testing::ManualRuntime;
using Events = std::vector<std::string>;

struct EaseCase {
  Ease ease;
  float half;  // value at t = 0.5
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

// Time is clamped to 0..1 before the curve counts, so -3 gives 0 and 7 gives 1. The ends are
// compared exactly, since a tween has to finish on its target value; only the middle has a
// tolerance.
TEST_P(EaseTest, EndsAreExactAndTheMiddleIsTheCurve) {
  const auto& c = GetParam();
  EXPECT_EQ(Evaluate(c.ease, 0.f), 0.f);
  EXPECT_EQ(Evaluate(c.ease, 1.f), 1.f);
  EXPECT_EQ(Evaluate(c.ease, -3.f), 0.f);
  EXPECT_EQ(Evaluate(c.ease, 7.f), 1.f);
  EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-4);
}

// Each middle follows from its formula: OutQuad is 1 - 0.5^2 = 0.75, OutQuart 1 - 0.5^4 = 0.9375.
// InBack dips below 0 and OutBack passes 1 by the same 0.0876975, so results between the ends must
// not be clamped to 0..1.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::OutSine, 0.70710678f},
                                           EaseCase{Ease::InSine, 0.29289322f}, EaseCase{Ease::OutQuart, 0.9375f},
                                           EaseCase{Ease::OutQuint, 0.96875f}, EaseCase{Ease::OutExpo, 0.96875f},
                                           EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::OutBack, 1.0876975f},
                                           EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InOutExpo, 0.5f},
                                           EaseCase{Ease::OutQuad, 0.75f}));

class TweenTest : public ::testing::Test {
 protected:
  Events events;
  // The three references below are initialised from m in declaration order, so m has to stay above
  // them.
  ManualRuntime m;
  Runtime& rt = m.runtime;
  Tweens& tweens = rt.GetTweens();
  SceneObject& panel = rt.CreateObject("panel");
};

// At 0.25 of 0.5 s a linear tween is halfway: x is 1 of 2 and z is 0.5 of 1.
TEST_F(TweenTest, MovesAFieldAlongTheCurveAndLandsExactly) {
  Vec3 scale{0, 0, 0};
  tweens.Scale(panel.GetRef(), &scale, Vec3{2, 2, 1}, 0.5)
      .SetEase(Ease::Linear)
      .OnStart([&] { events.push_back("start"); })
      .OnComplete([&] { events.push_back("complete"); });
  rt.Advance(0.25);
  EXPECT_NEAR(scale.x, 1.0f, 1e-3);
  EXPECT_NEAR(scale.z, 0.5f, 1e-3);
  // Reaches 0.55 s, past the end. The exact comparison that follows fails if the last step
  // extrapolates or stops a little short.
  rt.Advance(0.3);
  EXPECT_EQ(scale, (Vec3{2, 2, 1}));
  EXPECT_EQ(events, (Events{"start", "complete"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
  float alpha = 0.f;
  tweens.Fade(panel.GetRef(), &alpha, 1.f, 1.0).SetEase(Ease::Linear).SetDelay(0.5);
  alpha = 0.5f;  // changed before the delay ends: the tween starts from here
  // Stops where the delay ends, so the field still holds the 0.5 set by hand.
  rt.Advance(0.5);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  // Half of the one-second run from 0.5 to 1 gives 0.75. A start value read when the tween was
  // made, 0, would give 0.5 here.
  rt.Advance(0.5);
  EXPECT_NEAR(alpha, 0.75f, 1e-3);
}

TEST_F(TweenTest, KillByIdWithAndWithoutCompleting) {
  float a = 0.f, b = 0.f;
  tweens.To(panel.GetRef(), &a, 1.f, 1.0).SetId("DialogShowAnimation").OnComplete([&] { events.push_back("a"); });
  tweens.To(panel.GetRef(), &b, 1.f, 1.0).SetId("DialogHideAnimation").OnComplete([&] { events.push_back("b"); });
  rt.Advance(0.2);
  EXPECT_TRUE(tweens.IsTweening("DialogShowAnimation"));
  // Kept to show that a plain kill freezes the field where it is, while the completing kill below
  // writes the end value and runs OnComplete. Kill returns how many it ended, 0 for an unknown id.
  float aNow = a;
  EXPECT_EQ(tweens.Kill("DialogShowAnimation"), 1);
  EXPECT_EQ(tweens.Kill("DialogHideAnimation", /*complete=*/true), 1);
  EXPECT_EQ(tweens.Kill("nothing"), 0);
  rt.Advance(1.0);
  EXPECT_FLOAT_EQ(a, aNow);
  EXPECT_FLOAT_EQ(b, 1.f);
  EXPECT_EQ(events, (Events{"b"}));
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  struct Panel : Component {
    Color color = Color::White();
  };
  auto& p = panel.AddComponent<Panel>();
  // The tween gets the bare address of a field inside the component; the panel's ref passed with
  // it is what ties the tween to the object's life.
  tweens.Fade(panel.GetRef(), &p.color, 0.f, 1.0).OnComplete([&] { events.push_back("complete"); });
  rt.Advance(0.5);
  rt.Destroy(panel);
  rt.Advance(1.0);  // the field lived in the destroyed component: it must not be written
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// With the scale at 0 only real time moves. A tween follows scaled time unless SetUpdate(true) is
// given, while a delayed call follows real time unless told otherwise.
TEST_F(TweenTest, RealTimeTweensAndDelayedCallsIgnoreTheTimeScale) {
  m.clock->SetTimeScale(0.f);
  float scaled = 0.f, real = 0.f;
  tweens.To(panel.GetRef(), &scaled, 1.f, 0.5);
  tweens.To(panel.GetRef(), &real, 1.f, 0.5).SetUpdate(true);
  tweens.DelayedCall(2.0, [&] { events.push_back("real call"); });
  tweens.DelayedCall(0.1, [&] { events.push_back("scaled call"); }, /*ignoreTimeScale=*/false);
  // Ends 0.1 s before the real call is due; the next 0.15 s carries the total to 2.05 and past it.
  // The scaled call stays out of the list throughout, though its delay is only 0.1.
  rt.Advance(1.9);
  EXPECT_FLOAT_EQ(scaled, 0.f);
  EXPECT_FLOAT_EQ(real, 1.f);
  EXPECT_TRUE(events.empty());
  rt.Advance(0.15);
  EXPECT_EQ(events, (Events{"real call"}));
}

TEST_F(TweenTest, ADelayedCallIsATimerReachedThroughItsHandleIdAndTarget) {
  // Runs with the timers, before this frame's tween steps.
  float value = 0.f;
  tweens.FromTo<float>([&](float v) { value = v; events.push_back("step"); }, 0.f, 1.f, 10.0);
  tweens.DelayedCall(0.5, [&] { events.push_back("call"); });
  // The call falls due at the end of this advance, so the last two events come from the same frame
  // and show its order.
  rt.Advance(0.5);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "call");
  EXPECT_EQ(events.back(), "step");
  // Ends the ten-second tween, whose steps would otherwise keep adding to the events checked
  // below.
  tweens.KillAll();
  events.clear();

  SceneObject& toast = rt.CreateObject("toast");
  tweens.DelayedCall(1.0, [&] { events.push_back("by id"); }).SetId("stay");
  tweens.DelayedCall(1.0, [&] { events.push_back("by target"); }).SetTarget(toast.GetRef());
  TweenHandle completed = tweens.DelayedCall(1.0, [&] { events.push_back("completed"); });
  TweenHandle retimed = tweens.DelayedCall(5.0, [&] { events.push_back("retimed"); });
  // Halfway to the one-second calls, so each of them is still pending when it is killed, loses its
  // target or is completed.
  rt.Advance(0.5);
  retimed.SetDelay(1.5);  // counted from when the call was made
  EXPECT_EQ(tweens.Kill("stay"), 1);
  rt.Destroy(toast);
  // Completing runs the callback at once and ends the call, so it must not run again at its own
  // time of 1.0.
  completed.Kill(/*complete=*/true);
  EXPECT_EQ(events, (Events{"completed"}));
  EXPECT_FALSE(completed.IsActive());
  // Total 1.49 s: the calls stopped by id and by target would have run at 1.0, and the retimed one
  // is still 0.01 short. The next 0.02 reaches 1.51; a delay counted from SetDelay would have
  // waited until 2.0.
  rt.Advance(0.99);
  EXPECT_EQ(events, (Events{"completed"}));
  rt.Advance(0.02);
  EXPECT_EQ(events, (Events{"completed", "retimed"}));
  // Goes beyond the retimed call's first delay of 5.0, to show that it does not run a second time
  // there.
  rt.Advance(5.0);
  EXPECT_EQ(events, (Events{"completed", "retimed"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ANewTweenOnTheSameFieldTakesOverFromTheCurrentValue) {
  // The dialog's show animation stops the hide one and grows the panel from where it is.
  float scale = 1.f;
  tweens.To(panel.GetRef(), &scale, 0.f, 0.5).SetEase(Ease::Linear).SetId("hide");
  rt.Advance(0.25);
  tweens.Kill("hide");
  float from = scale;
  std::vector<float> seen;
  tweens.To<float>([&] { return scale; }, [&](float v) { scale = v; seen.push_back(v); }, 1.f, 0.5)
      .SetEase(Ease::Linear);
  rt.Advance(0.6);
  ASSERT_FALSE(seen.empty());
  // From about 0.5 to 1 in 0.5 s, a 1/30 s frame adds about 0.033. The upper bound catches a jump
  // towards the hide tween's starting value of 1.
  EXPECT_GT(seen.front(), from);
  EXPECT_LT(seen.front(), from + 0.2f);
  EXPECT_FLOAT_EQ(scale, 1.f);
}

// At 0.75 s both are halfway through their second pass, one rising again from 0 and the other
// coming back from 1. At 1.05 s they have ended, on 1 and on 0.
TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  float restart = 0.f, yoyo = 0.f;
  int completions = 0;
  tweens.FromTo<float>([&](float v) { restart = v; }, 0.f, 1.f, 0.5).SetEase(Ease::Linear).SetLoops(2);
  tweens.FromTo<float>([&](float v) { yoyo = v; }, 0.f, 1.f, 0.5)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { ++completions; });
  TweenHandle forever = tweens.FromTo<float>([](float) {}, 0.f, 1.f, 0.1).SetLoops(-1);
  rt.Advance(0.75);
  EXPECT_NEAR(restart, 0.5f, 0.05f);
  EXPECT_NEAR(yoyo, 0.5f, 0.05f);
  rt.Advance(0.3);
  EXPECT_FLOAT_EQ(restart, 1.f);
  EXPECT_FLOAT_EQ(yoyo, 0.f);
  // OnComplete belongs to the whole tween, so two loops still give one call.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(forever.IsActive());
  forever.Kill();
  EXPECT_FALSE(forever.IsActive());
  forever.SetEase(Ease::InBack).SetId("late");  // a handle to an ended tween stays safe
  // The setters on the ended handle did nothing, so the id finds no tween.
  EXPECT_FALSE(tweens.IsTweening("late"));
}

TEST_F(TweenTest, ColoursAndVectorsInterpolatePerComponent) {
  Color c = Color::Black();
  Vec2 p{0, 10};
  tweens.To(panel.GetRef(), &c, Color::White(), 1.0).SetEase(Ease::Linear);
  tweens.Move(panel.GetRef(), &p, Vec2{10, 0}, 1.0).SetEase(Ease::Linear);
  rt.Advance(0.5);
  EXPECT_NEAR(c.r, 0.5f, 1e-3);
  // Black and white have the same alpha, so it has to hold at 1 while the other components move.
  EXPECT_NEAR(c.a, 1.f, 1e-6);
  EXPECT_NEAR(p.x, 5.f, 1e-3);
  EXPECT_NEAR(p.y, 5.f, 1e-3);
}

}  // namespace
}  // namespace torv::runtime
