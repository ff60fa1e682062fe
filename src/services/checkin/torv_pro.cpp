/*
 * Logs the current player in to a machine and out again, and records the result both on the
 * machine and in the preferences. Each request holds the machine through Shared() until its reply
 * has been handled. The state changes only when the server answers with ret 1, and before the
 * callbacks run.
 */
#include "services/checkin/torv_pro.h"

#include "api/api_caller.h"
#include "base/conster.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/player.h"
#include "platform/platform.h"

namespace {
void SetLoginMark(const char* value) {
  auto& preferences = torv::platform::Platform::Preferences();
  preferences.SetString(Conster::Info::ISLOGIN, value);
  preferences.Save();
}
}  // namespace

// Works only for a machine owned by a shared_ptr; otherwise the lock gives null and callers must
// send nothing.
std::shared_ptr<TorvPro> TorvPro::Shared() {
  // The reply may come after the screen let the machine go; it keeps the machine until then.
  auto self = std::static_pointer_cast<TorvPro>(weak_from_this().lock());
  if (!self) Log::w("machine " + std::to_string(Id()) + " is not a shared machine: nothing sent");
  return self;
}

void TorvPro::LoginAsGuest() {
  auto* api = APICaller::Instance();
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  // When nothing can be sent, OnLoginFailed does not run; the log is the only sign.
  if (!api || !player) {
    Log::w("machine login: nobody is signed in");
    return;
  }
  auto self = Shared();
  if (!self) return;
  api->LoginToTorvPro(player->TorvId, Id(), [self](const torv::records::MachineEntryResponse& r) {
    Log::i("machine login");
    if (r.ret == 1) {
      // Set before OnLogin, so its receiver already sees the machine as logged in.
      self->IsLogin = true;
      SetLoginMark("LOGIN");
      Log::i("machine login ok");
      SendMessageIfSet(self->OnLogin, r.data.msg);
    } else {
      Log::i("machine login ng");
      SendMessageIfSet(self->OnLoginFailed, r.data.msg);
    }
  });
}

// Needs only the machine id, so no player is looked up. A refused logout leaves IsLogin and the
// stored mark as they were.
void TorvPro::Logout(std::function<void()> onSuccess) {
  auto* api = APICaller::Instance();
  if (!api) return;
  auto self = Shared();
  if (!self) return;
  api->LogoutFromTorvPro(Id(), [self, onSuccess = std::move(onSuccess)](const torv::records::MachineLogoutResponse& r) {
    Log::i("machine logout");
    if (r.ret == 1) {
      self->IsLogin = false;
      SetLoginMark("");
      Log::i("machine logout ok");
      SendMessageIfSet(self->OnLogout, r.data.msg);
      // Runs after OnLogout, and only on success.
      if (onSuccess) onSuccess();
    } else {
      Log::i("machine logout ng");
      SendMessageIfSet(self->OnLogoutFailed, r.data.msg);
    }
  });
}
