#include "scenes/app_services.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "device/push_messaging.h"
#include "runtime/run_state.h"
#include "services/account/account_service.h"
#include "services/account/account_service_hooks.h"
#include "services/checkin/check_in_service.h"
#include "model/account/friend.h"
#include "model/checkin/beacon_core.h"
#include "model/shop/coupon.h"
#include "model/shop/coupon_type.h"
#include "services/shop/coupon_repository.h"
#include "model/shop/shop_check_in_hook.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/screens/shop/recommend_coupon_dialog.h"
#include "ui/screens/social/notification_message_received_view.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/dashboard_hooks.h"
#include "ui/ui_language.h"

namespace torv::ui {

namespace {

DashboardBeacon ToDashboardBeacon(const BeaconEntity& beacon) {
  return {.type = static_cast<int>(beacon.BeaconType().Value()), .beaconId = beacon.BeaconID()};
}

// The beacon component's list, looked up when the dashboard subscribes (the component is
// made with the first scene, after the wiring).
template <class T, class Pick>
rx::Observable<T> FromBeaconCore(Pick pick) {
  return rx::Observable<T>([pick](rx::Observer<T> observer) {
    BeaconCore* core = BeaconCore::Instance();
    if (!core) return rx::Disposable::Empty();
    return pick(*core).Subscribe(std::move(observer));
  });
}

// The dashboard's services: the beacon component's list, the check-in service, the coupons.
// One per run, handed the run's services when the app's services are wired.
class AppDashboardServices final : public IDashboardServices {
 public:
  AppDashboardServices(CheckInService& checkIns, AccountService& account) : mCheckIns(checkIns), mAccount(account) {}

  // The installed app's version.
  std::optional<int> ServerVersionCode() const override { return std::nullopt; }

  // The beacons already in range count as just added: a player who opens the app (or comes
  // back to the dashboard) inside the shop is checked in, not only one who walks in later.
  // Checking in again to the shop or board already checked in to does nothing.
  Stream<DashboardBeacon> BeaconAdded() const override {
    return rx::Observable<DashboardBeacon>([](rx::Observer<DashboardBeacon> observer) {
      BeaconCore* core = BeaconCore::Instance();
      if (!core) return rx::Disposable::Empty();
      const std::vector<BeaconEntity> present = core->DetectBeacons.Items();
      auto subscription = core->DetectBeacons.ObserveAdd()
                              .Select([](const rx::CollectionAddEvent<BeaconEntity>& e) { return ToDashboardBeacon(e.value); })
                              .Subscribe(observer);
      for (const auto& beacon : present) observer.OnNext(ToDashboardBeacon(beacon));
      return subscription;
    });
  }
  Stream<DashboardBeacon> BeaconRemoved() const override {
    return FromBeaconCore<DashboardBeacon>([](BeaconCore& core) {
      return core.DetectBeacons.ObserveRemove().Select(
          [](const rx::CollectionRemoveEvent<BeaconEntity>& e) { return ToDashboardBeacon(e.value); });
    });
  }
  Stream<rx::Unit> BeaconsCleared() const override {
    return FromBeaconCore<rx::Unit>([](BeaconCore& core) { return core.DetectBeacons.ObserveReset(); });
  }
  Stream<rx::Unit> LoggedOut() const override { return mAccount.onLogout.AsObservable(); }

  bool IsCheckingInShop() const override { return mCheckIns.IsCheckingInShop(); }
  bool IsAlreadyCheckInShop(const std::string& id) const override {
    return mCheckIns.IsAlreadyCheckInShop(id);
  }
  void CheckInShop(int shopId, const std::string& name, const std::string& beaconId) override {
    mCheckIns.CheckInShop(shopId, name, beaconId);
  }
  bool IsAlreadyCheckInTorvBoard(int id) const override { return mCheckIns.IsAlreadyCheckInTorvBoard(id); }
  void CheckInTorvBoard(int id, const std::string& name, const std::string& beaconId) override {
    mCheckIns.CheckInTorvBoard(id, name, beaconId);
  }
  void CheckOutFromTorvBoard(const std::string& beaconId) override {
    mCheckIns.CheckOutFromTorvBoard(beaconId);
  }
  void CheckOutFromShopIfCheckedIn() override { mCheckIns.CheckOutFromShopIfCheckedIn(); }
  void CheckOutAllTorvBoard() override { mCheckIns.CheckOutAllTorvBoard(); }
  std::string ShopName() const override { return mCheckIns.CheckingShopName().value_or(""); }
  int ShopId() const override { return mCheckIns.CheckingShopId(); }

  void FetchCoupons(int shopId, std::function<void(std::vector<RecommendableCoupon>)> done) override {
    CouponRepository::GetCoupons(shopId, [done = std::move(done)](std::vector<CouponPtr> coupons) {
      std::vector<RecommendableCoupon> offered;
      for (const auto& c : coupons) {
        if (c) offered.push_back({.id = c->Id, .usableRemainCount = c->UsableRemainCount, .expireDate = c->ExpireDate, .coupon = c});
      }
      done(std::move(offered));
    });
  }
  void ShowRecommendCoupon(const RecommendableCoupon& pick) override {
    if (!pick.coupon) return;
    if (auto* dialogs = DialogManager::Instance()) dialogs->ShowRecommendCouponDialog(pick.coupon);
  }

  void ShowReceiveMessage(const records::ChatMessageReceiveResponse& message) override {
    if (auto* dialogs = DialogManager::Instance()) dialogs->ShowReceiveMessage(message);
  }
  void AddUnreadMessageCount(Friend& sender) override { ++sender.UnReadMessagesCount; }

 private:
  CheckInService& mCheckIns;
  AccountService& mAccount;
};

// The push token goes to the run's request queue, looked up when the token comes.
class RequestQueueTokenSink final : public IPushTokenSink {
 public:
  void RegisterPushToken(const std::string& token) override {
    if (APICaller* api = APICaller::Instance()) api->RegisterNotification(token);
  }
};

// Made after the services it is handed, so the run ends it before them.
struct DashboardWiring {
  std::optional<AppDashboardServices> services;
};

void WireDashboard(CheckInService& checkIns, AccountService& account) {
  auto& wiring = runtime::PerRun<DashboardWiring>();
  if (!wiring.services) wiring.services.emplace(checkIns, account);
  DashboardHooks::Install(&*wiring.services);
}

}  // namespace

void WireAppServices(APICaller& api) {
  // The run's two services, looked up once here and handed to what needs them.
  AccountService& account = AccountService::Instance();
  CheckInService& checkIns = CheckInService::Instance();
  // A second load of the first scene brings a duplicate queue that is about to go; the
  // first one has its hooks already.
  if (!api.IsDuplicate()) {
    InstallAccountServiceHooks(api);
    // A reconnect whose stored sign-in the server refused has signed the account out: the
    // sign-in screen opens beneath the request queue's dialog with the server's message.
    account.onSignInAgainRefused
        .Subscribe([](const std::string&) {
          if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToLogin();
        })
        .AddTo(api);
  }

  // Sign-out ends every check-in, in the account service's order (shop, then boards, before
  // the caches go); the check-in service forgets its QR check-in with it.
  account.SetCheckIns(&checkIns);
  checkIns.SetSignOutSource(account.onLogout.AsObservable());

  // Coupons can be redeemed only in the shop the player is checked in to.
  ShopCheckInHook::Install(&checkIns);

  WireDashboard(checkIns, account);
  // The queue may not exist yet when a token arrives early; the token comes again at the next
  // sign-in, which is when the server needs it.
  static RequestQueueTokenSink tokenSink;
  PushMessaging::SetTokenSink(&tokenSink);
}

}  // namespace torv::ui
