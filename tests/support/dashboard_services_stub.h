/*
 * Forwards each virtual call of the dashboard's service interface to a public std::function or
 * stream that a test assigns, so dashboard code can run without real services behind it. The
 * member with the small first letter is the script, and the override with the same name in
 * capitals forwards to it. Scripts are looked up at the moment of the call, so a test may set or
 * swap them between two steps. The guards matter because calling an empty std::function throws
 * std::bad_function_call.
 */
#pragma once
// The dashboard's services as a test sets them: each call does what the test put in, or
// nothing (false, "", 0, no stream, the installed app's version).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/account/friend.h"
#include "ui/screens/dashboard_hooks.h"

namespace torv::test {

class DashboardServicesStub final : public ui::IDashboardServices {
 public:
  using DashboardBeacon = ui::DashboardBeacon;
  using RecommendableCoupon = ui::RecommendableCoupon;

  // Unset differs from returning 0: unset reports no version at all (nullopt), while a function
  // returning 0 reports version 0.
  std::function<int()> serverVersionCode;
  // The streams need no guard, as the getters hand back the member even if the test never touched
  // it.
  Stream<DashboardBeacon> beaconAdded;
  Stream<DashboardBeacon> beaconRemoved;
  Stream<rx::Unit> beaconsCleared;
  Stream<rx::Unit> loggedOut;
  std::function<bool()> isCheckingInShop;
  std::function<bool(const std::string& beaconId)> isAlreadyCheckInShop;
  std::function<void(int shopId, const std::string& shopName, const std::string& beaconId)> checkInShop;
  std::function<bool(int beaconId)> isAlreadyCheckInTorvBoard;
  // The board's id arrives twice, as a number and as text. A script that tracks boards needs both,
  // since the already-checked-in question uses the number and the check-out uses the text.
  std::function<void(int beaconId, const std::string& machineName, const std::string& beaconIdText)> checkInTorvBoard;
  std::function<void(const std::string& beaconId)> checkOutFromTorvBoard;
  std::function<void()> checkOutFromShopIfCheckedIn;
  std::function<void()> checkOutAllTorvBoard;
  std::function<std::string()> shopName;
  std::function<int()> shopId;
  // Left unset, `done` is never called and the caller keeps waiting; to play "no coupons", the
  // script has to call `done({})`.
  std::function<void(int shopId, std::function<void(std::vector<RecommendableCoupon>)> done)> fetchCoupons;
  std::function<void(const RecommendableCoupon& coupon)> showRecommendCoupon;
  std::function<void(const records::ChatMessageReceiveResponse& message)> showReceiveMessage;
  // The sender comes by non-const reference, so a script can change the caller's own object.
  std::function<void(Friend& sender)> addUnreadMessageCount;

  std::optional<int> ServerVersionCode() const override {
    // The explicit optional gives both branches a common type; a plain int and nullopt have none.
    return serverVersionCode ? std::optional<int>(serverVersionCode()) : std::nullopt;
  }
  Stream<DashboardBeacon> BeaconAdded() const override { return beaconAdded; }
  Stream<DashboardBeacon> BeaconRemoved() const override { return beaconRemoved; }
  Stream<rx::Unit> BeaconsCleared() const override { return beaconsCleared; }
  Stream<rx::Unit> LoggedOut() const override { return loggedOut; }
  bool IsCheckingInShop() const override { return isCheckingInShop && isCheckingInShop(); }
  bool IsAlreadyCheckInShop(const std::string& beaconId) const override {
    return isAlreadyCheckInShop && isAlreadyCheckInShop(beaconId);
  }
  // Parameters named shopId and shopName would hide the members of those names.
  void CheckInShop(int id, const std::string& name, const std::string& beaconId) override {
    if (checkInShop) checkInShop(id, name, beaconId);
  }
  bool IsAlreadyCheckInTorvBoard(int beaconId) const override {
    return isAlreadyCheckInTorvBoard && isAlreadyCheckInTorvBoard(beaconId);
  }
  void CheckInTorvBoard(int beaconId, const std::string& machineName, const std::string& beaconIdText) override {
    if (checkInTorvBoard) checkInTorvBoard(beaconId, machineName, beaconIdText);
  }
  void CheckOutFromTorvBoard(const std::string& beaconId) override {
    if (checkOutFromTorvBoard) checkOutFromTorvBoard(beaconId);
  }
  void CheckOutFromShopIfCheckedIn() override {
    if (checkOutFromShopIfCheckedIn) checkOutFromShopIfCheckedIn();
  }
  void CheckOutAllTorvBoard() override {
    if (checkOutAllTorvBoard) checkOutAllTorvBoard();
  }
  std::string ShopName() const override { return shopName ? shopName() : std::string(); }
  int ShopId() const override { return shopId ? shopId() : 0; }
  void FetchCoupons(int id, std::function<void(std::vector<RecommendableCoupon>)> done) override {
    if (fetchCoupons) fetchCoupons(id, std::move(done));
  }
  void ShowRecommendCoupon(const RecommendableCoupon& coupon) override {
    if (showRecommendCoupon) showRecommendCoupon(coupon);
  }
  void ShowReceiveMessage(const records::ChatMessageReceiveResponse& message) override {
    if (showReceiveMessage) showReceiveMessage(message);
  }
  void AddUnreadMessageCount(Friend& sender) override {
    if (addUnreadMessageCount) addUnreadMessageCount(sender);
  }
};

}  // namespace torv::test
