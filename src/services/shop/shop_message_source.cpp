/*
 * Turns the replies of APICaller into plain lists of shops and messages, and keeps an in-memory
 * map of downloaded icons. Each list request hands its callback to the API call, converts the
 * records in the order received and then passes the finished vector on. Icons are looked up in the
 * map first, and a miss goes to LoadTexture, whose result is stored before the callback runs.
 */
#include "services/shop/shop_message_source.h"

#include <map>
#include <utility>

#include "api/api_caller.h"
#include "runtime/process_state.h"

namespace rec = torv::records;

void ShopMessageSource::GetShopsWithMessage(std::function<void(std::vector<MessageShop>)> callback) {
  APICaller* api = APICaller::Instance();
  // Without an APICaller the callback is not run, not even with an empty list, so a caller can't
  // count on it to end a wait; the other two list requests do the same.
  if (!api) return;
  api->GetShopsWithMessage([callback = std::move(callback)](const rec::GetShopMessageListResponse& response) {
    std::vector<MessageShop> shops;
    for (const auto& item : response.data.datas) shops.push_back(MessageShop::FromRecord(item));
    if (callback) callback(std::move(shops));
  });
}

void ShopMessageSource::GetShopMessages(int shopId, std::function<void(std::vector<MessageOfShop>)> callback) {
  APICaller* api = APICaller::Instance();
  if (!api) return;
  api->GetShopMessageDetails(shopId, [callback = std::move(callback)](const rec::GetShopMessageDetailResponse& response) {
    std::vector<MessageOfShop> messages;
    for (const auto& m : response.data.msg) messages.push_back({m.msgTitle, m.content});
    if (callback) callback(std::move(messages));
  });
}

void ShopMessageSource::GetDisableShops(std::function<void(std::vector<MessageShop>)> callback) {
  APICaller* api = APICaller::Instance();
  if (!api) return;
  api->GetDisableShops([callback = std::move(callback)](const rec::GetDisableShopsResponse& response) {
    std::vector<MessageShop> shops;
    for (const auto& item : response.data.datas) shops.push_back(MessageShop::FromRecord(item));
    if (callback) callback(std::move(shops));
  });
}

void ShopMessageSource::ChangeShopStatus(int shopId, int status, std::function<void()> onSuccess,
                                         std::function<void()> onFail) {
  APICaller* api = APICaller::Instance();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->ChangeShopStatus(shopId, status,
                        [onSuccess = std::move(onSuccess),
                         onFail = std::move(onFail)](const rec::ChangeShopReceiveStatusResponse& response) {
                          // Only ret 1 counts as accepted; a reply with ret 0, for example, runs
                          // onFail.
                          if (response.ret == 1) {
                            if (onSuccess) onSuccess();
                          } else if (onFail) {
                            onFail();
                          }
                        });
}

namespace {

struct IconStore {
  std::map<std::string, ShopIconPtr> loaded;
};

IconStore& Icons() {
  // The initializer runs once, so the reset handler is registered once however often Icons() is
  // called. The handler empties the map in place, which keeps the returned reference valid.
  static IconStore& store = [] () -> IconStore& {
    static IconStore s;
    torv::runtime::ProcessState::OnReset([] { s = {}; });
    return s;
  }();
  return store;
}

}  // namespace

ShopIconPtr ShopIcons::Get(const std::string& path) {
  const auto& loaded = Icons().loaded;
  auto it = loaded.find(path);
  return it == loaded.end() ? nullptr : it->second;
}

void ShopIcons::FetchIfNotExist(const std::string& path, std::function<void(ShopIconPtr)> callback) {
  if (auto icon = Get(path)) {
    if (callback) callback(icon);
    return;
  }
  APICaller* api = APICaller::Instance();
  if (path.empty() || !api) {
    if (callback) callback(nullptr);
    return;
  }
  api->LoadTexture(path, [path, callback = std::move(callback)](ShopIconPtr image) {
    // A null image is passed on but not stored, so the next request tries again.
    if (image) Icons().loaded[path] = image;
    if (callback) callback(image);
  });
}
