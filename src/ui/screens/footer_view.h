#pragma once
// The tab bar of the signed-in screens: dashboard, play data, machine entry and, once the
// account has checked in to a shop, coupons. The last tab chosen is remembered in
// "PreviousSelectedMenu" until sign-out.
//
// A screen that shows the bar adds this component to its scene and says what a tab does
// (SetOnClick). Whether the account has checked in comes from the signed-in user's shop
// check-ins and from the check-in service's shop of this run (SetCheckedIn for anyone else).
//
// Drawn by the shell from its ViewState (component "Footer", layer Header). Fields:
//   dashboardText, playDataText, machineEntryText, couponText   text  tab labels (localized)
//   playDataVisible, machineEntryVisible, couponVisible          bool  the tabs the account has
//   playDataShown, machineEntryShown, couponShown                bool  the tabs drawn: one the
//                  account has and whose screen exists (SetTabOpens), so no tab leads nowhere
//   activeMenu   number  the selected tab: 0 dashboard, 1 play data, 2 machine entry, 4 coupons
// Actions: "select"(int menu).

#include <functional>
#include <optional>
#include <string>

#include "runtime/rx/disposable.h"
#include "runtime/rx/subject.h"
#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {

enum class FooterMenu { Dashboard = 0, PlayData = 1, MachineEntry = 2, Coupon = 4 };

const char* ToString(FooterMenu menu);
std::optional<FooterMenu> ParseFooterMenu(const std::string& name);

class FooterViewModel {
 public:
  FooterViewModel();
  torv::rx::BehaviorSubject<int> Menu{3};
  torv::rx::BehaviorSubject<FooterMenu> ActiveMenu{FooterMenu::Dashboard};
};

class FooterView : public runtime::Component {
 public:
  FooterView();

  ViewState& View() { return mView; }
  FooterViewModel& Model() { return mViewModel; }

  void SetOnClick(std::function<void(FooterMenu)> onClick) { mOnClick = std::move(onClick); }
  // Whether a tab's screen exists; a tab without one is not drawn and its tap is ignored.
  void SetTabOpens(FooterMenu menu, bool opens);
  // The account has checked in to a shop (the coupon tab appears and stays).
  void SetCheckedIn(bool checkedIn);
  void Select(FooterMenu menu);
  // Turns the coupon tab on (the recommended-coupon dialog uses it).
  void AutoClickCoupon() { Select(FooterMenu::Coupon); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Apply();

  ViewState mView{"Footer", ViewLayer::Header};
  Field<bool> mPlayDataVisible;
  Field<bool> mMachineEntryVisible;
  Field<bool> mCouponVisible;
  Field<bool> mPlayDataShown;
  Field<bool> mMachineEntryShown;
  Field<bool> mCouponShown;
  int mTabsThatOpen = 0;
  Field<double> mActiveMenu;
  FooterViewModel mViewModel;
  std::function<void(FooterMenu)> mOnClick;
  rx::CompositeDisposable mDisposables;
};

}  // namespace torv::ui
