#include "ui/screens/header.h"

#include "base/log.h"
#include "root/common_data_manager.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "model/account/user.h"
#include "runtime/scene_object.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/user_menu_view.h"

namespace torv::ui {

Header::Header() {
  mVisible = mView.DeclareBool("visible", false);
  mTitle = mView.DeclareText("title");
  mBackVisible = mView.DeclareBool("backVisible");
  mMenuVisible = mView.DeclareBool("menuVisible");
  mMessageVisible = mView.DeclareBool("messageVisible");
  mQrVisible = mView.DeclareBool("qrVisible");
  mView.DeclareLocalized("backLabel", "Back");
  mView.DeclareLocalized("menuLabel", "HeaderMenu");
  mView.DeclareLocalized("messageLabel", "HeaderMessages");
  mView.DeclareLocalized("qrLabel", "HeaderQr");
  mView.DeclareAction("back", [this] {
    if (onClickBack) onClickBack();
  });
  mView.DeclareAction("menu", [this] {
    Log::i("Header has not ");
    ShowPlayerSwitchMenu();
  });
  mView.DeclareAction("message", [] {
    if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToMessage();
  });
  mView.DeclareAction("qr", [] {
    if (auto* t = SceneTransitionManager::Instance()) t->ToQRCodeReaderMachineEntry();
  });
}

void Header::Awake() {
  // A duplicate from a second load of the first scene is already going; only the instance
  // is drawn.
  if (IsDuplicate()) return;
  mView.Publish();
  // The menu lives below the header, across scene loads like it.
  mUserMenu = Object().CreateChild("UserMenu").AddComponent<UserMenuView>().GetRef<UserMenuView>();

  auto& account = AccountService::Instance();
  auto follow = [this](const std::shared_ptr<User>& user) {
    mCheckIns.Clear();
    mMenuIcon.Follow(user);
    if (!user) return;
    SetHaveCheckedInBefore(user->HaveCheckedIn());
    user->LogInShopCount.Subscribe([this](const int& count) {
      if (count > 0) SetHaveCheckedInBefore(true);
    }).AddTo(mCheckIns);
    // A check-in during this run makes the account one that has checked in, as the server
    // now counts it: what comes with that (this button, the footer's coupon tab) stays after
    // the player walks out, and on screens built later.
    std::weak_ptr<User> weak = user;
    CheckInService::Instance()
        .ShopCheckedIn.Subscribe([weak](const std::shared_ptr<Shop>& shop) {
          auto signedIn = weak.lock();
          if (shop && signedIn && signedIn->LogInShopCount.Value() == 0) signedIn->LogInShopCount.OnNext(1);
        })
        .AddTo(mCheckIns);
  };
  if (account.IsLogin()) {
    if (auto* data = CommonDataManager::Instance()) follow(data->User());
  }
  account.onLogin.Subscribe(follow).AddTo(mDisposables);
  account.onLogout.Subscribe([this](const rx::Unit&) {
    mCheckIns.Clear();
    mMenuIcon.Release();
    SetHaveCheckedInBefore(false);
  }).AddTo(mDisposables);
}

void Header::OnDestroy() {
  mCheckIns.Dispose();
  mMenuIcon.Release();
  mDisposables.Dispose();
  mView.Withdraw();
}

void Header::ShowPlayerSwitchMenu() {
  if (auto* menu = mUserMenu.Get()) menu->ShowPlayerSwitchMenu();
}

UserMenuView* Header::UserMenu() const { return mUserMenu.Get(); }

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
  // A button whose screen is not built yet is left out rather than drawn dead.
  mMessageVisible.Set(HasFlag(mRight, RightControlType::Message) && mHaveCheckedInBefore &&
                      SceneTransitionManager::CanOpen(SceneName::MessageScene));
  mQrVisible.Set(HasFlag(mRight, RightControlType::QR) &&
                 SceneTransitionManager::CanOpenOverlay(SceneTransitionManager::kQRCodeReaderPath));
}

}  // namespace torv::ui
