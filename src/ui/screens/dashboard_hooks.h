#pragma once
// What the dashboard needs from the services beside it (check-in, beacons, coupons, friends,
// the app version), handed over as plain functions and streams by whoever builds those
// services, before the dashboard opens. Anything left empty is done without: no beacon
// stream means no automatic check-in, no coupon fetch means no recommendation, and so on.
// The dashboard never owns these services; it only says when to call them.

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
};

struct DashboardHooks {
  // The number the server's version check expects; empty: the installed app's version.
  std::function<int()> serverVersionCode;

  // The beacon list while the dashboard is open; the subscriptions also end at sign-out
  // (loggedOut empty: the account service's sign-out).
  std::optional<rx::Observable<DashboardBeacon>> beaconAdded;
  std::optional<rx::Observable<DashboardBeacon>> beaconRemoved;
  std::optional<rx::Observable<rx::Unit>> beaconsCleared;
  std::optional<rx::Observable<rx::Unit>> loggedOut;

  // The check-in service.
  std::function<bool()> isCheckingInShop;
  std::function<bool(const std::string& beaconId)> isAlreadyCheckInShop;
  std::function<void(int shopId, const std::string& shopName, const std::string& beaconId)> checkInShop;
  std::function<bool(int beaconId)> isAlreadyCheckInTorvBoard;
  std::function<void(int beaconId, const std::string& machineName, const std::string& beaconIdText)> checkInTorvBoard;
  std::function<void(const std::string& beaconId)> checkOutFromTorvBoard;
  std::function<void()> checkOutFromShopIfCheckedIn;
  std::function<void()> checkOutAllTorvBoard;
  std::function<std::string()> shopName;  // of the checked-in shop, "" when none
  std::function<int()> shopId;            // 0 when none

  // Coupons of a shop, and the recommendation pop-up for one of them.
  std::function<void(int shopId, std::function<void(std::vector<RecommendableCoupon>)> done)> fetchCoupons;
  std::function<void(const RecommendableCoupon& coupon)> showRecommendCoupon;

  // A chat message arrived: the notice pop-up, and one more unread message on the friend.
  std::function<void(const records::ChatMessageReceiveResponse& message)> showReceiveMessage;
  std::function<void(Friend& sender)> addUnreadMessageCount;

  // Installed once per run; a fresh run starts from none.
  static void Install(DashboardHooks hooks);
  static const DashboardHooks& Installed();
};

}  // namespace torv::ui
