/*
 * Loads a shop's icon on demand and passes its message settings on to ShopRepository.
 */
#include "services/checkin/shop.h"

#include <algorithm>
#include <utility>

#include "api/api_caller.h"
#include "services/checkin/shop_repository.h"

Shop::Shop(int id, std::string shopName)
    : BeaconPresence({"shop still alive. ", "shop not found anymore. shop is lost.  ", ""}),
      Id(id),
      ShopName(std::move(shopName)) {}

// A loaded icon is kept, so later calls answer at once; calls made before the first reply each
// send their own load. When the request queue is missing, the callback does not run.
void Shop::FetchIconIfNotExist(std::function<void(torv::platform::ImagePtr)> callback) {
  if (ShopIcon) {
    if (callback) callback(ShopIcon);
    return;
  }
  auto* api = APICaller::Instance();
  if (!api) return;
  // A screen may have let the shop go while the picture was on its way.
  api->LoadTexture(IconPath, mLifetime.Guard([this, callback = std::move(callback)](torv::platform::ImagePtr image) {
    // Stored before the callback runs, so the receiver can already read ShopIcon. A null image
    // leaves it unset, and the next call loads again.
    ShopIcon = image;
    if (callback) callback(image);
  }));
}

void Shop::AddDisableList(std::function<void()> onSuccess, std::function<void()> onFail) {
  ShopRepository::ChangeShopStatus(Id, ShopRepository::kDoNotReceive, std::move(onSuccess), std::move(onFail));
}

void Shop::RequestToEnableReceive(std::function<void()> onSuccess, std::function<void()> onFail) {
  ShopRepository::ChangeShopStatus(Id, ShopRepository::kReceive, std::move(onSuccess), std::move(onFail));
}

// False for a shop with no messages.
bool Shop::ExistNonReadMessage() const {
  return std::any_of(_messages.begin(), _messages.end(), [](const ShopMessage& m) { return !m.IsRead; });
}
