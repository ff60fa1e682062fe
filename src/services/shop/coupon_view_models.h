#pragma once
// What the coupon screens show: one coupon with its picture and the action its buttons
// offer, the coupon list of one shop (which takes in pushed coupons while it exists), and
// the recommendation pop-up after a check-in.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/shop/coupon_repository.h"
#include "model/shop/shop_check_in_hook.h"
#include "platform/image.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"


class CouponItemViewModel {
 public:
  // Confirm: listed, can be opened. Use: opened, can be redeemed. Unusable: no uses left.
  enum class ActionType { Confirm = 0, Use = 1, Unusable = 2 };

  CouponItemViewModel();
  ~CouponItemViewModel();
  CouponItemViewModel(const CouponItemViewModel&) = delete;
  CouponItemViewModel& operator=(const CouponItemViewModel&) = delete;

  // Shows the coupon and starts loading its picture; a use that leaves nothing makes the
  // item Unusable.
  void SetData(const CouponPtr& coupon);

  int Id() const { return _id; }
  const CouponPtr& Model() const { return _model; }
  const std::string& GetTitle() const { return Title.Value(); }
  const torv::platform::ImagePtr& GetCouponImage() const { return CouponImage.Value(); }
  ActionType GetActionType() const { return actionType.Value(); }
  std::string ServiceText() const;

  bool IsConfirmAction() const;
  bool IsUseAction() const;
  bool IsUnusableAction() const;

  void UseCoupon(std::function<void()> onSuccess, std::function<void()> onFail);
  // Coupons are redeemed at a shop: without a check-in the screen says so
  // ("coupon_use_error_need_checkin") and asks the server nothing.
  static bool CanRedeemHere() { return ShopCheckInHook::IsCheckedIn(); }
  // Ends the three values.
  void Dispose();

  torv::rx::ReactiveProperty<std::string> Title{std::string()};
  torv::rx::ReactiveProperty<torv::platform::ImagePtr> CouponImage{torv::platform::ImagePtr()};
  torv::rx::ReactiveProperty<ActionType> actionType{ActionType::Confirm};

 private:
  int Remaining() const { return _model ? _model->UsableRemainCount : 0; }

  CouponPtr _model;
  int _id = 0;
  torv::rx::Lifetime mLifetime;
};

class CouponListViewModel {
 public:
  // Subscribes to pushed coupons at once, until Dispose or destruction.
  explicit CouponListViewModel(int shopId);
  ~CouponListViewModel();
  CouponListViewModel(const CouponListViewModel&) = delete;
  CouponListViewModel& operator=(const CouponListViewModel&) = delete;

  void Load() { FetchCoupons(mShopId); }
  void FetchCoupons(int shopId);
  // One reset, then one addition per coupon in list order.
  void SetCoupons(const std::vector<CouponPtr>& coupons);
  void ClearCoupons() { Coupons.Clear(); }
  // Removes, one by one, the coupons whose expiry moment has come; the screen runs it at
  // every fixed-rate update while it shows the list.
  void CheckExpiration();
  void Dispose();

  int ShopId() const { return mShopId; }

  torv::rx::ReactiveCollection<CouponPtr> Coupons;

 private:
  void OnPushed(const torv::records::CouponResponseItem& item);

  int mShopId = 0;
  torv::rx::Disposable couponPushSubscribe;
  torv::rx::Lifetime mLifetime;
};

class RecommendCouponDialogModel {
 public:
  RecommendCouponDialogModel() = default;
  RecommendCouponDialogModel(const RecommendCouponDialogModel&) = delete;
  RecommendCouponDialogModel& operator=(const RecommendCouponDialogModel&) = delete;

  // Keeps the coupon and loads its picture onto onLoadCouponImage.
  void SetCoupon(const CouponPtr& coupon);
  const CouponPtr& Coupon() const { return _coupon; }
  std::string DiscountLabel() const;
  std::string CouponContent() const;
  // Redeems the coupon: onUseCoupon after a success, onUseCouponFailed otherwise.
  void UseCoupon();

  std::function<void()> onUseCoupon;
  std::function<void()> onUseCouponFailed;
  torv::rx::Subject<torv::platform::ImagePtr> onLoadCouponImage;

 private:
  CouponPtr _coupon;
  torv::rx::Lifetime mLifetime;
};
