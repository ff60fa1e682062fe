#pragma once
// The server queries of shops: the machines behind a beacon, the shops with messages, one
// shop's messages (reading them marks them read on the server), the shops whose messages the
// player hid, and hiding or releasing a shop. Each result arrives once, through its callback,
// when the reply does; a list absent from a reply counts as empty. Replies that never come
// run no callback; the request queue shows the failure.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/checkin/shop_message.h"
#include "model/shop/listed_shop.h"

class TorvPro;

class ShopRepository {
 public:
  using ShopList = std::vector<ListedShop>;
  // Status values the server takes for a shop's messages.
  static constexpr int kReceive = 1;
  static constexpr int kDoNotReceive = 2;

  // Sent only while a shop is checked in; otherwise nothing goes out and callback never runs.
  static void GetTorvProListByBeacon(const std::string& beaconId,
                                     std::function<void(std::vector<std::shared_ptr<TorvPro>>)> callback);
  static void GetShopsWithMessage(std::function<void(ShopList)> callback);
  static void GetDisableShops(std::function<void(ShopList)> callback);
  // onSuccess when the server accepted the change, else onFail (also when the request cannot
  // go out); either may be empty.
  static void ChangeShopStatus(int shopId, int status, std::function<void()> onSuccess, std::function<void()> onFail);
  static void GetShopMessages(int shopId, std::function<void(std::vector<ShopMessage>)> callback);
};
