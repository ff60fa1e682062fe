#include "model/shop/shop_check_in_hook.h"

#include "runtime/run_state.h"

ShopCheckInHook& ShopCheckInHook::Installed() {
  return torv::runtime::PerRun<ShopCheckInHook>();
}

int ShopCheckInHook::CheckedInShopId() {
  const auto& lookup = Installed().checkedInShopId;
  return lookup ? lookup() : 0;
}
