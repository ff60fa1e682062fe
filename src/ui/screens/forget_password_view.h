#pragma once
// The panel on the sign-in screen that asks the server to mail a password reset. Sending
// takes one tap; once the server has accepted, the panel closes and a dialog says the mail is
// on its way; a failure (no connection, a time-out, the server's refusal) is shown in a
// dialog and the button comes back.
//
// Drawn by the shell from its ViewState (component "ForgetPasswordView", layer Overlay),
// published while the panel is open. Fields:
//   title        text  the panel's heading (localized)
//   lead         text  what the panel does (localized)
//   mailLabel    text  label of the mail address field (localized)
//   sendText     text  label of the send button (localized)
//   closeText    text  label of the close button (localized)
//   sendEnabled  bool  the send button can be pressed (a filled address, no request running)
// Actions: "editMailAddress"(text), "send", "close".

#include <memory>
#include <string>

#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "ui/view_state.h"

namespace torv::ui {

class ForgetPasswordView {
 public:
  ForgetPasswordView();
  ~ForgetPasswordView();

  void Show();
  void Hide();
  bool IsShown() const { return mView.IsPublished(); }
  ViewState& View() { return mView; }

 private:
  void Send();

  ViewState mView{"ForgetPasswordView", ViewLayer::Overlay};
  Field<bool> mSendEnabled;
  std::string mMail;
  bool mSending = false;
  rx::CompositeDisposable mRequest;
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui
