#include "model/shop/shop_check_in_hook.h"

#include "runtime/process_state.h"

ShopCheckInHook& ShopCheckInHook::Installed() {
  static ShopCheckInHook& hook = [] () -> ShopCheckInHook& {
    static ShopCheckInHook installed;
    torv::runtime::ProcessState::OnReset([] { installed = {}; });
    return installed;
  }();
  return hook;
}

int ShopCheckInHook::CheckedInShopId() {
  const auto& lookup = Installed().checkedInShopId;
  return lookup ? lookup() : 0;
}
