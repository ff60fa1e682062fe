/*
 * Backs the coupon list, its items and the recommendation dialog. Coupons arrive by fetch or by
 * server push, pictures load separately and are published when they come, and redemption goes
 * through CouponRepository. Callbacks that touch a view model are wrapped by its mLifetime, so a
 * late reply does not reach one that has been disposed of.
 */
#include "services/shop/coupon_view_models.h"

#include <utility>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "records/shop_records.h"

namespace {

void LoadPicture(const std::string& path, std::function<void(torv::platform::ImagePtr)> done) {
  // With no path, done never runs and the picture shown before stays.
  if (path.empty()) return;
  if (APICaller* api = APICaller::Instance()) api->LoadTexture(path, std::move(done));
}

}  // namespace

// ---- CouponItemViewModel ----

CouponItemViewModel::CouponItemViewModel() = default;

CouponItemViewModel::~CouponItemViewModel() = default;

void CouponItemViewModel::SetData(const CouponPtr& coupon) {
  _model = coupon;
  _id = coupon ? coupon->Id : 0;
  if (!coupon) return;
  Title.SetValue(coupon->Content);
  LoadPicture(coupon->CouponImagePath, mLifetime.Guard([this](torv::platform::ImagePtr image) { CouponImage.SetValue(image); }));
  // Set on the shared coupon itself, and by assignment, so the last view model given a coupon is
  // the one that hears of its use. Only the last use changes the action; with uses left it stays
  // as it was.
  coupon->onUse = mLifetime.Guard([this](int remaining) {
    if (remaining <= 0) actionType.SetValue(ActionType::Unusable);
  });
}

std::string CouponItemViewModel::ServiceText() const {
  return _model ? CouponTypeExtension::Label(_model->Type) : std::string();
}

// Remaining() == 0 overrides actionType: a coupon set to Use with none left answers false here and
// in IsUseAction, and true in IsUnusableAction.
bool CouponItemViewModel::IsConfirmAction() const {
  return actionType.Value() == ActionType::Confirm && Remaining() != 0;
}
bool CouponItemViewModel::IsUseAction() const { return actionType.Value() == ActionType::Use && Remaining() != 0; }
bool CouponItemViewModel::IsUnusableAction() const {
  return actionType.Value() == ActionType::Unusable || Remaining() == 0;
}

void CouponItemViewModel::UseCoupon(std::function<void()> onSuccess, std::function<void()> onFail) {
  CouponRepository::Use(_model, std::move(onSuccess), std::move(onFail));
}

void CouponItemViewModel::Dispose() {
  mLifetime.Restart();  // pictures and uses still under way no longer land here
}

// ---- CouponListViewModel ----

CouponListViewModel::CouponListViewModel(int shopId) : mShopId(shopId) {
  if (APICaller* api = APICaller::Instance()) {
    couponPushSubscribe = api->Pushes().OnCouponReceive.Subscribe(mLifetime.Guard(
        [this](const torv::records::CouponPushResponse& push) { OnPushed(push.data.coupon); }));
  }
}

CouponListViewModel::~CouponListViewModel() { couponPushSubscribe.Dispose(); }

void CouponListViewModel::FetchCoupons(int shopId) {
  CouponRepository::GetCoupons(shopId, mLifetime.Guard([this](std::vector<CouponPtr> coupons) { SetCoupons(coupons); }));
}

// Replaces the whole list, so a pushed coupon that is missing from the reply disappears.
void CouponListViewModel::SetCoupons(const std::vector<CouponPtr>& coupons) {
  Coupons.Clear();
  for (const auto& coupon : coupons) Coupons.Add(coupon);
}

void CouponListViewModel::CheckExpiration() {
  // Runs from the end because RemoveAt shifts the later items down; going forward would skip the
  // one after each removal.
  for (int i = Coupons.Count() - 1; i >= 0; --i) {
    if (Coupons[i]->IsExpiration()) Coupons.RemoveAt(i);
  }
}

void CouponListViewModel::OnPushed(const torv::records::CouponResponseItem& item) {
  for (const auto& coupon : Coupons) {
    // A push may repeat a coupon already listed, so the id decides and the existing object stays.
    if (coupon->Id == item.sysId) return;
  }
  // Not checked against this list's shop or the expiry: the sweep takes an expired one out.
  Coupons.Add(Coupon::FromResponse(item));
}

void CouponListViewModel::Dispose() {
  // The subscription is made only in the constructor, so a disposed list receives no further
  // pushes.
  couponPushSubscribe.Dispose();
  mLifetime.Restart();
}

// ---- RecommendCouponDialogModel ----

void RecommendCouponDialogModel::SetCoupon(const CouponPtr& coupon) {
  // Set before the null check, so passing null clears the dialog's label and content.
  _coupon = coupon;
  if (!coupon) return;
  LoadPicture(coupon->CouponImagePath,
              mLifetime.Guard([this](torv::platform::ImagePtr image) { onLoadCouponImage.OnNext(image); }));
}

std::string RecommendCouponDialogModel::DiscountLabel() const {
  return _coupon ? CouponTypeExtension::Label(_coupon->Type) : std::string();
}

std::string RecommendCouponDialogModel::CouponContent() const { return _coupon ? _coupon->Content : std::string(); }

void RecommendCouponDialogModel::UseCoupon() {
  // With no coupon set, Use fails at once and onUseCouponFailed runs inside this call. Both
  // handlers are looked up when the result comes, so one assigned after the call still counts.
  CouponRepository::Use(
      _coupon, mLifetime.Guard([this] {
        if (onUseCoupon) onUseCoupon();
      }),
      mLifetime.Guard([this] {
        if (onUseCouponFailed) onUseCouponFailed();
      }));
}
