#pragma once
// Where the player is checked in: at most one shop and any number of home boards, each kept
// while its beacon keeps showing up and checked out 30 seconds after it was last seen. Check-ins
// come from beacon look-ups (the dashboard), from a QR code read at a shop machine, and all
// of them end at start-up and at sign-out. Main thread only; one instance per run.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/checkin/beacon_presence_sink.h"
#include "model/shop/shop_check_in_hook.h"
#include "net/session/session_account.h"
#include "services/checkin/shop.h"
#include "services/checkin/torv_board.h"
#include "runtime/object_ref.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/unit.h"
#include "services/account/sign_out_check_outs.h"

class NativeNetManager;

// Tells the coupons which shop the player is in (the ICheckedInShop the app hands down), and
// the session whether a shop check-in is under way (the IShopCheckIn it hands the session it
// tells); hears of beacons seen again (the IBeaconPresenceSink it hands the beacon model when
// it is made), and is the check-outs the account's sign-out performs (the ISignOutCheckOuts
// the app hands the account service). What it hands down it takes back when it goes.
class CheckInService final : public ICheckedInShop,
                             public ISignOutCheckOuts,
                             private torv::net::IShopCheckIn,
                             private IBeaconPresenceSink {
 public:
  static CheckInService& Instance();
  ~CheckInService() override;

  torv::rx::ReactiveCollection<std::shared_ptr<TorvBoard>> TorvBoardsCheckedIn;
  // The checked-in shop, or null; what the coupon and message code read as the current shop.
  torv::rx::ReactiveProperty<std::shared_ptr<Shop>> ShopCheckedIn;
  std::shared_ptr<Shop> CurrentShop() const { return ShopCheckedIn.Value(); }

  // Replaces any shop checked in before; no beacon id for a QR check-in.
  void CheckInShop(int id, const std::string& shopName, std::optional<std::string> beaconId);
  void CheckOutFromShopIfCheckedIn() override;
  // Appends a board; callers ask IsAlreadyCheckInTorvBoard first.
  void CheckInTorvBoard(int id, const std::string& name, const std::string& beaconId);
  void CheckOutFromTorvBoard(const std::string& beaconId);
  void CheckOutAllTorvBoard() override;
  // A report named an already-detected beacon again: its device's silence starts over.
  void StillAlive(const BeaconEntity& beacon) override;

  bool IsAlreadyCheckInShop(const std::string& beaconId) const;
  bool IsAlreadyCheckInTorvBoard(int id) const;
  bool IsCheckingInShop() const override { return CurrentShop() != nullptr; }
  bool IsCheckingInTorvBoard() const { return TorvBoardsCheckedIn.Count() > 0; }
  int CheckingShopId() const;
  int CheckedInShopId() const override { return CheckingShopId(); }
  std::optional<std::string> CheckingShopBeaconId() const;
  std::optional<std::string> CheckingShopName() const;

  // The shop check-in of a QR code read at a shop machine: asks the server for the shop and
  // checks in to it without a beacon, remembering the code ("QRCheckInCache") until the next
  // start or sign-out. A QR check-in still in force sends nothing. callback runs when done.
  void ShopCheckInByQRCode(const std::string& shopQrId, std::function<void()> callback);

  // Start-up: nothing from the last run stays checked in.
  void CheckOutAll();
  // Sign-out: every check-in ends and the QR check-in is forgotten. Either call this from
  // the account service's sign-out, or hand it the sign-out stream once.
  void OnSignedOut();
  void SetSignOutSource(const torv::rx::Observable<torv::rx::Unit>& onLogout);

  // Lets the session manager ask here before it sends a machine list request (nothing to
  // tell while there is no session or no service).
  static void TellSession();

 private:
  CheckInService();
  // Hands this service down to `nm`, taking it back from a session told before.
  void TellSession(NativeNetManager& nm);

  torv::rx::CompositeDisposable mSignOut;
  torv::runtime::Ref<NativeNetManager> mToldSession;  // the session manager that asks here
};
