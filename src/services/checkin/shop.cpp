#include "services/checkin/shop.h"

#include <algorithm>
#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "services/checkin/shop_repository.h"

Shop::Shop(int id, std::string shopName) : Id(id), ShopName(std::move(shopName)) { StartTimer(); }

void Shop::StartTimer() {
  mTimer.Start(TimOutSpan(), [this] { Lost(); });
}

void Shop::StillAlive() {
  Log::i("shop still alive. " + mBeaconId.value_or(""));
  StartTimer();
}

void Shop::Lost() {
  Log::i("shop not found anymore. shop is lost.  " + mBeaconId.value_or(""));
  // The callback may drop the last owner of this shop; keep what it needs.
  if (auto onLost = OnLost) onLost(mBeaconId);
}

void Shop::FetchIconIfNotExist(std::function<void(ImagePtr)> callback) {
  if (ShopIcon) {
    if (callback) callback(ShopIcon);
    return;
  }
  auto* api = APICaller::Instance();
  if (!api) return;
  std::weak_ptr<bool> alive = mAlive;
  api->LoadTexture(IconPath, [this, alive, callback = std::move(callback)](ImagePtr image) {
    // A screen may have let the shop go while the picture was on its way.
    if (alive.expired()) return;
    ShopIcon = image;
    if (callback) callback(image);
  });
}

void Shop::AddDisableList(std::function<void()> onSuccess, std::function<void()> onFail) {
  ShopRepository::ChangeShopStatus(Id, 2, std::move(onSuccess), std::move(onFail));
}

void Shop::RequestToEnableReceive(std::function<void()> onSuccess, std::function<void()> onFail) {
  ShopRepository::ChangeShopStatus(Id, 1, std::move(onSuccess), std::move(onFail));
}

bool Shop::ExistNonReadMessage() const {
  return std::any_of(_messages.begin(), _messages.end(), [](const ShopMessage& m) { return !m.IsRead; });
}
