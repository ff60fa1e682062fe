#include "root/gm.h"

#include <memory>

#include "l10n/db_manager_language.h"
#include "net/session/native_net_manager.h"
#include "root/db_manager.h"
#include "runtime/object_ref.h"

#include "base/conster.h"
#include "root/common_data_manager.h"
#include "net/session/server_connection_service.h"
#include "base/log.h"
#include "runtime/process_state.h"
#include "runtime/runtime.h"

namespace PavoFramework {

namespace {
// The connection service finds the session manager through the root manager, which makes a
// fresh one after a forced upgrade ended the last. Installed when this file is linked in, so
// every program with a root manager has it. The service's own state then belongs to the run
// like the root manager's.
const bool kSessionSourceInstalled = (ServerConnectionService::SetSessionSource(&GM::NM),
                                      torv::runtime::ProcessState::OnReset(&ServerConnectionService::ResetForTesting),
                                      true);
// What GM owns for the run.
torv::runtime::Ref<NativeNetManager> sNetManager;
std::unique_ptr<DBManager> sDBManager;
std::unique_ptr<DBManager_Language> sDBMLanManager;
IShellControls* sShellControls = nullptr;

}  // namespace

const bool GM::sResetRegistered = (torv::runtime::ProcessState::OnReset(&GM::ResetRun), true);

void GM::SetShellControls(IShellControls* controls) { sShellControls = controls; }

void GM::Awake() {
  // From here on the app is quiet: only start-up logs reach the console.
  Log::EnableLog = false;
  torv::runtime::DontDestroyOnLoad(Object());
  GetRuntime().SetTargetFrameRate(Conster::GameSettings::TARGET_FRAME);
  if (IShellControls* shell = sShellControls) {
    shell->SetVSyncCount(0);
    shell->SetRunInBackground(true);
    shell->SetScreenNeverSleeps(true);
  }
}

void GM::ThrowIfQuitting() {
  if (ApplicationIsQuitting()) throw ApplicationQuitException();
}

NativeNetManager& GM::NM() {
  ThrowIfQuitting();
  if (NativeNetManager* nm = sNetManager.IsUsable() ? sNetManager.Get() : nullptr) return *nm;
  GM* gm = Me();
  if (!gm) throw ApplicationQuitException();
  torv::runtime::SceneObject& object = gm->GetRuntime().CreateObject("CloudNetManager", &gm->Object());
  NativeNetManager& nm = object.AddComponent<NativeNetManager>();
  nm.SetAppHooks({
      .currentPlayerId = []() -> std::int64_t {
        const auto user = CommonDataManager::SignedInUser();
        return user ? user->CurrentPlayerId() : 0;
      },
      .signedInPlayer = [](const NativeNetManager::Json& player) {
        if (!ApplicationIsQuitting()) DBM().Account = Native::AccountEntity::FromJson(player);
      },
      .accountTorvId = []() -> std::string { return ApplicationIsQuitting() ? std::string() : DBM().Account.torvId; },
      .currentPlayerTorvId = []() -> std::string {
        const auto user = CommonDataManager::SignedInUser();
        const auto player = user ? user->CurrentPlayer() : nullptr;
        return player ? player->TorvId : std::string();
      },
  });
  sNetManager = nm.GetRef<NativeNetManager>();
  return nm;
}

DBManager& GM::DBM() {
  ThrowIfQuitting();
  if (!sDBManager) sDBManager = std::make_unique<DBManager>();
  return *sDBManager;
}

DBManager_Language& GM::DBMLan() {
  ThrowIfQuitting();
  if (!sDBMLanManager) sDBMLanManager = std::make_unique<DBManager_Language>();
  return *sDBMLanManager;
}

void GM::Dispose() { NM().Dispose(); }

void GM::ResetRun() {
  sNetManager = {};
  sDBManager.reset();
  sDBMLanManager.reset();
  // The language table is kept by the language data's class, not by one instance of it.
  DBManager_Language::Entities().clear();
  sShellControls = nullptr;
}

}  // namespace PavoFramework
