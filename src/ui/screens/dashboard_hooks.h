#pragma once
// What the dashboard needs from the services beside it (check-in, beacons, coupons, friends,
// the app version). The dashboard owns the interface, IDashboardServices; whoever builds those
// services implements it and installs it before the dashboard opens. Without one everything
// is done without: no beacon stream means no automatic check-in, no coupon fetch means no
// recommendation, and so on. The dashboard never owns these services; it only says when to
// call them.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/friend_records.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/unit.h"

class Friend;
class Coupon;

namespace torv::ui {

// A beacon as the beacon component lists it: 1 a shop, 2 a home board, anything else unknown.
struct DashboardBeacon {
  int type = 0;
  std::string beaconId;  // two-digit minor followed by the five-digit major
};

// A coupon of the checked-in shop, as far as choosing the one to recommend needs it.
struct RecommendableCoupon {
  int id = 0;
  int usableRemainCount = 0;
  std::chrono::system_clock::time_point expireDate;
  // The coupon itself, for the pop-up that shows it.
  std::shared_ptr<Coupon> coupon = nullptr;
};

class IDashboardServices {
 public:
  template <class T>
  using Stream = std::optional<rx::Observable<T>>;

  virtual ~IDashboardServices() = default;

  // The number the server's version check expects; none: the installed app's version.
  virtual std::optional<int> ServerVersionCode() const = 0;

  // The beacon list while the dashboard is open (none: not followed); the subscriptions also
  // end at sign-out (LoggedOut none: the account service's sign-out).
  virtual Stream<DashboardBeacon> BeaconAdded() const = 0;
  virtual Stream<DashboardBeacon> BeaconRemoved() const = 0;
  virtual Stream<rx::Unit> BeaconsCleared() const = 0;
  virtual Stream<rx::Unit> LoggedOut() const = 0;

  // The check-in service.
  virtual bool IsCheckingInShop() const = 0;
  virtual bool IsAlreadyCheckInShop(const std::string& beaconId) const = 0;
  virtual void CheckInShop(int shopId, const std::string& shopName, const std::string& beaconId) = 0;
  virtual bool IsAlreadyCheckInTorvBoard(int beaconId) const = 0;
  virtual void CheckInTorvBoard(int beaconId, const std::string& machineName, const std::string& beaconIdText) = 0;
  virtual void CheckOutFromTorvBoard(const std::string& beaconId) = 0;
  virtual void CheckOutFromShopIfCheckedIn() = 0;
  virtual void CheckOutAllTorvBoard() = 0;
  virtual std::string ShopName() const = 0;  // of the checked-in shop, "" when none
  virtual int ShopId() const = 0;            // 0 when none

  // Coupons of a shop, and the recommendation pop-up for one of them.
  virtual void FetchCoupons(int shopId, std::function<void(std::vector<RecommendableCoupon>)> done) = 0;
  virtual void ShowRecommendCoupon(const RecommendableCoupon& coupon) = 0;

  // A chat message arrived: the notice pop-up, and one more unread message on the friend.
  virtual void ShowReceiveMessage(const records::ChatMessageReceiveResponse& message) = 0;
  virtual void AddUnreadMessageCount(Friend& sender) = 0;
};

struct DashboardHooks {
  // For the run; `services` must outlive the run's use of it or be taken back with Uninstall.
  static void Install(IDashboardServices* services);
  // Takes `services` back if it is the one installed.
  static void Uninstall(const IDashboardServices* services);
  // The installed services, or null.
  static IDashboardServices* Installed();
};

}  // namespace torv::ui
