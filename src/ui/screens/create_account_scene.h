#pragma once
// The account creation screen: a new account from a mail address and a password typed twice,
// or a guest start ("register later"). Both buttons are one tap: they stay disabled while the
// request runs and come back when the request queue's failure dialog is confirmed or an
// error dialog is closed. A new account goes on to its first player's editing, then to the
// dashboard; a guest goes to the dashboard at once.
//
// Drawn by the shell from its ViewState (component "CreateAccountScene", layer Scene). Fields:
//   title             text  the screen's name (localized), also the header's title
//   mailLabel         text  label of the mail address field (localized)
//   passwordLabel     text  label of the password field (localized)
//   confirmLabel      text  label of the confirmation field (localized)
//   createText        text  label of the create button (localized)
//   createLaterText   text  label of the guest-start button (localized)
//   operationEnabled  bool  both buttons can be pressed
// Actions: "editMailAddress"(text), "editPassword"(text), "editConfirmPassword"(text),
//          "create", "createLater".

#include <functional>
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

class CreateAccountSceneModel {
 public:
  explicit CreateAccountSceneModel(Field<bool> enableOperation);
  ~CreateAccountSceneModel();

  void EditMailAddress(const std::string& text) { mailAddress = text; }
  void EditPassword(const std::string& text) { password = text; }
  void EditConfirmPassword(const std::string& text) { confirmPassword = text; }
  void Create();
  void CreateLater();
  void EnableOperations() { mEnableOperation.Set(true); }
  bool EnableOperation() const { return mEnableOperation.Get(); }
  const std::string& ErrorMessage() const { return mErrorMessage; }

  torv::rx::Subject<torv::rx::Unit> onCreateAccount;
  torv::rx::Subject<torv::rx::Unit> onCreateGuestAccount;

  std::string mailAddress;
  std::string password;
  std::string confirmPassword;

 private:
  void SetErrorMessage(const std::string& text);

  Field<bool> mEnableOperation;
  std::string mErrorMessage;
  rx::CompositeDisposable mRequest;
  rx::CompositeDisposable mDisposables;
  rx::Lifetime mLifetime;
};

class CreateAccountScene : public AccountScreen {
 public:
  CreateAccountScene();

  CreateAccountSceneModel& Model() { return *mViewModel; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<CreateAccountSceneModel> mViewModel;
  rx::CompositeDisposable mDisposables;
};

}  // namespace torv::ui
