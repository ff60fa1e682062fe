#include "ui/shop_toast.h"

#include "ui/ui_language.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "ui/word_order.h"

namespace torv::ui {

ShopToast::ShopToast(const std::string& kind)
    : mKind(mView.DeclareText("kind", kind)),
      mVisible(mView.DeclareBool("visible", false)),
      mMessage(mView.DeclareText("message")),
      mPanelY(mView.DeclareNumber("panelY", kHiddenY)) {}

void ShopToast::Awake() { mView.Publish(); }

void ShopToast::OnDestroy() { mView.Withdraw(); }

void ShopToast::Show(const std::string& shopName) {
  mMessage.Set(JoinNameAndText(UiLanguage().Language(), shopName, KeyText()));
  mVisible.Set(true);
  mLeaving = false;
  mMove.Kill();
  mStay.Kill();
  const runtime::ObjectRef self = Object().GetRef();
  mMove = GetRuntime()
              .GetTweens()
              .To<float>([this] { return static_cast<float>(mPanelY.Get()); }, [this](float v) { mPanelY.Set(v); },
                         kShownY, kMoveSeconds)
              .SetEase(runtime::Ease::OutQuart)
              .SetTarget(self)
              .OnComplete([this, self] {
                mStay = GetRuntime()
                            .GetTweens()
                            .DelayedCall(
                                kStaySeconds,
                                [this] {
                                  mStay = {};
                                  Hide();
                                },
                                true)
                            .SetTarget(self);
              });
}

void ShopToast::Hide() {
  // The stay timer and an explicit Hide may both ask; the toast leaves (and OnHide runs) once.
  if (mLeaving) return;
  mLeaving = true;
  mMove.Kill();
  mStay.Kill();
  mStay = {};
  mMove = GetRuntime()
              .GetTweens()
              .To<float>([this] { return static_cast<float>(mPanelY.Get()); }, [this](float v) { mPanelY.Set(v); },
                         kHiddenY, kMoveSeconds)
              .SetEase(runtime::Ease::InBack)
              .SetTarget(Object().GetRef())
              .OnStart([this] {
                if (auto onHide = OnHide) onHide();
              })
              .OnComplete([this] {
                mVisible.Set(false);
                runtime::Destroy(Object());
              });
}

std::string ShopCheckInDialog::KeyText() const { return UiLanguage().CheckLanguageData("CheckinShop"); }

std::string ShopNoticeDialog::KeyText() const { return UiLanguage().CheckLanguageData("ShopNotice"); }

std::string ShopCouponUpdateDialog::KeyText() const { return UiLanguage().CheckLanguageData("ShopCouponUpdate"); }

}  // namespace torv::ui
