/*
 * Shows one coupon in a pop-up that scales in and out. Show hands the coupon to the view model and
 * copies its texts into the view, while the picture follows through the subscription made in
 * Awake. The use button, the close button and the view model's onUseCoupon all end in Hide, and
 * mHiding keeps a closing pop-up from reacting twice.
 */
#include "ui/screens/shop/recommend_coupon_dialog.h"

#include "ui/pop_up_scale.h"
#include "base/log.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "ui/screens/footer_view.h"
#include "ui/picture.h"

namespace torv::ui {

RecommendCouponDialog::RecommendCouponDialog() {
  mVisible = mView.DeclareBool("visible", false);
  mPanelScale = mView.DeclareNumber("panelScale", 0);
  mLabel = mView.DeclareText("label");
  mTitle = mView.DeclareText("title");
  mImage = mView.DeclareImage("image");
  mView.DeclareLocalized("useText", "CouponSeeAll");
  mView.DeclareLocalized("closeText", "Close");
  mView.DeclareAction("use", [this] { OnClickUse(); });
  mView.DeclareAction("close", [this] { Hide(); });
}

void RecommendCouponDialog::Awake() {
  _viewModel.onLoadCouponImage
      .Subscribe([this](const platform::ImagePtr& image) { mImage.Set(PictureOf(image)); })
      .AddTo(*this);
  _viewModel.onUseCoupon = [this] { Hide(); };
  mView.Publish();
}

void RecommendCouponDialog::OnDestroy() { mView.Withdraw(); }

void RecommendCouponDialog::Show(const CouponPtr& coupon) {
  Log::i("RecommendCoupon Dialog Show.");
  _viewModel.SetCoupon(coupon);
  mLabel.Set(_viewModel.DiscountLabel());
  mTitle.Set(_viewModel.CouponContent());
  // Cleared so that a Show during the shrinking reopens the pop-up; ScaleTo then stops the shrink
  // tween.
  mHiding = false;
  ScaleTo(1.f, kShowSeconds, false);
}

void RecommendCouponDialog::Hide() {
  if (mHiding) return;
  mHiding = true;
  ScaleTo(0.f, kHideSeconds, true);
}

void RecommendCouponDialog::OnClickUse() {
  if (mHiding) return;
  // Without a footer no menu opens, but the pop-up still closes.
  if (auto* footerObject = GetRuntime().Find("Footer")) {
    if (auto* footer = footerObject->GetComponent<FooterView>()) footer->AutoClickCoupon();
  }
  Hide();
}

void RecommendCouponDialog::ScaleTo(float end, double seconds, bool hiding) {
  mScale.Kill();
  mScale = ScalePopUp(*this, mPanelScale, mVisible, end, seconds, runtime::Ease::OutSine, hiding);
}

}  // namespace torv::ui
