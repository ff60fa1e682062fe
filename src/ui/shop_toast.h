#pragma once
// The three shop toasts (checked in to a shop, a new shop message, updated shop coupons). They
// share one behaviour: the panel slides in from above, stays 2 s (real time, whatever the time
// scale), then slides out and removes itself. OnHide runs as the panel starts to leave, about
// 2.5 s after Show.
//
// Drawn by the shell from its ViewState (component "ShopToast", layer Toast). Fields:
//   kind      text    "ShopCheckInDialog", "ShopNoticeDialog" or "ShopCouponUpdateDialog"
//   visible   bool    the toast is on screen (from Show until it has slid out)
//   message   text    the shop name joined with the toast's text in the language's word order
//   panelY    number  the panel's y offset from the top edge in logical pixels, growing upward:
//                     700 is out of sight above the screen, -30 the resting place just below
//                     the top edge

#include <functional>
#include <string>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "ui/view_state.h"

namespace torv::ui {

class ShopToast : public runtime::Component {
 public:
  static constexpr float kShownY = -30.f;
  static constexpr float kHiddenY = 700.f;
  static constexpr double kMoveSeconds = 0.5;
  static constexpr double kStaySeconds = 2.0;

  // Runs once per Show, as the toast starts to slide out; may be empty.
  std::function<void()> OnHide;

  void Show(const std::string& shopName);
  void Hide();

  ViewState& View() { return mView; }

 protected:
  explicit ShopToast(const std::string& kind);
  // The localized text of the toast's language key.
  virtual std::string KeyText() const = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  ViewState mView{"ShopToast", ViewLayer::Toast};
  Field<std::string> mKind;
  Field<bool> mVisible;
  Field<std::string> mMessage;
  Field<double> mPanelY;
  runtime::TweenHandle mMove;
  runtime::TweenHandle mStay;
  bool mLeaving = false;
};

class ShopCheckInDialog final : public ShopToast {
 public:
  ShopCheckInDialog() : ShopToast("ShopCheckInDialog") {}

 protected:
  std::string KeyText() const override;
};

class ShopNoticeDialog final : public ShopToast {
 public:
  ShopNoticeDialog() : ShopToast("ShopNoticeDialog") {}

 protected:
  std::string KeyText() const override;
};

class ShopCouponUpdateDialog final : public ShopToast {
 public:
  ShopCouponUpdateDialog() : ShopToast("ShopCouponUpdateDialog") {}

 protected:
  std::string KeyText() const override;
};

}  // namespace torv::ui
