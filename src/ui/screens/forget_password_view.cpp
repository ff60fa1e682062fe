/*
 * Runs one password reset request at a time and keeps the send button in step with the address and
 * the request. Send listens for failures, then asks for the reset once there is a connection.
 * Success hides the panel and reports the outcome; a failure clears the sending flag so the user
 * can try again. The listeners are held in mRequest, which Hide clears.
 */
#include "ui/screens/forget_password_view.h"

#include <algorithm>
#include <cctype>

#include "api/api_caller.h"
#include "net/session/native_net_manager.h"
#include "root/gm.h"
#include "runtime/runtime.h"
#include "services/account/account_service.h"
#include "ui/screens/account_form.h"

namespace torv::ui {

namespace {
bool IsBlank(const std::string& s) {
  // An empty string counts as blank too; the unsigned char parameter matters because isspace is
  // undefined for negative values.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

ForgetPasswordView::ForgetPasswordView() {
  mView.DeclareLocalized("title", "ForgetPassword");
  mView.DeclareLocalized("lead", "ForgetPasswordLead");
  mView.DeclareLocalized("mailLabel", "MailAddress");
  mView.DeclareLocalized("sendText", "SendResetMail");
  mView.DeclareLocalized("closeText", "Close");
  mSendEnabled = mView.DeclareBool("sendEnabled", false);
  mView.DeclareAction<std::string>("editMailAddress", [this](std::string text) {
    mMail = std::move(text);
    // Typing during a request cannot bring the button back, since mSending is tested as well.
    mSendEnabled.Set(!mSending && !IsBlank(mMail));
  });
  mView.DeclareAction("send", [this] { Send(); });
  mView.DeclareAction("close", [this] { Hide(); });
}

ForgetPasswordView::~ForgetPasswordView() { mLifetime.End(); }

void ForgetPasswordView::Show() { mView.Publish(); }

void ForgetPasswordView::Hide() {
  // Drops the failure listeners of the current attempt; the typed address stays, so the button is
  // enabled again if it is not blank.
  mRequest.Clear();
  mSending = false;
  mSendEnabled.Set(!IsBlank(mMail));
  mView.Withdraw();
}

void ForgetPasswordView::Send() {
  if (mSending || IsBlank(mMail)) return;
  mSending = true;
  mSendEnabled.Set(false);
  rx::LifetimeWatch alive = mLifetime.Watch();
  if (auto* caller = APICaller::Instance()) {
    caller->onFailAPI
        .Add([this, alive] {
          if (!alive.Alive()) return;
          mSending = false;
          mSendEnabled.Set(!IsBlank(mMail));
        })
        .AddTo(mRequest);
  }
  // The reset request goes over HTTP; its failures (time-out, network, the server's refusal)
  // arrive as the session's work error, with a language key or the server's own text.
  torv::runtime::Runtime::Guard("reset mail errors", [&] {
    PavoFramework::GM::NM()
        .OnNetWorkError.Add([this, alive](const std::string& text) {
          // An error that comes when no request is running is not reported by this panel.
          if (!alive.Alive() || !mSending) return;
          mSending = false;
          mSendEnabled.Set(!IsBlank(mMail));
          ShowAccountError(ViewState::LookupText(text));
        })
        .AddTo(mRequest);
  });
  // The copy fixes the address at the tap, so edits made while waiting for the connection do not
  // change where the mail goes.
  const std::string mail = mMail;
  WithConnection(
      mRequest,
      [this, alive, mail] {
        AccountService::Instance().ForgetPassword(mail, [this, alive] {
          if (!alive.Alive()) return;
          Hide();
          ShowAccountOutcome(ViewState::LookupText("ResetMailSent"));
        });
      },
      [this, alive] {
        if (!alive.Alive()) return;
        mSending = false;
        mSendEnabled.Set(!IsBlank(mMail));
      });
}

}  // namespace torv::ui
