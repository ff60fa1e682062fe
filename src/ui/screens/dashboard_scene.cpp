/*
 * Turns beacon events into check-in requests and check-outs, and a finished shop check-in into at
 * most one coupon pop-up. Start subscribes to the streams of the installed services; a shop beacon
 * then leads to a server request, the check-in itself, a dialog, and from that dialog the coupon
 * fetch. Replies can come after the scene has gone, so those that need it hold a Ref and test it.
 * The services are looked up again inside the callbacks, since they may have been taken back
 * meanwhile. The view model made in Awake is what the later steps ask for the shop's name and
 * number.
 */
#include "ui/screens/dashboard_scene.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "records/friend_records.h"
#include "records/shop_records.h"
#include "base/exceptions.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "services/account/account_service.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "platform/platform.h"
#include "runtime/run_state.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/screens/dashboard_view.h"
#include "ui/screens/header.h"
#include "ui/ui_language.h"
#include "ui/word_order.h"

namespace torv::ui {

namespace {

// Preference key of the flag that OpenEntryIfBackFromQr consumes: it is read and then deleted, so
// one QR check-in opens the panel once.
constexpr const char* kBackQrKey = "BackQR";
// These two must match the type numbers documented at DashboardBeacon; every other number ends in
// the default branches below.
constexpr int kShopBeacon = 1;
constexpr int kTorvBoardBeacon = 2;

// Starts as null, so a run in which nobody installs services works without them.
struct InstalledDashboardServices {
  IDashboardServices* services = nullptr;
};
// Returns a reference to the run's slot, so that Install and Uninstall can assign through it.
IDashboardServices*& Installation() { return runtime::PerRun<InstalledDashboardServices>().services; }

IDashboardServices* Services() { return DashboardHooks::Installed(); }

std::shared_ptr<User> SignedInUser() {
  return CommonDataManager::SignedInUser();
}

}  // namespace

void DashboardHooks::Install(IDashboardServices* services) { Installation() = services; }

// The comparison protects a newer installation: if A was replaced by B, a late Uninstall(A) leaves
// B in place.
void DashboardHooks::Uninstall(const IDashboardServices* services) {
  if (Installation() == services) Installation() = nullptr;
}

IDashboardServices* DashboardHooks::Installed() { return Installation(); }

// One pass that keeps the index of the best coupon so far. With remaining uses 0, 2, 1, 3 and
// expiry in 9, 5, 7, 7 days, index 0 is skipped, 1 is taken, 2 replaces it, and 3 does not because
// the comparison is strict; the result is 2. The index is valid only for the vector passed in.
std::optional<std::size_t> PickRecommendedCoupon(const std::vector<RecommendableCoupon>& coupons) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < coupons.size(); ++i) {
    if (coupons[i].usableRemainCount <= 0) continue;
    if (!best || coupons[i].expireDate > coupons[*best].expireDate) best = i;
  }
  return best;
}

namespace {
// The day in the phone's time zone, so "today" changes at local midnight. The text has ten
// characters for a four-digit year and fits the buffer; its fixed form is what lets the caller
// compare it as a suffix.
std::string LocalDate(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&t, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return day;
}
}  // namespace

// Tests and records in one step: a second call with the same player, coupon and day returns false,
// so call it only when the coupon is about to be shown.
bool TakeFirstRecommendationOfTheDay(int playerId, int couponId, std::chrono::system_clock::time_point now) {
  auto& preferences = platform::Platform::Preferences();
  const std::string today = LocalDate(now);
  // Player 7 and coupon 42 give "7/42/" followed by the day. The day has to stay last, because the
  // loop below recognizes today's entries by their ending.
  const std::string entry = std::to_string(playerId) + "/" + std::to_string(couponId) + "/" + today;
  // Only today's entries matter; earlier days are dropped, so the list stays small.
  std::vector<std::string> kept;
  bool shown = false;
  for (auto& item : preferences.GetStringArray(kRecommendedCouponsKey)) {
    // The size test comes first: a shorter item would make the subtraction wrap around.
    if (item.size() < today.size() || item.compare(item.size() - today.size(), today.size(), today) != 0) continue;
    if (item == entry) shown = true;
    kept.push_back(std::move(item));
  }
  // Added only when missing, so repeated calls do not pile up duplicates. The list is written back
  // either way, which also drops the older days.
  if (!shown) kept.push_back(entry);
  preferences.SetStringArray(kRecommendedCouponsKey, kept);
  preferences.Save();
  return !shown;
}

// The fields are declared here, before any lifecycle method runs, because Start, Update and the
// setters called from outside write through these handles.
DashBoardScene::DashBoardScene() {
  _MessagePush = mView.DeclareBool("messagePushVisible", false);
  mMessagePushText = mView.DeclareLocalized("messagePushText", "NotificationMessage");
  _entryButton = mView.DeclareBool("entryOpen", false);
  mEntryShown = mView.DeclareBool("entryShown", kEntryPanelExists);
  mEntryText = mView.DeclareLocalized("entryText", "ShopPlay");
  mShopName = mView.DeclareText("shopName");
  mRecommendationDecided = mView.DeclareBool("recommendationDecided", false);
  mView.DeclareAction("toggleEntry", [this] { _entryButton.Set(!_entryButton.Get()); });
}

void DashBoardScene::Awake() {
  _viewModel = std::make_unique<DashboardSceneViewModel>();
  _viewModel->CheckVersion();
}

void DashBoardScene::OnEnable() { mView.Publish(); }
void DashBoardScene::OnDisable() { mView.Withdraw(); }

void DashBoardScene::Start() {
  // The header is the open tab's: the dashboard panel sets it as it shows, and a tab opened
  // before this first frame (play data) must keep its own.

  IDashboardServices* services = Services();
  // A beacon of a kind the app does not know is a fault of the beacon source; it is logged
  // and the list goes on being followed.
  auto guarded = [this](void (DashBoardScene::*handle)(const DashboardBeacon&)) {
    // Wraps a member handler for use as a subscriber. Only InvalidArgumentException is caught; any
    // other exception passes through to the stream.
    return [this, handle](const DashboardBeacon& beacon) {
      try {
        (this->*handle)(beacon);
      } catch (const InvalidArgumentException& e) {
        Log::e(e.what());
      }
    };
  };
  // Each stream is optional by itself, so a service may offer additions without removals. All
  // three subscriptions go into mBeaconSubscriptions, so that they can be ended together at
  // sign-out or on destruction.
  if (services) {
    if (const auto added = services->BeaconAdded()) {
      added->Subscribe(guarded(&DashBoardScene::CheckInToShopOrTorvBoard)).AddTo(mBeaconSubscriptions);
    }
    if (const auto cleared = services->BeaconsCleared()) {
      cleared->Subscribe([this](const rx::Unit&) { CheckOutFromAll(); }).AddTo(mBeaconSubscriptions);
    }
    if (const auto removed = services->BeaconRemoved()) {
      removed->Subscribe(guarded(&DashBoardScene::CheckOutFromShopOrTorvBoard)).AddTo(mBeaconSubscriptions);
    }
  }
  const IDashboardServices::Stream<rx::Unit> signedOut = services ? services->LoggedOut() : std::nullopt;
  const rx::Observable<rx::Unit> loggedOut = signedOut ? *signedOut : AccountService::Instance().onLogout.AsObservable();
  // Tied to the component and not to mBeaconSubscriptions, the very group it disposes of.
  loggedOut.Subscribe([this](const rx::Unit&) { mBeaconSubscriptions.Dispose(); }).AddTo(*this);

  _MessagePush.Set(false);

  if (auto* api = APICaller::Instance()) {
    // A failed shop request also ends a check-in that is still open. The handler captures nothing
    // of the scene; its registration is kept in mShopFailure and released in OnDestroy.
    mShopFailure = api->OnFailBeaconShopRequest.Add([] {
      if (IDashboardServices* services = Services()) services->CheckOutFromShopIfCheckedIn();
    });
    api->Pushes().OnChatMessageReceive
        .Subscribe([this](const records::ChatMessageReceiveResponse& message) {
          if (IDashboardServices* services = Services()) services->ShowReceiveMessage(message);
          // The indicator is raised even when no services are installed; only the pop-up and the
          // unread count depend on them.
          _MessagePush.Set(true);
          if (_viewModel) _viewModel->ChatMessageReceived(message.data.sendId);
        })
        .AddTo(*this);
  }

  OpenEntryIfBackFromQr();
}

void DashBoardScene::OpenEntryIfBackFromQr() {
  auto& preferences = platform::Platform::Preferences();
  // Written as a boolean by the QR check-in; GetBool also takes the 1 of an older file.
  if (preferences.GetBool(kBackQrKey, false)) {
    // The panel opens after the short wait, not within this call. The flag is deleted right away,
    // so a second call during the wait starts nothing more.
    StartSequence(AutoOpenEntryLater());
    preferences.DeleteKey(kBackQrKey);
  }
}

void DashBoardScene::Update() {
  // The check-in service changes the shop from beacons and QR codes alike; the label follows.
  if (_viewModel) mShopName.Set(_viewModel->ShopName());
}

// The beacon handlers hold a plain pointer to this scene, so they must be cut off before it goes.
void DashBoardScene::OnDestroy() {
  mBeaconSubscriptions.Dispose();
  mShopFailure.Dispose();
}

runtime::Sequence DashBoardScene::AutoOpenEntryLater() {
  co_await runtime::WaitSeconds(kAutoOpenEntrySeconds);
  AutoOpenEntry();
}

void DashBoardScene::AutoOpenEntry() { _entryButton.Set(true); }

// Seeing the shop's own beacon again while checked in does nothing, whereas another shop's beacon
// sends a new request. When not checked in, which includes having no services, an empty id is
// ignored.
void DashBoardScene::CheckInToShopOrTorvBoard(const DashboardBeacon& beacon) {
  IDashboardServices* services = Services();
  switch (beacon.type) {
    case kTorvBoardBeacon:
      CheckInToTorvBoard(beacon.beaconId);
      return;
    case kShopBeacon: {
      const bool checkingIn = services && services->IsCheckingInShop();
      if (checkingIn) {
        const bool same = services->IsAlreadyCheckInShop(beacon.beaconId);
        if (!same) CheckInToShop(beacon.beaconId);
      } else if (!beacon.beaconId.empty()) {
        CheckInToShop(beacon.beaconId);
      }
      return;
    }
    default:
      throw InvalidArgumentException("beacon type undefined.");
  }
}

void DashBoardScene::CheckOutFromShopOrTorvBoard(const DashboardBeacon& beacon) {
  switch (beacon.type) {
    case kTorvBoardBeacon:
      if (IDashboardServices* services = Services()) services->CheckOutFromTorvBoard(beacon.beaconId);
      return;
    case kShopBeacon:
      CheckOutFromShop();
      return;
    // Unlike the check-in, an unknown type is passed over silently here: nothing was checked in
    // for it.
    default:
      return;
  }
}

// Needs a signed-in user with a current player; without one, or without the API, no request is
// sent.
void DashBoardScene::CheckInToShop(const std::string& beaconId) {
  auto* api = APICaller::Instance();
  auto user = SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  if (api == nullptr || !player) return;
  const runtime::Ref<DashBoardScene> self = GetRef<DashBoardScene>();
  // The check-in is handed to the service even if the scene has gone by the time of the reply. It
  // comes before the dialog because the coupon fetch started from there asks the service for the
  // shop's number.
  api->GetShopByBeacon(player->TorvId, beaconId, [self, beaconId](const records::ShopResponse& shop) {
    if (IDashboardServices* services = Services()) services->CheckInShop(shop.data.shopId, shop.data.shopName, beaconId);
    // Lowered already at the check-in, so that a true left from the previous shop is not taken for
    // this one's result.
    if (auto* scene = self.Get()) scene->mRecommendationDecided.Set(false);
    if (auto* dm = DialogManager::Instance()) {
      dm->ShowShopCheckInDialog(shop.data.shopName, [self] {
        if (auto* scene = self.Get()) scene->FetchRecommendCouponAndShow();
      });
    }
    // Lifts the count from 0 to 1 at the first check-in; a count of 1 or more stays as it is.
    if (auto u = SignedInUser(); u && u->LogInShopCount.Value() <= 0) u->LogInShopCount.OnNext(u->LogInShopCount.Value() + 1);
  });
}

void DashBoardScene::CheckInToTorvBoard(const std::string& beaconIdString) {
  int beaconId = 0;
  const char* first = beaconIdString.data();
  const char* last = first + beaconIdString.size();
  // The whole text must be a number: "0200015" becomes 200015, while "02x" stops before the end
  // and is rejected, as is a value too large for int. The leading zero is lost here, which is why
  // the original text travels along to the service.
  const auto [end, error] = std::from_chars(first, last, beaconId);
  if (error != std::errc() || end != last || beaconIdString.empty()) return;
  if (IDashboardServices* services = Services(); services && services->IsAlreadyCheckInTorvBoard(beaconId)) return;
  auto* api = APICaller::Instance();
  if (api == nullptr) return;
  Log::i("TorvBoard チェックイン リクエスト");
  api->DetectTorvBoardBeacon(beaconId, [beaconIdString](const records::TorvBoardResponse& board) {
    Log::i("TorvBoard チェックイン 成功");
    if (IDashboardServices* services = Services()) {
      services->CheckInTorvBoard(board.data.beaconId, board.data.machineName, beaconIdString);
    }
  });
}

void DashBoardScene::CheckOutFromShop() {
  // The dialog comes first because it needs the shop's name, which the service no longer has after
  // the check-out.
  ShowCheckOutDialog(_viewModel ? _viewModel->ShopName() : std::string());
  if (IDashboardServices* services = Services()) services->CheckOutFromShopIfCheckedIn();
}

// Used when the beacon list is cleared: leaves the shop and all boards at once, without a dialog.
void DashBoardScene::CheckOutFromAll() {
  IDashboardServices* services = Services();
  if (!services) return;
  services->CheckOutFromShopIfCheckedIn();
  services->CheckOutAllTorvBoard();
}

void DashBoardScene::ShowCheckOutDialog(const std::string& shopName) {
  auto* dialog = Dialog::Instance();
  if (dialog == nullptr) return;
  const std::string message =
      JoinNameAndText(UiLanguage().Language(), shopName, UiLanguage().CheckLanguageData("CheckOutShop"));
  (void)dialog->Show(message, std::nullopt, std::nullopt, {}, {}, true);
}

void DashBoardScene::FetchRecommendCouponAndShow() {
  IDashboardServices* services = Services();
  if (!services || !_viewModel) return;
  mRecommendationDecided.Set(false);
  services->FetchCoupons(_viewModel->ShopId(), [self = GetRef<DashBoardScene>()](std::vector<RecommendableCoupon> coupons) {
    // Its destructor raises the flag on every way out of the callback: no coupons, none usable,
    // already shown today, or shown. An added early return needs no extra line.
    struct Decided {
      runtime::Ref<DashBoardScene> scene;
      ~Decided() {
        if (auto* s = scene.Get()) s->mRecommendationDecided.Set(true);
      }
    } decided{self};
    if (coupons.empty()) return;
    const auto pick = PickRecommendedCoupon(coupons);
    if (!pick) {
      Log::i("Latest Coupon has not find.");
      return;
    }
    // Walking in and out of the shop all evening must not bring the same pop-up each time:
    // a coupon is recommended to a player once a day.
    auto user = SignedInUser();
    auto player = user ? user->CurrentPlayer() : nullptr;
    const int playerId = player ? player->Id : 0;
    // Only the one picked coupon is considered; if it was shown today, the next best does not take
    // its place. Without a player the entry is kept under player number 0.
    if (!TakeFirstRecommendationOfTheDay(playerId, coupons[*pick].id, std::chrono::system_clock::now())) {
      Log::i("the recommended coupon was shown today already");
      return;
    }
    if (IDashboardServices* services = Services()) services->ShowRecommendCoupon(coupons[*pick]);
  });
}

}  // namespace torv::ui
