#pragma once
// The entrance screen, for a phone without a stored sign-in: create an account, sign in, or
// read the privacy policy. Each button takes one tap: it disables itself, so a double tap
// opens its screen once. The privacy-policy button comes back when the app regains focus,
// that is when the user returns from the browser.
//
// Drawn by the shell from its ViewState (component "EntranceScene", layer Scene). Fields:
//   logo                  image  the app's logo
//   avatar                image  the default player icon, on the showcase cards
//   showcase              list   player cards fanned out under the logo, back to front;
//                                column: background (image)
//   lead                  text   the line under the logo (localized)
//   createAccountText     text   label of the account creation button (localized)
//   loginText             text   label of the sign-in button (localized)
//   privacyPolicyText     text   label of the privacy-policy button (localized)
//   createAccountEnabled  bool
//   loginEnabled          bool
//   privacyPolicyEnabled  bool
// Actions: "createAccount", "login", "privacyPolicy".

#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {

class EntranceScene : public runtime::Component {
 public:
  EntranceScene();

  ViewState& View() { return mView; }

  void OnApplicationFocus(bool focused) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnCreateAccount();
  void OnLogin();
  void OnPrivacyPolicy();

  ViewState mView{"EntranceScene"};
  Field<ImageHandle> mLogo;
  Field<ImageHandle> mAvatar;
  LocalizedField mLead;
  LocalizedField mCreateAccountText;
  LocalizedField mLoginText;
  LocalizedField mPrivacyPolicyText;
  Field<bool> _createNewAccountButton;
  Field<bool> _loginButton;
  Field<bool> _PrivacypolicyButton;
};

}  // namespace torv::ui
