/*
 * Slides a save bar between kOutY and kInY as its owner calls SlideIn and SlideOut, and passes
 * taps on it to OnSave. mIn holds the direction wanted, not the position, so it flips when a slide
 * starts and repeated calls do nothing. Positions go through Apply, which keeps mY and both number
 * fields together.
 */
#include "ui/screens/player/slide_area_for_player_operation_view.h"

#include <cstdint>

#include "runtime/easing.h"
#include "runtime/tween.h"

namespace torv::ui {

SlideAreaForPlayerOperationView::SlideAreaForPlayerOperationView(ViewState& host) {
  mVisible = host.DeclareBool("saveAreaVisible");
  mText = host.DeclareLocalized("saveAreaText", "MSet");
  mYField = host.DeclareNumber("saveAreaY", kOutY);
  mShown = host.DeclareNumber("saveAreaShown", 0.0);
  host.DeclareAction("saveAreaSave", [this] {
    // A tap on an area that is away (or going away) is no save.
    if (!mVisible.Get() || !mIn) return;
    SlideOut();
    if (OnSave) OnSave();
  });
}

SlideAreaForPlayerOperationView::~SlideAreaForPlayerOperationView() {
  if (mTweens && !mTweenId.empty()) mTweens->Kill(mTweenId);
}

void SlideAreaForPlayerOperationView::Initialize(Variant variant, runtime::Tweens& tweens, runtime::ObjectRef target) {
  if (mTweens && !mTweenId.empty()) mTweens->Kill(mTweenId);
  mTweens = &tweens;
  mTarget = std::move(target);
  // One id per area, so a slide replaces the one before instead of fighting it.
  mTweenId = "SlideAreaForPlayerOperationView" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  mVisible.Set(variant != Variant::FirstCreation);
  mText.SetKey(variant == Variant::Edit ? "MOnlineChangecommit" : "MSet");
  mIn = false;
  Apply(kOutY);
}

void SlideAreaForPlayerOperationView::SlideIn() {
  if (!mVisible.Get() || mIn) return;
  mIn = true;
  SlideTo(kInY);
}

void SlideAreaForPlayerOperationView::SlideOut() {
  if (!mIn) return;
  mIn = false;
  SlideTo(kOutY);
}

void SlideAreaForPlayerOperationView::SlideTo(float to) {
  if (!mTweens) {
    Apply(to);
    return;
  }
  // The slide reads its start from mY, so one reversed halfway turns back from where the bar
  // stands, without a jump.
  mTweens->Kill(mTweenId);
  mTweens->To<float>([this] { return mY; }, [this](float y) { Apply(y); }, to, kSlideSeconds)
      .SetEase(runtime::Ease::OutExpo)
      .SetId(mTweenId)
      .SetTarget(mTarget);
}

void SlideAreaForPlayerOperationView::Apply(float y) {
  mY = y;
  mYField.Set(y);
  // kOutY is 0, so y over kInY is the fraction shown: 300 of 600 gives 0.5.
  mShown.Set(y / kInY);
}

}  // namespace torv::ui
