#pragma once
// The home screen after sign-in. Besides the statistics panel (DashboardView, on the same
// object) it turns the beacons the phone sees into shop and home-board check-ins and
// check-outs, shows their messages, recommends a coupon after a shop check-in (each coupon
// once a day per player, however often the player walks in), asks once per
// visit whether this build must be upgraded, and marks incoming chat messages.
//
// Drawn by the shell from its ViewState (component "DashBoardScene", layer Overlay, above the
// panel). Fields:
//   messagePushVisible  bool  a chat message came in during this visit
//   messagePushText     text  the indicator's accessible name (localized)
//   entryOpen           bool  the machine-entry panel is open
//   entryShown          bool  the entry toggle is drawn (once the panel exists; not over play data)
//   entryText           text  label of the entry toggle (localized)
//   shopName            text  the shop checked in to, "" when none
//   recommendationDecided  bool  the coupons of the last check-in were looked at and the
//                               recommendation shown or left out (false while that runs)
// Actions: "toggleEntry".

#include <chrono>
#include <memory>
#include <string>

#include "runtime/component.h"
#include "runtime/sequence.h"
#include "ui/screens/dashboard_hooks.h"
#include "ui/screens/dashboard_scene_view_model.h"
#include "ui/view_state.h"

namespace torv::ui {

class DashBoardScene : public runtime::Component {
 public:
  // After a QR shop check-in the entry panel opens by itself this long after the start.
  static constexpr double kAutoOpenEntrySeconds = 0.1;
  static constexpr bool kEntryPanelExists = true;

  DashBoardScene();

  void AutoOpenEntry();
  // After a QR shop check-in (the flag it leaves) the entry panel opens by itself: at the
  // dashboard's start, or when the QR reader over it closes.
  void OpenEntryIfBackFromQr();
  // The footer's entry and dashboard tabs, and the panel's close button.
  void SetEntryOpen(bool open) { _entryButton.Set(open); }
  // The toggle belongs to the home tab: another tab's screen (play data) has that space.
  void SetEntryToggleShown(bool shown) { mEntryShown.Set(kEntryPanelExists && shown); }
  // InvalidArgumentException "beacon type undefined." for a beacon of no known type.
  void CheckInToShopOrTorvBoard(const DashboardBeacon& beacon);
  void CheckOutFromShopOrTorvBoard(const DashboardBeacon& beacon);
  void CheckInToShop(const std::string& beaconId);
  void CheckInToTorvBoard(const std::string& beaconIdString);
  void CheckOutFromShop();
  void CheckOutFromAll();
  void ShowCheckOutDialog(const std::string& shopName);
  void FetchRecommendCouponAndShow();

  bool EntryOpen() const { return _entryButton.Get(); }
  bool MessagePushVisible() const { return _MessagePush.Get(); }
  DashboardSceneViewModel* ViewModel() { return _viewModel.get(); }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  // The shop changes only from replies, taps and timers, each of which is followed by a frame.
  bool WantsFrames() const override { return false; }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  runtime::Sequence AutoOpenEntryLater();

  std::unique_ptr<DashboardSceneViewModel> _viewModel;
  rx::CompositeDisposable mBeaconSubscriptions;
  rx::Disposable mShopFailure;

  ViewState mView{"DashBoardScene", ViewLayer::Overlay};
  Field<bool> _MessagePush;
  Field<bool> _entryButton;
  Field<bool> mEntryShown;
  Field<std::string> mShopName;
  Field<bool> mRecommendationDecided;
  LocalizedField mMessagePushText;
  LocalizedField mEntryText;
};

// Whether the recommendation of this coupon to this player is the first of the local day; the
// first call records it in the preferences under kRecommendedCouponsKey ("player/coupon/date"
// entries, only today's kept), so later visits that day show nothing.
inline constexpr const char* kRecommendedCouponsKey = "RecommendedCouponsShown";
bool TakeFirstRecommendationOfTheDay(int playerId, int couponId, std::chrono::system_clock::time_point now);

// The coupon to recommend: among those with uses left, the one that expires last (the first
// of equals); none when no coupon has uses left.
std::optional<std::size_t> PickRecommendedCoupon(const std::vector<RecommendableCoupon>& coupons);

}  // namespace torv::ui
