/*
 * Registers a new account from the form or starts a guest session, and opens what follows. Create
 * and CreateLater share the operationEnabled field as their gate and mRequest as the single
 * pending wait. Success arrives through the model's two subjects, which the screen turns into
 * navigation; a failed request reaches onFailAPI, which lets the user try again.
 */
#include "ui/screens/create_account_scene.h"

#include "api/api_caller.h"
#include "services/account/account_service.h"
#include "ui/screens/account_form.h"

namespace torv::ui {

CreateAccountSceneModel::CreateAccountSceneModel(Field<bool> enableOperation) : mEnableOperation(enableOperation) {
  // A refused request re-enables the buttons once its failure dialog is confirmed.
  rx::LifetimeWatch alive = mLifetime.Watch();
  if (auto* caller = APICaller::Instance()) {
    caller->onFailAPI
        .Add([this, alive] {
          if (alive.Alive()) EnableOperations();
        })
        .AddTo(mDisposables);
  }
}

CreateAccountSceneModel::~CreateAccountSceneModel() {
  // Ended before the disposals, so a service callback that still arrives sees a dead watch and
  // touches nothing here.
  mLifetime.End();
  mRequest.Dispose();
  mDisposables.Dispose();
}

void CreateAccountSceneModel::SetErrorMessage(const std::string& text) {
  if (text == mErrorMessage) return;
  mErrorMessage = text;
  if (text.empty()) return;
  rx::LifetimeWatch alive = mLifetime.Watch();
  ShowAccountError(text, [this, alive] {
    if (alive.Alive()) EnableOperations();
  });
}

void CreateAccountSceneModel::Create() {
  if (!mEnableOperation.Get()) return;
  if (auto failure = CheckAccountForm(mailAddress, password, confirmPassword, true)) {
    // The gate is still open at this point, so a form error needs no re-enabling before the next
    // tap.
    SetErrorMessage(ViewState::LookupText(*failure));
    return;
  }
  mEnableOperation.Set(false);
  // A wait left from an earlier try is dropped first: onFailAPI may have re-enabled the buttons
  // while it was still waiting, and both would send once connected. Clear, unlike Dispose, leaves
  // mRequest usable.
  mRequest.Clear();
  rx::LifetimeWatch alive = mLifetime.Watch();
  const std::string mail = mailAddress;
  const std::string pass = password;
  // A failed connection leaves the buttons off: the retry dialog may still connect, and the
  // request then goes out.
  WithConnection(
      mRequest,
      [this, alive, mail, pass] {
        if (!alive.Alive()) return;
        AccountService::Instance().CreateNewAccount(mail, pass, [this, alive](std::shared_ptr<User>) {
          if (alive.Alive()) onCreateAccount.OnNext(rx::Unit{});
        });
      },
      {});
}

void CreateAccountSceneModel::CreateLater() {
  if (!mEnableOperation.Get()) return;
  mEnableOperation.Set(false);
  // Also drops a waiting Create, so a user who switches to a guest start does not get both.
  mRequest.Clear();
  rx::LifetimeWatch alive = mLifetime.Watch();
  WithConnection(
      mRequest,
      [this, alive] {
        if (!alive.Alive()) return;
        AccountService::Instance().GuestLogin([this, alive] {
          if (alive.Alive()) onCreateGuestAccount.OnNext(rx::Unit{});
        });
      },
      {});
}

CreateAccountScene::CreateAccountScene() : AccountScreen("CreateAccountScene", "SignUp") {
  mView.DeclareLocalized("mailLabel", "MailAddress");
  mView.DeclareLocalized("passwordLabel", "Password");
  mView.DeclareLocalized("confirmLabel", "PasswordConfirm");
  mView.DeclareLocalized("createText", "SignUp");
  mView.DeclareLocalized("createLaterText", "CreateLater");
  auto enabled = mView.DeclareBool("operationEnabled", true);
  mView.DeclareAction<std::string>("editMailAddress", [this](std::string t) { mViewModel->EditMailAddress(t); });
  mView.DeclareAction<std::string>("editPassword", [this](std::string t) { mViewModel->EditPassword(t); });
  mView.DeclareAction<std::string>("editConfirmPassword", [this](std::string t) { mViewModel->EditConfirmPassword(t); });
  mView.DeclareAction("create", [this] { mViewModel->Create(); });
  mView.DeclareAction("createLater", [this] { mViewModel->CreateLater(); });
  // The model gets the same field the view draws, so closing the gate also disables the buttons.
  mViewModel = std::make_unique<CreateAccountSceneModel>(enabled);
}

void CreateAccountScene::Awake() {
  mViewModel->onCreateAccount.Subscribe([this](const rx::Unit&) { OpenFirstPlayerEditThenDashBoard(*this); })
      .AddTo(mDisposables);
  mViewModel->onCreateGuestAccount.Subscribe([](const rx::Unit&) { OpenDashBoard(); }).AddTo(mDisposables);
}

void CreateAccountScene::OnDestroy() {
  // Disposed while the model's subjects still exist.
  mDisposables.Dispose();
  mViewModel.reset();
}

}  // namespace torv::ui
