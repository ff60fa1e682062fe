#pragma once
// The pop-up that recommends one coupon of the shop just checked in to. Its button opens the
// footer's coupon menu, where the player redeems; the pop-up itself redeems nothing. A tap
// beside the panel closes it.
//
// Drawn by the shell from its ViewState (component "RecommendCouponDialog", layer Popup).
// Fields:
//   visible     bool    on screen (from Show until it has shrunk away)
//   panelScale  number  the panel's scale, 0 to 1
//   label       text    the coupon type's label ("￥100\nOFF" ...)
//   title       text    the coupon's text
//   image       image   the coupon's picture, once loaded
//   useText, closeText  text  (localized)
// Actions: "use", "close".

#include <memory>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "services/shop/coupon_view_models.h"
#include "ui/view_state.h"

namespace torv::ui {

class RecommendCouponDialog : public runtime::Component {
 public:
  static constexpr double kShowSeconds = 0.3;
  static constexpr double kHideSeconds = 0.2;

  RecommendCouponDialog();

  void Show(const CouponPtr& coupon);
  void Hide();
  // Opens the coupon menu of the footer and goes.
  void OnClickUse();

  RecommendCouponDialogModel& Model() { return _viewModel; }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ScaleTo(float end, double seconds, bool hiding);

  RecommendCouponDialogModel _viewModel;
  bool mHiding = false;
  runtime::TweenHandle mScale;
  ViewState mView{"RecommendCouponDialog", ViewLayer::Popup};
  Field<bool> mVisible;
  Field<double> mPanelScale;
  Field<std::string> mLabel;
  Field<std::string> mTitle;
  Field<ImageHandle> mImage;
};

}  // namespace torv::ui
