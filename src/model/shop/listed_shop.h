#pragma once
// A shop as the message and coupon menus list it: who it is, its icon's server path, and
// for the message list the title of its newest message and how many the player has not read.

#include <string>

#include "records/shop_records.h"

struct ListedShop {
  int Id = 0;
  std::string ShopName;
  std::string IconPath;
  std::string MainMessageTitle;
  int UnreadCount = 0;

  bool ExistNonReadMessage() const { return UnreadCount != 0; }

  static ListedShop FromRecord(const torv::records::GetShopMessageListItemResponseDataItem& item) {
    return {item.sysId, item.shopname, item.shopIcon, item.title, item.msgCount};
  }
  static ListedShop FromRecord(const torv::records::GetDisableShopsResponseDataItem& item) {
    return {item.sysId, item.shopname, item.shopIcon, "", 0};
  }
};
