#pragma once
// The sign-in screen: mail address and password, the sign-in button, and the panel that asks
// for a password-reset mail. The button takes one tap: it stays disabled while the request
// runs, and comes back when the request queue's failure dialog (or the app's own, for an
// answer it could not read) is confirmed, when the connection finally fails, or when the
// server connection drops. A sign-in that completes opens the dashboard.
//
// Drawn by the shell from its ViewState (component "LoginScene", layer Scene). Fields:
//   title           text  the screen's name (localized), also the header's title
//   mailLabel       text  label of the mail address field (localized)
//   passwordLabel   text  label of the password field (localized)
//   loginText       text  label of the sign-in button (localized)
//   forgetText      text  label of the forgotten-password link (localized)
//   loginEnabled    bool  the sign-in button can be pressed
// A refused sign-in shows the request queue's failure dialog with the server's text, once;
// the form itself shows no second copy.
// Actions: "editMailAddress"(text), "editPassword"(text) (a field's text after each edit),
//          "login", "forgetPassword" (opens the reset panel).

#include <memory>
#include <string>

#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/component.h"
#include "ui/screens/account_screen.h"
#include "ui/screens/forget_password_view.h"
#include "ui/view_state.h"

namespace torv::ui {

// The form and its button, apart from drawing.
class LoginSceneViewModel {
 public:
  explicit LoginSceneViewModel(Field<bool> enableLogin);
  ~LoginSceneViewModel();

  void EditMailAddress(const std::string& text) { _mailAddress = text; }
  void EditPassword(const std::string& text) { _password = text; }
  void Login();
  bool EnableLogin() const { return mEnableLogin.Get(); }
  // The last error text; a dialog shows it each time it changes to a non-empty text.
  const std::string& ErrorMessage() const { return mErrorMessage; }

 private:
  void SetErrorMessage(const std::string& text);
  void RequestLogin();
  void CanLogin();

  Field<bool> mEnableLogin;
  std::string mErrorMessage;
  std::string _mailAddress;
  std::string _password;
  rx::CompositeDisposable mRequest;  // the waits of the request under way
  rx::Lifetime mLifetime;
};

class LoginScene : public AccountScreen {
 public:
  LoginScene();

  LoginSceneViewModel& Model() { return *mViewModel; }
  ForgetPasswordView& ForgetPassword() { return *mForgetPassword; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<LoginSceneViewModel> mViewModel;
  std::unique_ptr<ForgetPasswordView> mForgetPassword;
};

}  // namespace torv::ui
