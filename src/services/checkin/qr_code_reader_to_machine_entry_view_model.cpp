#include "services/checkin/qr_code_reader_to_machine_entry_view_model.h"

#include <memory>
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
std::string CurrentTorvId() {
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  return player ? player->TorvId : std::string();
}
}  // namespace

void QrCodeReaderToMachineEntryViewModel::DetectQRCode(const std::string& value, std::function<void()> callback) {
  // Once the server has said yes the entry goes on even if the reader is closed meanwhile
  // (the server enters the player at the confirmation, so the shop check-in must follow it);
  // only the reader's own callback dies with the reader.
  auto done = std::make_shared<std::function<void()>>(mLifetime.Guard([callback] {
    if (callback) callback();
  }));
  auto* api = APICaller::Instance();
  if (!api) {
    // No request queue means no session to ask: the reader closes with its message rather
    // than waiting for a reply that cannot come.
    Log::e("QrCode Scan failed.");
    (*done)();
    return;
  }
  api->EntryByQRCode(value, [value, done](const torv::records::QRCodeScanningResponse& r) {
    if (r.ret != 1) {
      Log::e("QrCode Scan failed.");
      (*done)();
      return;
    }
    auto* rt = torv::runtime::Runtime::Current();
    if (!rt) {
      Confirm(value, *done);
      return;
    }
    // Real time: the pause is the machine's, not the app's animation speed.
    rt->After(kConfirmDelaySeconds, [value, done] { Confirm(value, *done); }, /*scaled=*/false);
  });
}

void QrCodeReaderToMachineEntryViewModel::Confirm(const std::string& value, std::function<void()> callback) {
  auto& preferences = torv::platform::Platform::Preferences();
  preferences.SetString(Conster::Info::ISLOGIN, "LOGIN");
  preferences.Save();
  auto* api = APICaller::Instance();
  if (!api) {
    if (callback) callback();
    return;
  }
  api->ConfirmQRCode(value, CurrentTorvId(), [callback](const torv::records::QRCodeConfirmResponse& r) {
    if (r.IsTorvPro()) {
      CheckInService::Instance().ShopCheckInByQRCode(r.data.shopQrcode, callback);
    } else if (callback) {
      callback();
    }
  });
}

void QrCodeReaderToMachineEntryViewModel::ShopCheckIn(const std::string& shopId, std::function<void()> callback) {
  CheckInService::Instance().ShopCheckInByQRCode(shopId, std::move(callback));
}
