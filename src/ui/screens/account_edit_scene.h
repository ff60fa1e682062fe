#pragma once
// The three screens that send a mail address and a password for the signed-in account: a
// guest's upgrade to a normal account, a change of mail address (the stored password goes
// with it) and a change of password (the stored mail address goes with it). They are one
// request to the server, so they share one form and one view model.
//
// The button is one tap: it stays disabled while the request runs and comes back when the
// request queue's failure dialog or an error dialog is confirmed; every error shows, repeats
// included. A success is said in a dialog ("GuestUpgraded", "MailAddressChanged",
// "PasswordChanged"); the stored "EditAccount" choice says where it goes: an edit returns to
// the dashboard, an upgrade opens the first player's editing first.
//
// Drawn by the shell from its ViewState (component "AccountEditScene", layer Scene). Fields:
//   title             text  the screen's name (localized), also the header's title
//   lead              text  what the screen does (localized)
//   mailLabel         text  label of the mail address field (localized)
//   passwordLabel     text  label of the password field (localized)
//   confirmLabel      text  label of the confirmation field (localized)
//   currentLabel      text  label of the value that stays (localized)
//   mailEditable      bool  the mail address field is shown
//   passwordEditable  bool  the password and confirmation fields are shown
//   currentValue      text  the stored mail address, or a fixed mask for the password, or ""
//   createText        text  label of the send button (localized)
//   buttonsEnabled    bool  the send button can be pressed
// Actions: "editMailAddress"(text), "editPassword"(text), "editConfirmPassword"(text), "create".

#include <memory>
#include <string>

#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "runtime/component.h"
#include "ui/screens/account_screen.h"
#include "ui/view_state.h"

namespace torv::ui {

class GuestAccountRegistrationSceneViewModel {
 public:
  GuestAccountRegistrationSceneViewModel();
  ~GuestAccountRegistrationSceneViewModel();

  // The stored sign-in's values, for the screens that change only the other one.
  void AutoSetPassword();
  void AutoSetmailAddress();
  // Checks the form and sends it; failures go to onErrorOccured.
  void CreateAccount();

  torv::rx::Subject<std::string> onChangeMailAddress;
  torv::rx::Subject<std::string> onChangePassword;
  torv::rx::Subject<std::string> onChangeConfirmPassword;
  torv::rx::Subject<std::string> onErrorOccured;
  torv::rx::Subject<torv::rx::Unit> onCreateAccount;

  std::string mailAddress;
  std::string password;
  std::string confirmPassword;

 private:
  rx::CompositeDisposable mDisposables;
  rx::Lifetime mLifetime;
};

class AccountEditScene : public AccountScreen {
 public:
  enum class Kind { GuestRegistration, MailAddress, Password };

  explicit AccountEditScene(Kind kind);

  GuestAccountRegistrationSceneViewModel& Model() { return *mViewModel; }
  Kind GetKind() const { return mKind; }

  // The stored choice of the user menu: true for an edit, false for a guest upgrade.
  static constexpr const char* kEditAccountKey = "EditAccount";

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Create();
  void EnableButtons();

  Kind mKind;
  Field<bool> mButtonsEnabled;
  Field<std::string> mCurrentValue;
  std::unique_ptr<GuestAccountRegistrationSceneViewModel> mViewModel;
  rx::CompositeDisposable mDisposables;
};

class GuestAccountRegistrationScene : public AccountEditScene {
 public:
  GuestAccountRegistrationScene() : AccountEditScene(Kind::GuestRegistration) {}
};
class AccountMailAddressEditScene : public AccountEditScene {
 public:
  AccountMailAddressEditScene() : AccountEditScene(Kind::MailAddress) {}
};
class AccountPasswordEditScene : public AccountEditScene {
 public:
  AccountPasswordEditScene() : AccountEditScene(Kind::Password) {}
};

}  // namespace torv::ui
