#pragma once
// Which shop the player is checked in to, as the check-in service knows it. Coupons can be
// redeemed only there. The model owns the interface; the check-in service implements it and
// the app hands it down when it wires the service. Without one nobody counts as checked in.

class ICheckedInShop {
 public:
  virtual ~ICheckedInShop() = default;
  // The checked-in shop's id, 0 for none.
  virtual int CheckedInShopId() const = 0;
};

struct ShopCheckInHook {
  // For the run; `shop` must outlive the run's use of it or be taken back with Uninstall.
  static void Install(const ICheckedInShop* shop);
  // Takes `shop` back if it is the one installed.
  static void Uninstall(const ICheckedInShop* shop);
  static int CheckedInShopId();
  static bool IsCheckedIn() { return CheckedInShopId() != 0; }
};
