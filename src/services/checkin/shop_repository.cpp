/*
 * Sends the shop queries and turns the reply records into the app's own types before handing them
 * to the caller. Each method first gets the queue from Api() and gives up when there is none. The
 * callbacks are moved into the reply handlers, so they outlive the call that started the request.
 * Only ChangeShopStatus reports a failure to its caller; the list queries just stay silent.
 */
#include "services/checkin/shop_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "services/checkin/check_in_service.h"
#include "services/checkin/torv_pro.h"

namespace {
// Logs the dropped request in one place; the caller must still test for null.
APICaller* Api() {
  auto* api = APICaller::Instance();
  if (!api) Log::w("shop request dropped: the request queue is not running");
  return api;
}
}  // namespace

void ShopRepository::GetTorvProListByBeacon(const std::string& beaconId,
                                            std::function<void(std::vector<std::shared_ptr<TorvPro>>)> callback) {
  auto* api = Api();
  if (!api) return;
  // The session asks the service about a shop check-in before it sends this request, so a session
  // made after the check-in has to be told first.
  CheckInService::TellSession();
  api->GetTorvProListByBeaconId(beaconId, [callback = std::move(callback)](const torv::records::MachineResponse& r) {
    std::vector<std::shared_ptr<TorvPro>> machines;
    for (const auto& item : r.data.machines) {
      // Made shared because TorvPro sends a login or logout only for a machine that a shared_ptr
      // owns.
      auto machine = std::make_shared<TorvPro>(item.id, item.name);
      machine->Code = item.code;
      machine->EntryCount = item.count;
      machine->IsLogin = item.logined == 1;
      // Only the exact text "online" counts; any other tag, an empty one included, leaves the
      // machine offline.
      machine->IsOnline = item.onlineTag == "online";
      machines.push_back(std::move(machine));
    }
    if (callback) callback(std::move(machines));
  });
}

void ShopRepository::GetShopsWithMessage(std::function<void(ShopList)> callback) {
  auto* api = Api();
  if (!api) return;
  api->GetShopsWithMessage([callback = std::move(callback)](const torv::records::GetShopMessageListResponse& r) {
    ShopList shops;
    for (const auto& item : r.data.datas) shops.push_back(ListedShop::FromRecord(item));
    if (callback) callback(std::move(shops));
  });
}

void ShopRepository::GetDisableShops(std::function<void(ShopList)> callback) {
  auto* api = Api();
  if (!api) return;
  api->GetDisableShops([callback = std::move(callback)](const torv::records::GetDisableShopsResponse& r) {
    ShopList shops;
    // Both shop lists go through the same conversion, so callers handle one type, in the order the
    // server gave.
    for (const auto& item : r.data.datas) shops.push_back(ListedShop::FromRecord(item));
    if (callback) callback(std::move(shops));
  });
}

void ShopRepository::ChangeShopStatus(int shopId, int status, std::function<void()> onSuccess,
                                      std::function<void()> onFail) {
  auto* api = Api();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->ChangeShopStatus(shopId, status,
                        [onSuccess = std::move(onSuccess),
                         onFail = std::move(onFail)](const torv::records::ChangeShopReceiveStatusResponse& r) {
                          // Exactly one outcome is reported: a ret of 1 is success, and any other
                          // value, such as 0 or 2, goes to onFail.
                          if (r.ret == 1) {
                            if (onSuccess) onSuccess();
                          } else if (onFail) {
                            onFail();
                          }
                        });
}

void ShopRepository::GetShopMessages(int shopId, std::function<void(std::vector<ShopMessage>)> callback) {
  auto* api = Api();
  if (!api) return;
  api->GetShopMessageDetails(shopId, [callback = std::move(callback)](const torv::records::GetShopMessageDetailResponse& r) {
    std::vector<ShopMessage> messages;
    for (const auto& item : r.data.msg) messages.push_back(ShopMessage{item.msgTitle, item.content, false});
    // An empty list is still delivered, so the caller can tell that the reply came.
    if (callback) callback(std::move(messages));
  });
}
