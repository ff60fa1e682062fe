/*
 * Keeps the current shop and the home boards, and ties each to the beacon reports that keep it
 * checked in. A check-in builds a Shop or TorvBoard, sets its beacon id and OnLost, and only then
 * publishes it to subscribers. Beacon reports arrive at StillAlive, which renews the matching
 * timers, while a lost device calls back through OnLost and is checked out here. The QR path asks
 * the server first and ends in the same CheckInShop, without a beacon id.
 */
#include "services/checkin/check_in_service.h"

#include <utility>

#include "api/api_caller.h"
#include "records/shop_records.h"
#include "base/conster.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "runtime/runtime.h"
#include "model/account/player.h"
#include "model/checkin/beacon_core.h"
#include "model/checkin/beacon_entity.h"
#include "net/session/native_net_manager.h"
#include "platform/platform.h"
#include "runtime/run_state.h"

namespace {
// Looking here makes no service, so TellSession can ask whether one exists; Instance() is what
// fills the slot.
std::unique_ptr<CheckInService>& Slot() { return torv::runtime::PerRun<std::unique_ptr<CheckInService>>(); }

void LoseBeacon(const std::string& beaconId) {
  if (auto* core = BeaconCore::Instance()) core->Lost(beaconId);
}
}  // namespace

CheckInService& CheckInService::Instance() {
  auto& slot = Slot();
  if (!slot) {
    slot.reset(new CheckInService());
    BeaconCore::SetStillAliveSink(slot.get());
  }
  return *slot;
}

CheckInService::CheckInService() = default;

// The session and the beacon model were given a plain pointer to this object, so it is withdrawn
// before the object goes.
CheckInService::~CheckInService() {
  if (NativeNetManager* nm = mToldSession.Get()) nm->SetShopCheckIn(nullptr);
  BeaconCore::TakeBackStillAliveSink(this);
  ShopCheckInHook::Uninstall(this);
}

void CheckInService::TellSession() {
  // Only a session that exists is told: making one here would bring the root manager up as
  // a side effect. A session made later is told by the next check-in or machine list request.
  // Without a service nobody is checked in, and the check-in that makes one tells the session.
  auto* rt = torv::runtime::Runtime::Current();
  auto* nm = rt ? rt->FindObjectOfType<NativeNetManager>() : nullptr;
  if (nm && Slot()) Slot()->TellSession(*nm);
}

// Telling the same session again just sets the same pointer; only a different one is cleared
// first.
void CheckInService::TellSession(NativeNetManager& nm) {
  // A session left behind (a forced upgrade makes a fresh one) no longer asks here.
  if (NativeNetManager* old = mToldSession.Get(); old && old != &nm) old->SetShopCheckIn(nullptr);
  mToldSession = nm.GetRef<NativeNetManager>();
  nm.SetShopCheckIn(this);
}

void CheckInService::CheckInShop(int id, const std::string& shopName, std::optional<std::string> beaconId) {
  // OnLost checks out whatever shop is current, so the old shop's timer must stop or its silence
  // would end the new check-in.
  if (auto old = CurrentShop()) old->StopTimer();
  auto shop = std::make_shared<Shop>(id, shopName);
  shop->BeaconId(std::move(beaconId));
  shop->OnLost = [](const std::optional<std::string>&) { CheckInService::Instance().CheckOutFromShopIfCheckedIn(); };
  TellSession();
  ShopCheckedIn.SetValue(std::move(shop));
}

void CheckInService::CheckOutFromShopIfCheckedIn() {
  // This copy keeps the shop alive until the method returns, even after the property has dropped
  // it.
  auto shop = CurrentShop();
  if (!shop) return;
  Log::i("CheckOut From Shop " + shop->ShopName);
  shop->StopTimer();
  if (shop->BeaconId()) LoseBeacon(*shop->BeaconId());
  ShopCheckedIn.SetValue(nullptr);
}

void CheckInService::CheckInTorvBoard(int id, const std::string& name, const std::string& beaconId) {
  auto board = std::make_shared<TorvBoard>(id, name);
  board->BeaconId(beaconId);
  // Unlike a shop, a board names its own beacon when lost, so the other boards stay checked in.
  board->OnLost = [](const std::optional<std::string>& lost) {
    CheckInService::Instance().CheckOutFromTorvBoard(lost.value_or(""));
  };
  TorvBoardsCheckedIn.Add(std::move(board));
}

// The beacon is reported lost even when no board carries it. beaconId is read again after the
// board is removed, so a caller must not pass a reference that dies with the board.
void CheckInService::CheckOutFromTorvBoard(const std::string& beaconId) {
  Log::i("check out from TorvBoard. " + beaconId);
  bool found = false;
  for (int i = 0; i < TorvBoardsCheckedIn.Count(); ++i) {
    const auto& board = TorvBoardsCheckedIn[i];
    if (board->BeaconId() == beaconId) {
      board->StopTimer();
      TorvBoardsCheckedIn.RemoveAt(i);
      found = true;
      break;
    }
  }
  if (!found) Log::i("Try check out from " + beaconId + ". but already checked out");
  LoseBeacon(beaconId);
}

void CheckInService::CheckOutAllTorvBoard() {
  // Boards are shared: one still held elsewhere with a running timer could later report itself
  // lost.
  for (const auto& board : TorvBoardsCheckedIn) board->StopTimer();
  TorvBoardsCheckedIn.Clear();
}

void CheckInService::StillAlive(const BeaconEntity& beacon) {
  switch (beacon.BeaconType().Value()) {
    case BeaconType::Type::Shop:
      // Any shop beacon keeps the checked-in shop: a shop may have several.
      if (auto shop = CurrentShop()) shop->StillAlive();
      break;
    case BeaconType::Type::TorvBoard:
      // With boards on beacons A and B, a report of A renews only A's timer; B's keeps running.
      for (const auto& board : TorvBoardsCheckedIn) {
        if (board->BeaconId() == beacon.BeaconID()) {
          board->StillAlive();
          break;
        }
      }
      break;
    case BeaconType::Type::Undefined: break;
  }
}

// False for a shop checked in by QR code, since it carries no beacon id to compare.
bool CheckInService::IsAlreadyCheckInShop(const std::string& beaconId) const {
  auto shop = CurrentShop();
  return shop && shop->BeaconId() && *shop->BeaconId() == beaconId;
}

bool CheckInService::IsAlreadyCheckInTorvBoard(int id) const {
  for (const auto& board : TorvBoardsCheckedIn)
    if (board->Id() == id) return true;
  return false;
}

int CheckInService::CheckingShopId() const {
  auto shop = CurrentShop();
  return shop ? shop->Id : 0;
}

// Empty both when no shop is checked in and when the shop came from a QR code; IsCheckingInShop
// tells the two apart.
std::optional<std::string> CheckInService::CheckingShopBeaconId() const {
  auto shop = CurrentShop();
  return shop ? shop->BeaconId() : std::nullopt;
}

std::optional<std::string> CheckInService::CheckingShopName() const {
  auto shop = CurrentShop();
  return shop ? std::optional<std::string>(shop->ShopName) : std::nullopt;
}

void CheckInService::ShopCheckInByQRCode(const std::string& shopQrId, std::function<void()> callback) {
  auto& preferences = torv::platform::Platform::Preferences();
  const std::string cached = preferences.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID);
  Log::i("QRCheckInCache:" + cached);
  // A stored code alone is not enough: it outlives a check-in that ended in silence, and with
  // nothing checked in the server is asked again.
  if ((IsCheckingInShop() || IsCheckingInTorvBoard()) && !cached.empty()) {
    if (callback) callback();
    return;
  }
  auto* api = APICaller::Instance();
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  if (!api || !player) {
    Log::w("QR shop check-in: nobody is signed in");
    // The reader waits for this to close; it must not stay open for an answer never asked.
    if (callback) callback();
    return;
  }
  Log::i("ShopId:" + shopQrId);
  CommonDataManager::Instance()->ShopQRcodeId.SetValue(shopQrId);  // there is a user, so a holder
  // The reply captures neither the service nor the account; it looks both up again, as either may
  // have changed meanwhile.
  api->ShopCheckInByShopId(player->TorvId, shopQrId, [callback](const torv::records::ShopResponse& r) {
    auto* common = CommonDataManager::Instance();
    // A reply that names no shop checks in to nothing; the machine entry itself went through.
    if (r.ret == 1 && r.data.shopId != 0) {
      auto& preferences = torv::platform::Platform::Preferences();
      preferences.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, common ? common->ShopQRcodeId.Value() : "");
      CheckInService::Instance().CheckInShop(r.data.shopId, r.data.shopName, std::nullopt);
      if (auto user = CommonDataManager::SignedInUser()) user->LogInShopCount.OnNext(user->LogInShopCount.Value() + 1);
      preferences.SetBool("BackQR", true);
      preferences.Save();
    } else {
      Log::w("QR shop check-in: the server named no shop");
    }
    // Runs last, so after a success the caller finds the shop already checked in.
    if (callback) callback();
  });
}

// Leaves the stored QR code in the preferences; with nothing checked in, ShopCheckInByQRCode does
// not let it hold back a request.
void CheckInService::CheckOutAll() {
  CheckOutFromShopIfCheckedIn();
  CheckOutAllTorvBoard();
}

void CheckInService::OnSignedOut() {
  CheckOutAll();
  auto& preferences = torv::platform::Platform::Preferences();
  preferences.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "");
  preferences.Save();
}

void CheckInService::SetSignOutSource(const torv::rx::Observable<torv::rx::Unit>& onLogout) {
  // Dropping the former subscription first keeps one sign-out from being handled twice.
  mSignOut.Clear();
  onLogout.Subscribe([](const torv::rx::Unit&) { CheckInService::Instance().OnSignedOut(); }).AddTo(mSignOut);
}
