#pragma once
// The server's shop-message actions as the message and coupon menus need them: the shops
// with messages, one shop's messages (reading them marks them read on the server), the shops
// whose messages the player hid, and hiding or releasing a shop. Replies that never come run
// no callback; the request queue shows the failure.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/shop/message_shop.h"
#include "platform/image.h"

using ShopIconPtr = std::shared_ptr<const torv::platform::Image>;

struct ShopMessageSource {
  // Status values the server takes for a shop's messages.
  static constexpr int kReceive = 1;
  static constexpr int kDoNotReceive = 2;

  static void GetShopsWithMessage(std::function<void(std::vector<MessageShop>)> callback);
  static void GetShopMessages(int shopId, std::function<void(std::vector<MessageOfShop>)> callback);
  static void GetDisableShops(std::function<void(std::vector<MessageShop>)> callback);
  // onSuccess when the server accepted the change, else onFail; either may be empty.
  static void ChangeShopStatus(int shopId, int status, std::function<void()> onSuccess, std::function<void()> onFail);
};

// Shop icons loaded in this run, by server path, so that a list made later (a shop's
// messages opened from the shop list) finds the icon already there.
struct ShopIcons {
  // Null until loaded.
  static ShopIconPtr Get(const std::string& path);
  // Calls back at once with a loaded icon, else after the download (null when it failed or
  // the path is empty).
  static void FetchIfNotExist(const std::string& path, std::function<void(ShopIconPtr)> callback);
};
