/*
 * Hands addresses and mails to the platform device and, when it reports failure, shows a dialog
 * through one shared helper.
 */
#include "ui/screens/outside_apps.h"

#include "base/conster.h"
#include "base/log.h"
#include "platform/platform.h"
#include "ui/dialog.h"
#include "ui/view_state.h"

namespace torv::ui {

namespace {
void Say(const char* key) {
  // Without a dialog instance the message is dropped; the callers return false either way.
  if (auto* dialog = Dialog::Instance()) (void)dialog->Show(ViewState::LookupText(key), std::string("OK"));
}
}  // namespace

bool OpenWebPage(const std::string& address) {
  if (!address.empty() && platform::Platform::Device().OpenURL(address)) return true;
  Say("NoBrowser");
  return false;
}

void OpenPrivacyPolicy() {
  const std::string address = Conster::Net::PRIVACYPOLICY();
  // OpenWebPage below still runs: it skips the device for an empty address and shows the dialog.
  if (address.empty()) Log::w("no privacy-policy address in the deployment settings");
  (void)OpenWebPage(address);
}

bool ComposeSupportMail(const std::string& to, const std::string& subject, const std::string& body) {
  if (platform::Platform::Device().ComposeMail(to, subject, body)) return true;
  Say("NoMailApp");
  return false;
}

}  // namespace torv::ui
