#pragma once
// Which shop the player is checked in to, as the check-in service knows it. Coupons can be
// redeemed only there; the app installs the lookup when it wires the check-in service, and
// without it nobody counts as checked in.

#include <functional>

struct ShopCheckInHook {
  // The checked-in shop's id, 0 for none.
  std::function<int()> checkedInShopId;

  static ShopCheckInHook& Installed();
  static int CheckedInShopId();
  static bool IsCheckedIn() { return CheckedInShopId() != 0; }
};
