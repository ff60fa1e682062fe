#pragma once
// The server queries that turn a beacon into machines and the message lists into shops.
// Each result arrives once, through its callback, when the reply does; a list absent from a
// reply counts as empty.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/checkin/shop_message.h"

class Shop;
class TorvPro;

class ShopRepository {
 public:
  using ShopList = std::vector<std::shared_ptr<Shop>>;

  // Sent only while a shop is checked in; otherwise nothing goes out and callback never runs.
  static void GetTorvProListByBeacon(const std::string& beaconId,
                                     std::function<void(std::vector<std::shared_ptr<TorvPro>>)> callback);
  static void GetShopsWithMessage(std::function<void(ShopList)> callback);
  static void GetDisableShops(std::function<void(ShopList)> callback);
  static void ChangeShopStatus(int shopId, int status, std::function<void()> onSuccess, std::function<void()> onFail);
  static void GetShopMessages(int shopId, std::function<void(std::vector<ShopMessage>)> callback);
};
