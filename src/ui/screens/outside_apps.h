#pragma once
// Pages and mails the app hands to the device's browser and mail program. When nothing on
// the device takes them the person is told so in a dialog, rather than a tap that does nothing.

#include <string>

namespace torv::ui {

// The privacy policy in the browser. Without an address in the deployment settings, or when
// no browser opens it, a dialog says so.
void OpenPrivacyPolicy();

// A web page in the browser; false (and the "NoBrowser" dialog) when none opened it.
bool OpenWebPage(const std::string& address);

// A mail to the support address; false (and the "NoMailApp" dialog) when no mail program took it.
bool ComposeSupportMail(const std::string& to, const std::string& subject, const std::string& body);

}  // namespace torv::ui
