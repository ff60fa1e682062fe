#include "scenes/app_services.h"

#include <string>

#include "api/api_caller.h"
#include "device/push_messaging.h"
#include "domain/account/services/account_service_hooks.h"

namespace torv::ui {

void WireAppServices() {
  if (APICaller* api = APICaller::Instance()) InstallAccountServiceHooks(*api);
  // The queue may not exist yet when a token arrives early; the token comes again at the next
  // sign-in, which is when the server needs it.
  PushMessaging::SetTokenSink([](const std::string& token) {
    if (APICaller* api = APICaller::Instance()) api->RegisterNotification(token);
  });
}

}  // namespace torv::ui
