#include "ui/screens/header.h"

#include "base/log.h"

namespace torv::ui {

Header::Header() {
  mVisible = mView.DeclareBool("visible", false);
  mTitle = mView.DeclareText("title");
  mBackVisible = mView.DeclareBool("backVisible");
  mMenuVisible = mView.DeclareBool("menuVisible");
  mMessageVisible = mView.DeclareBool("messageVisible");
  mQrVisible = mView.DeclareBool("qrVisible");
  mView.DeclareAction("back", [this] {
    if (onClickBack) onClickBack();
  });
  mView.DeclareAction("menu", [] {
    Log::i("Header has not ");
    // The user menu opens here once it exists.
  });
  mView.DeclareAction("message", [] { Log::i("the message screen arrives with the shop messages"); });
  mView.DeclareAction("qr", [] { Log::i("the header's QR reader arrives with the QR entry"); });
}

void Header::Awake() {
  // A duplicate from a second load of the first scene is already going; only the instance
  // is drawn.
  if (IsDuplicate()) return;
  mView.Publish();
}

void Header::OnDestroy() { mView.Withdraw(); }

void Header::Show(const std::string& title, LeftControlType leftControlType, RightControlType rightControlType) {
  mPreviousTitle = mTitleValue;
  mPreviousLeft = mLeft;
  mPreviousRight = mRight;
  mHasPrevious = true;
  mTitleValue = title;
  mLeft = leftControlType;
  mRight = rightControlType;
  Apply();
  Show();
}

void Header::Show() { mVisible.Set(true); }
void Header::Hide() { mVisible.Set(false); }

void Header::ResetPrevious() {
  if (!mHasPrevious) {
    Log::i("Header has not history.");
    return;
  }
  mTitleValue = mPreviousTitle;
  mLeft = mPreviousLeft;
  mRight = mPreviousRight;
  Apply();
}

void Header::SetHaveCheckedInBefore(bool checkedIn) {
  mHaveCheckedInBefore = checkedIn;
  Apply();
}

void Header::Apply() {
  mTitle.Set(mTitleValue);
  mBackVisible.Set(mLeft == LeftControlType::Back);
  mMenuVisible.Set(mLeft == LeftControlType::Menu);
  mMessageVisible.Set(HasFlag(mRight, RightControlType::Message) && mHaveCheckedInBefore);
  mQrVisible.Set(HasFlag(mRight, RightControlType::QR));
}

}  // namespace torv::ui
