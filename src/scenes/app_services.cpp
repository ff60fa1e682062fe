#include "scenes/app_services.h"

#include <string>

#include "api/api_caller.h"
#include "device/push_messaging.h"
#include "domain/account/services/account_service.h"
#include "domain/account/services/account_service_hooks.h"
#include "domain/checkin/services/check_in_service.h"
#include "domain/shop/shop_check_in_hook.h"

namespace torv::ui {

void WireAppServices(APICaller& api) {
  // A second load of the first scene brings a duplicate queue that is about to go; the
  // first one has its hooks already.
  if (!api.IsDuplicate()) InstallAccountServiceHooks(api);

  // Sign-out ends every check-in, in the account service's order (shop, then boards, before
  // the caches go); the check-in service forgets its QR check-in with it.
  AccountService::Instance().SetCheckIns({
      .checkOutFromShopIfCheckedIn = [] { CheckInService::Instance().CheckOutFromShopIfCheckedIn(); },
      .checkOutAllTorvBoard = [] { CheckInService::Instance().CheckOutAllTorvBoard(); },
  });
  CheckInService::Instance().SetSignOutSource(AccountService::Instance().onLogout.AsObservable());

  // Coupons can be redeemed only in the shop the player is checked in to.
  ShopCheckInHook::Installed().checkedInShopId = [] { return CheckInService::Instance().CheckingShopId(); };
  // The queue may not exist yet when a token arrives early; the token comes again at the next
  // sign-in, which is when the server needs it.
  PushMessaging::SetTokenSink([](const std::string& token) {
    if (APICaller* api = APICaller::Instance()) api->RegisterNotification(token);
  });
}

}  // namespace torv::ui
