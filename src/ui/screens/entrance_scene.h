#pragma once
// The entrance screen, for a phone without a stored sign-in: create an account, sign in, or
// read the privacy policy. The two screen buttons take one tap: each disables itself, so a
// double tap opens its screen once. The privacy-policy button opens the page in the browser
// on every tap (a dialog says so when no browser can open it).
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
//   privacyPolicyEnabled  bool   always true
// Actions: "createAccount", "login", "privacyPolicy".

#include <vector>

#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {

class EntranceScene : public runtime::Component {
 public:
  EntranceScene();

  // Every picture the screen draws, for the start screen to have them decoded ahead.
  static std::vector<ImageHandle> Pictures();

  ViewState& View() { return mView; }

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
