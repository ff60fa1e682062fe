#pragma once
// What sign-out ends before the caches go, in this order: the shop check-in, then every
// board's. The check-in service is the one the app hands the account service; it sits beside
// it rather than below, so the account service cannot reach it by itself.

class ISignOutCheckOuts {
 public:
  virtual ~ISignOutCheckOuts() = default;
  virtual void CheckOutFromShopIfCheckedIn() = 0;
  virtual void CheckOutAllTorvBoard() = 0;
};
