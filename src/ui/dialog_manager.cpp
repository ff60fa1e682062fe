/*
 * Keeps one busy indicator through a weak-style reference and launches shop toasts that are filled
 * in at the end of a frame.
 */
#include "ui/dialog_manager.h"

namespace torv::ui {

void DialogManager::ShowLoadingDialog(bool immediateAnimation) {
  Log::i("show loading");
  if (_showingLoading.IsUsable()) return;
  LoadingDialog* loading = Instantiate<LoadingDialog>("LoadingDialog");
  if (loading == nullptr) return;
  _showingLoading = loading->GetRef<LoadingDialog>();
  loading->PlayAnimation(immediateAnimation);
}

void DialogManager::HideLoadingDialog() {
  Log::i("hide loading");
  LoadingDialog* loading = _showingLoading.Get();
  // Forgotten before Hide, so a later show makes a new indicator even if this one still exists.
  // Shows are not counted: one hide ends it after two shows.
  _showingLoading = {};
  if (loading != nullptr) loading->Hide();
}

void DialogManager::ShowShopCheckInDialog(const std::string& shopName, std::function<void()> onHide) {
  // onHide can be captured by reference because that step runs before this call returns; shopName
  // is copied since the other runs later.
  InstantiateThenAtEndOfFrame<ShopCheckInDialog>(
      "ShopCheckInDialog", [&onHide](ShopCheckInDialog& toast) { toast.OnHide = std::move(onHide); },
      [shopName](ShopCheckInDialog& toast) { toast.Show(shopName); });
}

void DialogManager::ShowShopMessageReceivedDialog(const std::string& shopName) {
  InstantiateThenAtEndOfFrame<ShopNoticeDialog>("ShopNoticeDialog", {},
                                                [shopName](ShopNoticeDialog& toast) { toast.Show(shopName); });
}

void DialogManager::ShowShopCouponUpdateDialog(const std::string& shopName) {
  InstantiateThenAtEndOfFrame<ShopCouponUpdateDialog>(
      "ShopCouponUpdateDialog", {}, [shopName](ShopCouponUpdateDialog& toast) { toast.Show(shopName); });
}

}  // namespace torv::ui
