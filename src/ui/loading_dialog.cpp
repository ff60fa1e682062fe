/*
 * Drives the busy indicator's view fields from a tween: the constructor declares them, Awake
 * publishes the view, and OnDestroy stops the tween and withdraws it.
 */
#include "ui/loading_dialog.h"

#include "runtime/runtime.h"
#include "runtime/scene_object.h"

namespace torv::ui {

LoadingDialog::LoadingDialog()
    : mVisible(mView.DeclareBool("visible", true)),
      mSpinning(mView.DeclareBool("spinning", false)),
      mSpinnerAngle(mView.DeclareNumber("spinnerAngle", 0.0)) {}

void LoadingDialog::Awake() { mView.Publish(); }

// Replaces any earlier spin, so two tweens never write the angle together. The angle returns to 0
// at once, as a delayed start may come later.
void LoadingDialog::PlayAnimation(bool immediateAnimate) {
  _loadingAnimation.Kill();
  mSpinnerAngle.Set(0.0);
  _loadingAnimation = GetRuntime()
                          .GetTweens()
                          .FromTo<float>([this](float v) { mSpinnerAngle.Set(v); }, 0.f, 360.f, kTurnSeconds)
                          .SetEase(runtime::Ease::Linear)
                          .SetLoops(-1, runtime::LoopType::Restart)
                          .SetDelay(immediateAnimate ? 0.0 : DelayForAnimation)
                          .SetTarget(Object().GetRef())
                          .OnStart([this] { mSpinning.Set(true); });
}

void LoadingDialog::Hide() { runtime::Destroy(Object()); }

// The tween's callbacks use this object, so it is killed before the fields are cleared.
void LoadingDialog::OnDestroy() {
  _loadingAnimation.Kill();
  _loadingAnimation = {};
  mSpinning.Set(false);
  mVisible.Set(false);
  mView.Withdraw();
}

}  // namespace torv::ui
