/*
 * Collects a mail address and a password and sends them as one request, whichever of the two the
 * user may edit. The screen forwards field edits through the view model's subjects, Awake fills in
 * the value that stays, and Create disables the button before the model checks the form. Errors
 * come back on onErrorOccured and success on onCreateAccount, where the screen says the outcome
 * and picks what opens next. Pending waits and subscriptions end with their owner's disposables,
 * and late request callbacks check a lifetime watch first.
 */
#include "ui/screens/account_edit_scene.h"

#include "api/api_caller.h"
#include "root/common_data_manager.h"
#include "services/account/account_service.h"
#include "platform/platform.h"
#include "ui/screens/account_form.h"

namespace torv::ui {

namespace {
// The sign-in this phone keeps: the signed-in user's, or what is stored when nobody is.
std::string StoredMailAddress() {
  if (auto* data = CommonDataManager::Instance(); data && data->User()) return data->User()->MailAddress();
  return platform::Platform::Preferences().GetString("mailAddress");
}
std::string StoredPassword() {
  if (auto* data = CommonDataManager::Instance(); data && data->User()) return data->User()->Password();
  auto* secrets = platform::Platform::SecureStore();
  // With no secure store, or no entry in it, the result is empty, and the form check then stops
  // with "NoPassword".
  if (!secrets) return {};
  return secrets->Read("password").value_or(std::string());
}
}  // namespace

GuestAccountRegistrationSceneViewModel::GuestAccountRegistrationSceneViewModel() {
  onChangeMailAddress.Subscribe([this](const std::string& t) { mailAddress = t; }).AddTo(mDisposables);
  onChangePassword.Subscribe([this](const std::string& t) { password = t; }).AddTo(mDisposables);
  onChangeConfirmPassword.Subscribe([this](const std::string& t) { confirmPassword = t; }).AddTo(mDisposables);
}

GuestAccountRegistrationSceneViewModel::~GuestAccountRegistrationSceneViewModel() {
  // Ended first so that a request callback arriving later finds the watch dead and leaves this
  // model alone.
  mLifetime.End();
  mDisposables.Dispose();
}

void GuestAccountRegistrationSceneViewModel::AutoSetPassword() {
  password = StoredPassword();
  // The confirmation field is hidden when only the address changes, but CreateAccount still checks
  // it; an empty one would end in "NoPassForConfirmation".
  confirmPassword = password;
}

void GuestAccountRegistrationSceneViewModel::AutoSetmailAddress() { mailAddress = StoredMailAddress(); }

void GuestAccountRegistrationSceneViewModel::CreateAccount() {
  if (auto failure = CheckAccountForm(mailAddress, password, confirmPassword, true)) {
    onErrorOccured.OnNext(ViewState::LookupText(*failure));
    return;
  }
  rx::LifetimeWatch alive = mLifetime.Watch();
  // Copied now because the send may wait for a connection, and edits made meanwhile must not
  // change what was checked.
  const std::string mail = mailAddress;
  const std::string pass = password;
  WithConnection(
      mDisposables,
      [this, alive, mail, pass] {
        if (!alive.Alive()) return;
        AccountService::Instance().RegisterGuest(mail, pass, [this, alive](std::shared_ptr<User>) {
          if (alive.Alive()) onCreateAccount.OnNext(rx::Unit{});
        });
      },
      {});
}

namespace {
const char* TitleKey(AccountEditScene::Kind kind) {
  using Kind = AccountEditScene::Kind;
  return kind == Kind::GuestRegistration ? "EditAccount" : kind == Kind::MailAddress ? "EditMailAddress" : "EditPassword";
}
}  // namespace

AccountEditScene::AccountEditScene(Kind kind) : AccountScreen("AccountEditScene", TitleKey(kind)), mKind(kind) {
  auto lead = mView.DeclareLocalized("lead", "EditAccountLead");
  if (kind == Kind::MailAddress) lead.SetKey("EditMailAddressLead");
  if (kind == Kind::Password) lead.SetKey("EditPasswordLead");
  mView.DeclareLocalized("mailLabel", "MailAddress");
  mView.DeclareLocalized("passwordLabel", "Password");
  mView.DeclareLocalized("confirmLabel", "PasswordConfirm");
  auto currentLabel = mView.DeclareLocalized("currentLabel", "CurrentMailAddress");
  if (kind == Kind::Password) currentLabel.SetKey("CurrentPassword");
  // A guest upgrade gets both flags true; Kind::MailAddress gives mailEditable true and
  // passwordEditable false, Kind::Password the reverse.
  mView.DeclareBool("mailEditable", kind != Kind::Password);
  mView.DeclareBool("passwordEditable", kind != Kind::MailAddress);
  mCurrentValue = mView.DeclareText("currentValue");
  auto createText = mView.DeclareLocalized("createText", "NewAccountRegstTtl");
  if (kind != Kind::GuestRegistration) createText.SetKey("SaveChanges");
  mButtonsEnabled = mView.DeclareBool("buttonsEnabled", true);
  // The edit actions reach mViewModel only when they run, so they can be declared before the model
  // is made below.
  mView.DeclareAction<std::string>("editMailAddress", [this](std::string t) { mViewModel->onChangeMailAddress.OnNext(t); });
  mView.DeclareAction<std::string>("editPassword", [this](std::string t) { mViewModel->onChangePassword.OnNext(t); });
  mView.DeclareAction<std::string>("editConfirmPassword",
                                   [this](std::string t) { mViewModel->onChangeConfirmPassword.OnNext(t); });
  mView.DeclareAction("create", [this] { Create(); });
  mViewModel = std::make_unique<GuestAccountRegistrationSceneViewModel>();
}

void AccountEditScene::Awake() {
  // Wired before the screen is first drawn, so the first tap already finds it all.
  if (mKind == Kind::MailAddress) {
    mViewModel->AutoSetPassword();
    mCurrentValue.Set(StoredMailAddress());
  } else if (mKind == Kind::Password) {
    mViewModel->AutoSetmailAddress();
    mCurrentValue.Set(PasswordStars(StoredPassword()));
  }
  if (auto* caller = APICaller::Instance()) {
    caller->onFailAPI.Add([this] { EnableButtons(); }).AddTo(mDisposables);
  }
  mViewModel->onErrorOccured.Subscribe([this](const std::string& text) {
    // The dialog can outlive the screen, so its callback looks the screen up again instead of
    // holding `this`.
    ShowAccountError(text, [self = GetRef<AccountEditScene>()] {
      if (auto* screen = self.Get()) screen->EnableButtons();
    });
  }).AddTo(mDisposables);
  mViewModel->onCreateAccount.Subscribe([this](const rx::Unit&) {
    // The dialog outlives this screen: it says what was done over the screen that follows.
    const char* done = mKind == Kind::GuestRegistration ? "GuestUpgraded"
                       : mKind == Kind::MailAddress     ? "MailAddressChanged"
                                                        : "PasswordChanged";
    ShowAccountOutcome(ViewState::LookupText(done));
    // An unset choice reads as false and so takes the upgrade path through the first player's
    // editing.
    if (platform::Platform::Preferences().GetBool(kEditAccountKey, false)) {
      OpenDashBoard();
    } else {
      OpenFirstPlayerEditThenDashBoard(*this);
    }
  }).AddTo(mDisposables);
  AccountService::Instance().onLogin.Subscribe([](const std::shared_ptr<User>&) { OpenDashBoard(); }).AddTo(mDisposables);
}

void AccountEditScene::OnDestroy() {
  // Subscriptions go before the model, because they listen to subjects the model owns.
  mDisposables.Dispose();
  mViewModel.reset();
}

void AccountEditScene::Create() {
  if (!mButtonsEnabled.Get()) return;
  // Set before the call, since a form error is raised inside CreateAccount itself and its dialog
  // is what turns the button on again.
  mButtonsEnabled.Set(false);
  mViewModel->CreateAccount();
}

void AccountEditScene::EnableButtons() { mButtonsEnabled.Set(true); }

}  // namespace torv::ui
