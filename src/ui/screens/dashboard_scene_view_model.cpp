/*
 * Sends the version check and turns its answer into an upgrade dialog, and passes shop questions
 * and unread counts on to the installed dashboard services. CheckVersion is the only asynchronous
 * path: its reply goes through OnVersionStatus, guarded by a flag shared with the destructor. The
 * services are looked up at each call and not kept, so an installation or removal takes effect at
 * the next question.
 */
#include "ui/screens/dashboard_scene_view_model.h"

#include <exception>
#include <optional>

#include "api/api_caller.h"
#include "base/conster.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/app_version.h"
#include "model/account/friend.h"
#include "ui/screens/outside_apps.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "platform/platform.h"
#include "ui/dialog.h"
#include "ui/screens/dashboard_hooks.h"
#include "ui/ui_language.h"

namespace torv::ui {

// The pending reply owns a share of the flag, so it can still read it after this object has gone.
// As a plain bool it needs the reply and the destructor to run on the same thread.
DashboardSceneViewModel::~DashboardSceneViewModel() { *mAlive = false; }

void DashboardSceneViewModel::CheckVersion() {
  IDashboardServices* services = DashboardHooks::Installed();
  int code = 0;
  try {
    const std::optional<int> asked = services ? services->ServerVersionCode() : std::nullopt;
    // The services' number wins; the app's own version is parsed only without one, so a malformed
    // version text does no harm when a number was supplied.
    code = asked ? *asked : AppVersion::GetServerCode();
  } catch (const std::exception& e) {
    // A malformed version text is a build fault; the dashboard still opens.
    Log::e(std::string("app version check skipped: ") + e.what());
    return;
  }
  auto* api = APICaller::Instance();
  if (!api) return;
  // The view model may go before the answer comes; the answer then finds nobody.
  auto alive = mAlive;
  api->CheckAppVersion(code, [this, alive](const std::string& status) {
    // The flag must be tested before anything else, since `this` may already be dangling.
    if (*alive) OnVersionStatus(status);
  });
}

void DashboardSceneViewModel::OnVersionStatus(const std::string& status) {
  const bool must = status == "upgrade_must";
  if (!must && status != "upgrade") return;
  auto* dialog = Dialog::Instance();
  if (dialog == nullptr) return;
  auto openStore = [] {
    const std::string page = Conster::Net::AndroidAppStore();
    if (page.empty()) {
      Log::w("no store page in the deployment settings");
      return;
    }
    (void)OpenWebPage(page);
  };
  // Stays empty for the optional upgrade, where declining has nothing to do and the user goes on;
  // the mandatory one fills it with quitting the app.
  std::function<void()> negative;
  std::string negativeText;
  if (must) {
    negativeText = UiLanguage().CheckLanguageData("MVersionUpdateQuit");
    negative = [] {
      if (auto* api = APICaller::Instance(); api && api->Reactions()) api->Reactions()->QuitApp();
    };
  } else {
    negativeText = UiLanguage().CheckLanguageData("RegsterPlayerNameskip");
  }
  (void)dialog->Show(UiLanguage().CheckLanguageData("MVersionUpdateTitle"),
                     UiLanguage().CheckLanguageData("MVersionUpdate"), negativeText, openStore, negative, false);
}

// A missing user, player or friend all end in a null sender, so the one test below covers the
// three.
void DashboardSceneViewModel::ChatMessageReceived(int senderPlayerId) {
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  auto sender = player ? player->GetFriend(senderPlayerId) : nullptr;
  if (!sender) {
    Log::w("friend not found.");
    return;
  }
  if (IDashboardServices* services = DashboardHooks::Installed()) services->AddUnreadMessageCount(*sender);
}

// An empty name, like the 0 of ShopId, means no shop; having no services reads the same as not
// being checked in.
std::string DashboardSceneViewModel::ShopName() const {
  const IDashboardServices* services = DashboardHooks::Installed();
  return services ? services->ShopName() : std::string();
}

int DashboardSceneViewModel::ShopId() const {
  const IDashboardServices* services = DashboardHooks::Installed();
  return services ? services->ShopId() : 0;
}

}  // namespace torv::ui
