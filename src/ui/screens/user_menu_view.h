#pragma once
// The user menu that slides in from the left when the header's menu button is pressed: the
// account's players to switch between, the current player's card, the account panel (user
// id, mail address, a fixed mask for the password, the app's version, since when), help, contact, the privacy
// policy and sign-out. It follows the signed-in user from sign-in to sign-out.
//
// Drawn by the shell from its ViewState (component "UserMenu", layer Overlay), published while
// the menu is open or closing. Fields:
//   backgroundAlpha     number  the dark background's opacity, 0 to 0.5
//   switchSlide         number  the player list and card panel: 0 out of sight, 1 in place
//   accountSlide        number  the account panel, 0 to 1
//   helpSlide           number  the help panel, 0 to 1
//   players             list    one per player, by ascending id; columns: playerId (number),
//                               name (text), torvId (text), icon (image), current (bool),
//                               iconLoading (bool: the icon has not arrived yet)
//   iconsEnabled        bool    the player icons take taps (not while a switch runs)
//   switching           bool    a switch runs; the spinner turns
//   switchingTo         number  the id of the player being switched to (the spinner is on his
//                               icon), 0 when no switch runs
//   spinnerAngle        number  the spinner's rotation in degrees (a turn per second)
//   addPlayerVisible    bool    the account has room for another player and its screen exists
//   editPlayerVisible   bool    the player editor exists and the account is no guest
//   qrVisible           bool    the QR reader exists
//   isGuest             bool    a guest account: the guest note and account creation show,
//                               the account details and edits do not
//   card…               the current player's card, as PlayerCardView declares it
//   userId, mailAddress, passwordStars, appVersion, usageStartDate   text
//   and the localized labels listed in the constructor (…Text, …Label).
// Actions: "close" (the dark background), "switchPlayer"(int id), "addPlayer", "account",
//          "closeAccount", "help", "closeHelp", "qr", "editPlayer", "createAccount",
//          "editMailAddress", "editPassword", "signOut", "contact", "privacyPolicy".

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "runtime/rx/disposable.h"
#include "ui/screens/player/player_card_view.h"
#include "ui/view_state.h"

class User;
class PlayerCardViewModel;
class PlayerSwitchItemViewModel;

namespace torv::ui {

// Which panels are shown, as flags.
enum class ShowStatus { None = 1, SwitchPlayer = 2, Card = 4, Account = 8, Help = 16 };

// The body of the contact mail; the id line is left out when either id is "-1".
std::string ContactMailBody(const std::string& model, const std::string& os, const std::string& appVersion,
                            long memoryMegabytes, const std::string& torvId, const std::string& userId);
// "yyyy年 MM月d日 HH:mm" in local time.
std::string UsageStartText(const std::chrono::system_clock::time_point& when);

// When the account with this user id first signed in on this device: kept in the preferences
// under kUsageStartKeyPrefix + id (seconds since the epoch), set now on the first call.
inline constexpr const char* kUsageStartKeyPrefix = "UsageStart.";
std::chrono::system_clock::time_point FirstSignInOnThisDevice(const std::string& userId);

class UserMenuView : public runtime::Component {
 public:
  static constexpr double kSlideSeconds = 0.5;
  static constexpr int kShownPlayers = 5;

  UserMenuView();
  ~UserMenuView() override;

  ViewState& View() { return mView; }
  bool IsOpen() const { return mOpen; }
  int Status() const { return _showStatus; }

  // Opens the menu on the player list and the card.
  void ShowPlayerSwitchMenu();
  // Closes every panel and the menu.
  void HidePlayerSwitchMenu();
  // The current player switch, as the menu's view model does it; `done` runs once the server
  // has answered (at once when `playerId` is already current).
  void SwitchPlayer(int playerId, std::function<void()> done);

 protected:
  void Awake() override;
  void Update() override;
  bool WantsFrames() const override { return mSwitching.Get(); }  // the spinner turns
  void OnDestroy() override;

 private:
  void BindUser(const std::shared_ptr<User>& user);
  void InitializeView();
  void RefreshAccount();
  void RefreshPlayers();
  void RefreshCard();
  void ShowMenu(int flags);
  void HideMenu(int flags, std::function<void()> done = {});
  void Slide(Field<double> field, float* value, float to, std::function<void()> done = {});
  void OnTapPlayer(int playerId);
  void OnAddPlayer();
  void OnSignOut();
  void OnContact();
  void CloseThen(std::function<void()> next);

  ViewState mView{"UserMenu", ViewLayer::Overlay};
  Field<double> mBackgroundAlpha;
  Field<double> mSwitchSlide;
  Field<double> mAccountSlide;
  Field<double> mHelpSlide;
  ItemList* mPlayers = nullptr;
  Field<bool> mIconsEnabled;
  Field<bool> mSwitching;
  Field<double> mSwitchingTo;
  Field<double> mSpinnerAngle;
  Field<bool> mAddPlayerVisible;
  Field<bool> mEditPlayerVisible;
  Field<bool> mQrVisible;
  Field<bool> mIsGuest;
  PlayerCardView mCard{mView};
  std::unique_ptr<PlayerCardViewModel> mCardViewModel;
  // One per row of `players`, in the same order: they bring each icon in as it arrives.
  std::vector<std::unique_ptr<PlayerSwitchItemViewModel>> mItems;
  rx::CompositeDisposable mItemSubscriptions;
  Field<std::string> mUserId;
  Field<std::string> mMailAddress;
  Field<std::string> mPasswordStars;
  Field<std::string> mAppVersion;
  Field<std::string> mUsageStartDate;

  float mBackground = 0.f, mSwitch = 0.f, mAccount = 0.f, mHelp = 0.f;
  int _showStatus = static_cast<int>(ShowStatus::None);
  int _previousShowStatus = static_cast<int>(ShowStatus::None);
  std::function<void()> mBackgroundAction;
  bool mOpen = false;
  bool mSigningOut = false;
  // Until the sign-out asked for has happened.
  rx::Disposable mSignedOut;
  std::weak_ptr<User> mUser;
  rx::CompositeDisposable mUserSubscriptions;
  rx::CompositeDisposable mDisposables;
};

}  // namespace torv::ui
