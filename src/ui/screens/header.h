#pragma once
// The app's header bar: a title, a back or menu button on the left, message and QR buttons on
// the right. It lives across scene changes and starts hidden; each screen shows it with its
// own title and controls and sets onClickBack.
//
// Drawn by the shell from its ViewState (component "Header", layer Header). Fields:
//   visible         bool  the bar is shown
//   title           text  the title, already localized by the screen
//   backVisible     bool  the back button is shown (left control Back)
//   menuVisible     bool  the menu button is shown (left control Menu)
//   messageVisible  bool  the message button is shown (right controls contain Message, the
//                         account has checked in to a shop at least once and the message
//                         screen exists)
//   qrVisible       bool  the QR button is shown (right controls contain QR and the QR reader
//                         exists)
//   menuIcon, menuIconLoading  the current player's icon on the menu button
//                  (CurrentPlayerIconView), the spinner while it has none
//   backLabel, menuLabel, messageLabel, qrLabel  text  what each button does, for
//                  accessibility (localized)
// Actions: "back", "menu" (opens the user menu), "message" (the shop messages), "qr".
//
// From each sign-in to its sign-out the message button follows the signed-in user's shop
// check-ins: it appears with the first one on screens that ask for it.

#include <functional>
#include <string>

#include "runtime/component_singleton.h"
#include "runtime/rx/disposable.h"
#include "ui/screens/player/current_player_icon_view.h"
#include "ui/view_state.h"

namespace torv::ui {

class UserMenuView;

enum class LeftControlType { None = 0, Back = 1, Menu = 2 };

// Flags; None is 1, as the controls are stored.
enum class RightControlType { None = 1, Message = 2, QR = 4 };
constexpr RightControlType operator|(RightControlType a, RightControlType b) {
  return static_cast<RightControlType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RightControlType set, RightControlType flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class Header : public ComponentSingleton<Header> {
 public:
  Header();

  // Stores the title and controls, remembering the ones before, and shows the bar.
  void Show(const std::string& title, LeftControlType leftControlType, RightControlType rightControlType);
  void Show();
  void Hide();
  // Back to the title and controls before the last Show; without any it logs and keeps them.
  void ResetPrevious();

  // Whether the account has checked in to a shop before; the message button waits for it.
  // The signed-in user's check-in count drives it once the account model is wired here.
  void SetHaveCheckedInBefore(bool checkedIn);

  // Opens the user menu on the player list and the current card.
  void ShowPlayerSwitchMenu();
  UserMenuView* UserMenu() const;

  // What the back button does; screens set it when they show the header.
  std::function<void()> onClickBack;

  const std::string& Title() const { return mTitleValue; }
  LeftControlType LeftControl() const { return mLeft; }
  RightControlType RightControl() const { return mRight; }
  bool IsVisible() const { return mVisible.Get(); }
  const CurrentPlayerIconView& MenuIcon() const { return mMenuIcon; }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Apply();

  ViewState mView{"Header", ViewLayer::Header};
  Field<bool> mVisible;
  Field<std::string> mTitle;
  Field<bool> mBackVisible;
  Field<bool> mMenuVisible;
  Field<bool> mMessageVisible;
  Field<bool> mQrVisible;
  CurrentPlayerIconView mMenuIcon{mView, "menu"};

  std::string mTitleValue;
  LeftControlType mLeft = LeftControlType::None;
  RightControlType mRight = RightControlType::None;
  bool mHasPrevious = false;
  std::string mPreviousTitle;
  LeftControlType mPreviousLeft = LeftControlType::None;
  RightControlType mPreviousRight = RightControlType::None;
  bool mHaveCheckedInBefore = false;
  runtime::Ref<UserMenuView> mUserMenu;
  rx::CompositeDisposable mCheckIns;
  rx::CompositeDisposable mDisposables;
};

}  // namespace torv::ui
