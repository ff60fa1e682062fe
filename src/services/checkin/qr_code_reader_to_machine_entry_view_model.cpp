/*
 * Takes a scanned text through a server look-up, a pause and a confirmation, and on to the shop
 * check-in when the confirm reply calls for it. The callback is handed from step to step, and the
 * step that ends the chain runs it. The waits here are wrapped in mLifetime.Guard, so once the
 * view model is gone the chain stops without running the callback.
 */
#include "services/checkin/qr_code_reader_to_machine_entry_view_model.h"

#include <utility>

#include "api/api_caller.h"
#include "base/conster.h"
#include "base/log.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "platform/platform.h"
#include "records/shop_records.h"
#include "root/common_data_manager.h"
#include "runtime/runtime.h"
#include "services/checkin/check_in_service.h"

namespace {
// Gives an empty text when nobody is signed in; Confirm sends it as it is.
std::string CurrentTorvId() {
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  return player ? player->TorvId : std::string();
}
}  // namespace

void QrCodeReaderToMachineEntryViewModel::DetectQRCode(const std::string& value, std::function<void()> callback) {
  auto* api = APICaller::Instance();
  if (!api) {
    // No request queue means no session to ask: the reader closes with its message rather
    // than waiting for a reply that cannot come.
    Log::e("QrCode Scan failed.");
    if (callback) callback();
    return;
  }
  api->EntryByQRCode(value, mLifetime.Guard([this, value, callback](const torv::records::QRCodeScanningResponse& r) {
    if (r.ret != 1) {
      Log::e("QrCode Scan failed.");
      if (callback) callback();
      return;
    }
    auto* rt = torv::runtime::Runtime::Current();
    // Without a runtime there is no timer for the pause, so the confirmation goes out at once
    // instead of leaving the callback waiting.
    if (!rt) {
      Confirm(value, callback);
      return;
    }
    // Real time: the pause is the machine's, not the app's animation speed.
    rt->After(kConfirmDelaySeconds, mLifetime.Guard([this, value, callback] { Confirm(value, callback); }),
              /*scaled=*/false);
  }));
}

void QrCodeReaderToMachineEntryViewModel::Confirm(const std::string& value, std::function<void()> callback) {
  auto& preferences = torv::platform::Platform::Preferences();
  preferences.SetString(Conster::Info::ISLOGIN, "LOGIN");
  preferences.Save();
  auto* api = APICaller::Instance();
  // Asked for again because the pause lies between this call and the check in DetectQRCode.
  if (!api) {
    if (callback) callback();
    return;
  }
  api->ConfirmQRCode(value, CurrentTorvId(), mLifetime.Guard([this, callback](const torv::records::QRCodeConfirmResponse& r) {
    // The check-in takes over the callback; running it here as well would finish the scan twice.
    if (r.IsTorvPro()) {
      ShopCheckIn(r.data.shopQrcode, callback);
    } else if (callback) {
      callback();
    }
  }));
}

void QrCodeReaderToMachineEntryViewModel::ShopCheckIn(const std::string& shopId, std::function<void()> callback) {
  CheckInService::Instance().ShopCheckInByQRCode(shopId, std::move(callback));
}
