/*
 * Keeps two bit masks, the tabs the account has and the tabs whose screens exist, and draws a tab
 * only where both agree. Taps, check-ins and screen setup change the masks or the active tab, and
 * Apply copies the result into the view's fields. Select also stores the tab's name in the
 * preferences, from which the view model restores it when it is next built. Awake makes the
 * subscriptions and OnDestroy ends them; logout deletes the stored name.
 */
#include "ui/screens/footer_view.h"

#include "base/conster.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "platform/platform.h"

namespace torv::ui {

// These names are also what is written to the preferences, so changing one makes a value stored
// under the old name unreadable to ParseFooterMenu.
const char* ToString(FooterMenu menu) {
  switch (menu) {
    case FooterMenu::Dashboard: return "Dashboard";
    case FooterMenu::PlayData: return "PlayData";
    case FooterMenu::MachineEntry: return "MachineEntry";
    case FooterMenu::Coupon: return "Coupon";
  }
  return "Dashboard";
}

// The match is exact and case-sensitive; an empty or unknown name gives nullopt.
std::optional<FooterMenu> ParseFooterMenu(const std::string& name) {
  for (FooterMenu m : {FooterMenu::Dashboard, FooterMenu::PlayData, FooterMenu::MachineEntry, FooterMenu::Coupon}) {
    if (name == ToString(m)) return m;
  }
  return std::nullopt;
}

FooterViewModel::FooterViewModel() {
  // The remembered tab, when it names one; anything else leaves the dashboard selected.
  if (auto stored = ParseFooterMenu(platform::Platform::Preferences().GetString(Conster::GameSettings::KEY_SELECTED_MENU))) {
    ActiveMenu.OnNext(*stored);
  }
}

FooterView::FooterView() {
  mView.DeclareLocalized("dashboardText", "FooterDashboard");
  mView.DeclareLocalized("playDataText", "FooterPlayData");
  mView.DeclareLocalized("machineEntryText", "FooterMachineEntry");
  mView.DeclareLocalized("couponText", "FooterCoupon");
  mPlayDataVisible = mView.DeclareBool("playDataVisible", true);
  mMachineEntryVisible = mView.DeclareBool("machineEntryVisible", true);
  mCouponVisible = mView.DeclareBool("couponVisible", false);
  mPlayDataShown = mView.DeclareBool("playDataShown", false);
  mMachineEntryShown = mView.DeclareBool("machineEntryShown", false);
  mCouponShown = mView.DeclareBool("couponShown", false);
  mActiveMenu = mView.DeclareNumber("activeMenu", 0);
  // The numbers are the enum's bit values, so 3 is no tab: it would be PlayData and MachineEntry
  // together.
  mView.DeclareAction<int>("select", [this](int menu) {
    switch (menu) {
      case 0: Select(FooterMenu::Dashboard); break;
      case 1: Select(FooterMenu::PlayData); break;
      case 2: Select(FooterMenu::MachineEntry); break;
      case 4: Select(FooterMenu::Coupon); break;
      default: break;  // no such tab
    }
  });
}

void FooterView::Awake() {
  mViewModel.Menu.Subscribe([this](const int&) { Apply(); }).AddTo(mDisposables);
  mViewModel.ActiveMenu.Subscribe([this](const FooterMenu&) { Apply(); }).AddTo(mDisposables);
  if (auto* data = CommonDataManager::Instance(); data && data->User()) {
    data->User()->LogInShopCount.Subscribe([this](const int& count) {
      // A count of zero leaves the mask as it is.
      if (count > 0) SetCheckedIn(true);
    }).AddTo(mDisposables);
  }
  // A check-in during this run counts at once, before the account's shop count catches up.
  CheckInService::Instance().ShopCheckedIn.Subscribe([this](const std::shared_ptr<Shop>& shop) {
    if (shop) SetCheckedIn(true);
  }).AddTo(mDisposables);
  AccountService::Instance().onLogout.Subscribe([](const rx::Unit&) {
    auto& preferences = platform::Platform::Preferences();
    preferences.DeleteKey(Conster::GameSettings::KEY_SELECTED_MENU);
    preferences.Save();
  }).AddTo(mDisposables);
}

void FooterView::OnEnable() { mView.Publish(); }
void FooterView::OnDisable() { mView.Withdraw(); }

void FooterView::OnDestroy() {
  mDisposables.Dispose();
  // Signed out meanwhile: nothing to remember.
  auto* data = CommonDataManager::Instance();
  if (!data || !data->User()) return;
  auto& preferences = platform::Platform::Preferences();
  preferences.SetString(Conster::GameSettings::KEY_SELECTED_MENU, ToString(mViewModel.ActiveMenu.Value()));
  preferences.Save();
}

void FooterView::SetCheckedIn(bool checkedIn) {
  if (!checkedIn) return;
  // Adds the coupon bit and keeps the others: the initial 3 becomes 3 | 4 = 7, and a repeated
  // check-in leaves it at 7.
  mViewModel.Menu.OnNext(mViewModel.Menu.Value() | static_cast<int>(FooterMenu::Coupon));
}

void FooterView::SetTabOpens(FooterMenu menu, bool opens) {
  if (opens) {
    mTabsThatOpen |= static_cast<int>(menu);
  } else {
    // Clears only this tab's bit: with 3 stored, closing PlayData gives 3 & ~1 = 2.
    mTabsThatOpen &= ~static_cast<int>(menu);
  }
  Apply();
}

void FooterView::Select(FooterMenu menu) {
  // Dashboard is 0 and has no bit, so a mask test would always reject it; it is exempt here and in
  // the next check.
  if (menu != FooterMenu::Dashboard && (mViewModel.Menu.Value() & static_cast<int>(menu)) == 0) return;
  if (menu != FooterMenu::Dashboard && (mTabsThatOpen & static_cast<int>(menu)) == 0) {
    Log::i(std::string("footer tab without a screen yet: ") + ToString(menu));
    return;
  }
  // The active tab is set and stored before the callback runs, so a handler that changes screens
  // already finds the new choice in place.
  mViewModel.ActiveMenu.OnNext(menu);
  auto& preferences = platform::Platform::Preferences();
  preferences.SetString(Conster::GameSettings::KEY_SELECTED_MENU, ToString(menu));
  preferences.Save();
  if (mOnClick) mOnClick(menu);
}

void FooterView::Apply() {
  const int menu = mViewModel.Menu.Value();
  mPlayDataVisible.Set((menu & static_cast<int>(FooterMenu::PlayData)) != 0);
  mMachineEntryVisible.Set((menu & static_cast<int>(FooterMenu::MachineEntry)) != 0);
  mCouponVisible.Set((menu & static_cast<int>(FooterMenu::Coupon)) != 0);
  // With a menu of 7 and opening tabs of 3, this gives 3: the coupon tab counts as visible but is
  // not shown.
  const int drawn = menu & mTabsThatOpen;
  mPlayDataShown.Set((drawn & static_cast<int>(FooterMenu::PlayData)) != 0);
  mMachineEntryShown.Set((drawn & static_cast<int>(FooterMenu::MachineEntry)) != 0);
  mCouponShown.Set((drawn & static_cast<int>(FooterMenu::Coupon)) != 0);
  mActiveMenu.Set(static_cast<double>(static_cast<int>(mViewModel.ActiveMenu.Value())));
}

}  // namespace torv::ui
