/*
 * Keeps one shop pointer per run, not owned, and answers 0 while none is installed.
 */
#include "model/shop/shop_check_in_hook.h"

#include "runtime/run_state.h"

namespace {
struct Installed {
  const ICheckedInShop* shop = nullptr;
};
Installed& Run() { return torv::runtime::PerRun<Installed>(); }
}  // namespace

void ShopCheckInHook::Install(const ICheckedInShop* shop) { Run().shop = shop; }

void ShopCheckInHook::Uninstall(const ICheckedInShop* shop) {
  // The comparison lets an old service leave after its successor was installed without removing
  // the successor.
  if (Run().shop == shop) Run().shop = nullptr;
}

int ShopCheckInHook::CheckedInShopId() {
  const ICheckedInShop* shop = Run().shop;
  return shop ? shop->CheckedInShopId() : 0;
}
