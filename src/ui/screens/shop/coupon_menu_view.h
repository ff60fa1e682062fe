#pragma once
// The coupon menu behind the footer's coupon tab, in three levels shown and hidden in place:
// the shops that have offers for the player, the coupons of the chosen shop, and one coupon
// opened for redemption. Each shop choice fetches that shop's coupons anew; the list takes in
// pushed coupons and drops a coupon at the fixed update after its expiry moment. Redeeming
// needs a shop check-in and the player's confirmation; the server decides, and a coupon with
// no uses left stays listed as unusable.
//
// Drawn by the shell from its ViewState (component "CouponMenu", layer Overlay, between the
// header and the footer). Fields:
//   level          text   "" closed, "shops", "coupons" or "confirm"
//   shopName       text   the shop whose coupons are listed
//   emptyVisible   bool   the chosen shop has no coupon to list
//   emptyText, useText, openText, unusableText   text  (localized)
//   openedTitle, openedLabel  text, openedImage image, openedUseShown, openedUnusableShown
//                  bool   the opened coupon
// Lists:
//   shops    shopId number, name text, icon image, iconLoaded bool
//   coupons  couponId number, title text, label text, image image, confirmShown, useShown,
//            unusableShown bool
// Actions: "openShop"(int shopId), "openCoupon"(int couponId), "use", "back".

#include <memory>
#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/rx/disposable.h"
#include "services/shop/coupon_view_models.h"
#include "services/shop/shop_message_view_models.h"
#include "ui/view_state.h"

namespace torv::ui {

class FooterView;

class CouponMenuView : public runtime::Component {
 public:
  enum class Level { Closed, Shops, Coupons, Confirm };
  static constexpr const char* kTitle = "COUPON";

  // The footer whose coupon tab opens the menu (may be null: then only Show opens it).
  explicit CouponMenuView(FooterView* footer);

  // The shop list, fetched anew.
  void ShowShopList();
  void Close();
  // The coupons of one listed shop.
  void OpenShop(int shopId);
  // One listed coupon alone, ready to be used; back returns to the list.
  void OpenCoupon(int couponId);
  void BackToList();
  // The redemption of the opened coupon, with its dialogs.
  void UseOpenedCoupon();
  void Back();

  Level CurrentLevel() const { return mLevel; }
  CouponListViewModel* Coupons() const { return mCoupons.get(); }
  const CouponItemViewModel* Opened() const;
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  // A coupon's expiry comes with the clock, not with an event: the list on screen needs its
  // fixed updates; closed, the menu asks for no frames.
  bool WantsFrames() const override { return mLevel == Level::Coupons || mLevel == Level::Confirm; }
  void OnDestroy() override;

 private:
  struct Item {
    std::unique_ptr<CouponItemViewModel> viewModel;
    rx::CompositeDisposable subscriptions;
  };

  void SetLevel(Level level);
  void SetCouponList(std::unique_ptr<CouponListViewModel> list);
  void AddItem(const CouponPtr& coupon);
  void RemoveItem(int couponId);
  void ClearItems();
  void RefreshItem(const CouponItemViewModel& item);
  void RefreshOpened();
  int RowOf(int couponId) const;
  void ShowHeader();

  FooterView* mFooter;
  Level mLevel = Level::Closed;
  std::unique_ptr<ShopListViewModel> mShops;
  rx::CompositeDisposable mShopSubscriptions;
  std::vector<std::shared_ptr<ShopListItemViewModel>> mShopItems;
  std::unique_ptr<CouponListViewModel> mCoupons;
  rx::CompositeDisposable mCouponSubscriptions;
  std::vector<std::unique_ptr<Item>> mItems;
  int mOpenedId = 0;
  rx::Disposable mTab;

  ViewState mView{"CouponMenu", ViewLayer::Overlay};
  Field<std::string> mLevelField;
  Field<std::string> mShopName;
  Field<bool> mEmptyVisible;
  Field<std::string> mOpenedTitle;
  Field<std::string> mOpenedLabel;
  Field<ImageHandle> mOpenedImage;
  Field<bool> mOpenedUseShown;
  Field<bool> mOpenedUnusableShown;
  ItemList* mShopRows = nullptr;
  ItemList* mCouponRows = nullptr;
};

}  // namespace torv::ui
