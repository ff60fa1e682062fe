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
#include "runtime/run_state.h"
#include "runtime/runtime.h"

namespace PavoFramework {

namespace {
// The connection service finds the session manager through the root manager, which makes a
// fresh one after a forced upgrade ended the last. Installed when this file is linked in, so
// every program with a root manager has it.
const bool kSessionSourceInstalled = (ServerConnectionService::SetSessionSource(&GM::NM), true);
// Who the session speaks for: the signed-in user and the account record. Keeps nothing of
// its own (it reads the run's), so one serves every session manager of every run.
class SignedInAccount final : public torv::net::ISessionAccount {
 public:
  std::int64_t CurrentPlayerId() const override {
    const auto user = CommonDataManager::SignedInUser();
    return user ? user->CurrentPlayerId() : 0;
  }
  std::string AccountTorvId() const override {
    return GM::ApplicationIsQuitting() ? std::string() : GM::DBM().Account.torvId;
  }
  std::string CurrentPlayerTorvId() const override {
    const auto user = CommonDataManager::SignedInUser();
    const auto player = user ? user->CurrentPlayer() : nullptr;
    return player ? player->TorvId : std::string();
  }
  void SignedInPlayer(const nlohmann::ordered_json& player) override {
    if (!GM::ApplicationIsQuitting()) GM::DBM().Account = Native::AccountEntity::FromJson(player);
  }
};

// What GM owns for the run.
struct Owned {
  torv::runtime::Ref<NativeNetManager> netManager;
  std::unique_ptr<DBManager> dbManager;
  std::unique_ptr<DBManager_Language> dbmLanManager;
  IShellControls* shellControls = nullptr;
};
Owned& Owns() { return torv::runtime::PerRun<Owned>(); }

}  // namespace

void GM::SetShellControls(IShellControls* controls) { Owns().shellControls = controls; }

void GM::Awake() {
  // From here on the app is quiet: only start-up logs reach the console.
  Log::EnableLog = false;
  torv::runtime::DontDestroyOnLoad(Object());
  GetRuntime().SetTargetFrameRate(Conster::GameSettings::TARGET_FRAME);
  if (IShellControls* shell = Owns().shellControls) {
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
  if (NativeNetManager* nm = Owns().netManager.IsUsable() ? Owns().netManager.Get() : nullptr) return *nm;
  GM* gm = Me();
  if (!gm) throw ApplicationQuitException();
  torv::runtime::SceneObject& object = gm->GetRuntime().CreateObject("CloudNetManager", &gm->Object());
  NativeNetManager& nm = object.AddComponent<NativeNetManager>();
  static SignedInAccount account;
  nm.SetAccount(&account);
  Owns().netManager = nm.GetRef<NativeNetManager>();
  return nm;
}

DBManager& GM::DBM() {
  ThrowIfQuitting();
  auto& db = Owns().dbManager;
  if (!db) db = std::make_unique<DBManager>();
  return *db;
}

DBManager_Language& GM::DBMLan() {
  ThrowIfQuitting();
  auto& db = Owns().dbmLanManager;
  if (!db) db = std::make_unique<DBManager_Language>();
  return *db;
}

void GM::Dispose() { NM().Dispose(); }

}  // namespace PavoFramework
