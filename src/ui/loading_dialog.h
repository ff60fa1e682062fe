#pragma once
// The app's busy indicator: visible from the moment it is created, its spinner turning once a
// second without end — at once, or after DelayForAnimation so that short waits show no spin.
// Hide destroys it. DialogManager keeps at most one.
//
// Drawn by the shell from its ViewState (component "LoadingDialog", layer Loading). Fields:
//   visible       bool    true for as long as the indicator exists
//   spinning      bool    the spinner is turning
//   spinnerAngle  number  the spinner's turn about its centre in degrees, 0..360, growing
//                         counter-clockwise and starting over at 0 each second

#include "runtime/component.h"
#include "runtime/tween.h"
#include "ui/view_state.h"

namespace torv::ui {

class LoadingDialog : public runtime::Component {
 public:
  static constexpr double DelayForAnimation = 2.0;
  static constexpr double kTurnSeconds = 1.0;

  LoadingDialog();

  void PlayAnimation(bool immediateAnimate);
  // Destroys the indicator (at the end of the frame); the spin stops with it.
  void Hide();

  // A spin animation is running or waiting for its delay.
  bool HasAnimation() const { return _loadingAnimation.IsActive(); }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ViewState mView{"LoadingDialog", ViewLayer::Loading};
  Field<bool> mVisible;
  Field<bool> mSpinning;
  Field<double> mSpinnerAngle;
  runtime::TweenHandle _loadingAnimation;
};

}  // namespace torv::ui
