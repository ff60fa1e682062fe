#include "ui/screens/login_scene.h"

#include "api/api_caller.h"
#include "services/account/account_service.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/account_form.h"
#include "ui/screens/header.h"

namespace torv::ui {

LoginSceneViewModel::LoginSceneViewModel(Field<bool> enableLogin) : mEnableLogin(enableLogin) {}

LoginSceneViewModel::~LoginSceneViewModel() {
  mLifetime.End();
  mRequest.Dispose();
}

void LoginSceneViewModel::SetErrorMessage(const std::string& text) {
  // Shown when the text changes only: the same mistake twice in a row shows one dialog.
  if (text == mErrorMessage) return;
  mErrorMessage = text;
  if (!text.empty()) ShowAccountError(text);
}

void LoginSceneViewModel::Login() {
  if (!mEnableLogin.Get()) return;
  if (auto failure = CheckAccountForm(_mailAddress, _password, std::nullopt, false)) {
    SetErrorMessage(ViewState::LookupText(*failure));
    return;
  }
  mEnableLogin.Set(false);
  mRequest.Clear();
  rx::LifetimeWatch alive = mLifetime.Watch();
  WithConnection(
      mRequest,
      [this, alive] {
        if (alive.Alive()) RequestLogin();
      },
      [this, alive] {
        if (alive.Alive()) CanLogin();
      });
}

void LoginSceneViewModel::RequestLogin() {
  rx::LifetimeWatch alive = mLifetime.Watch();
  if (auto* caller = APICaller::Instance()) {
    caller->onFailAPI
        .Add([this, alive] {
          if (alive.Alive()) CanLogin();
        })
        .AddTo(mRequest);
    caller->OnDisconnectServer.Subscribe([this, alive](const rx::Unit&) {
      if (alive.Alive()) CanLogin();
    }).AddTo(mRequest);
  }
  auto& account = AccountService::Instance();
  // A refusal is told once, by the request queue's failure dialog in the server's words; its
  // button brings the sign-in button back.
  account.onLogin.First().Subscribe([](const std::shared_ptr<User>&) { OpenDashBoard(); }).AddTo(mRequest);
  // A refusal without the server's words (a reply the app could not read) has no dialog of
  // the queue's: without one here the button would stay off with nothing said.
  account.onLoginRefused
      .Subscribe([this, alive](const std::string& message) {
        if (!alive.Alive() || !message.empty()) return;
        ShowAccountError(ViewState::LookupText("MNetWrokError"), [this, alive] {
          if (alive.Alive()) CanLogin();
        });
      })
      .AddTo(mRequest);
  account.Login(_mailAddress, _password);
}

void LoginSceneViewModel::CanLogin() { mEnableLogin.Set(true); }

LoginScene::LoginScene() : AccountScreen("LoginScene", "Login") {
  mView.DeclareLocalized("mailLabel", "MailAddress");
  mView.DeclareLocalized("passwordLabel", "Password");
  mView.DeclareLocalized("loginText", "Login");
  mView.DeclareLocalized("forgetText", "ForgetPassword");
  auto enabled = mView.DeclareBool("loginEnabled", true);
  mViewModel = std::make_unique<LoginSceneViewModel>(enabled);
  mForgetPassword = std::make_unique<ForgetPasswordView>();
  mView.DeclareAction<std::string>("editMailAddress", [this](std::string text) { mViewModel->EditMailAddress(text); });
  mView.DeclareAction<std::string>("editPassword", [this](std::string text) { mViewModel->EditPassword(text); });
  mView.DeclareAction("login", [this] { mViewModel->Login(); });
  mView.DeclareAction("forgetPassword", [this] { mForgetPassword->Show(); });
}

void LoginScene::OnDisable() {
  if (mForgetPassword) mForgetPassword->Hide();
  AccountScreen::OnDisable();
}

void LoginScene::OnDestroy() {
  // The request's waits end with the screen, and with them its hold on the failure dialog.
  mViewModel.reset();
  mForgetPassword.reset();
}

}  // namespace torv::ui
