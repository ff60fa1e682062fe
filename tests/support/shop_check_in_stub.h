#pragma once
// Whether a shop check-in is under way, as a test sets it: what the session asks before it
// sends a machine list request.

#include "net/session/session_account.h"

namespace torv::test {

class ShopCheckInStub final : public net::IShopCheckIn {
 public:
  bool checkingIn = false;

  bool IsCheckingInShop() const override { return checkingIn; }
};

}  // namespace torv::test
