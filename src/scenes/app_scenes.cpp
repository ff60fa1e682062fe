#include "scenes/app_scenes.h"

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "services/account/account_service.h"
#include "model/playdata/player_data_changed_observer.h"
#include "scenes/api_reactions_ui.h"
#include "scenes/app_services.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/scene_name.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/account_edit_scene.h"
#include "ui/screens/arriving_soon_scene.h"
#include "ui/screens/create_account_scene.h"
#include "ui/screens/dashboard_scene.h"
#include "ui/screens/dashboard_view.h"
#include "ui/screens/entrance_scene.h"
#include "ui/screens/entry/machine_entry_view.h"
#include "ui/screens/entry/qr_code_reader_view.h"
#include "services/checkin/qr_code_reader_to_machine_entry_view_model.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/screens/login_scene.h"
#include "ui/screens/playdata/play_data_view.h"
#include "ui/screens/player/player_editor_overlay.h"
#include "ui/screens/shop/coupon_menu_view.h"
#include "ui/screens/shop/message_scene.h"
#include "ui/screens/social/friend_message_scene.h"
#include "ui/screens/social/friend_scene.h"
#include "services/social/qr_code_reader_to_friend_invite_view_model.h"
#include "services/playdata/play_data_freshness.h"

namespace torv::ui {

namespace {
template <class T, class... Args>
T& AddObject(runtime::Runtime& runtime, const char* name, Args&&... args) {
  return runtime.CreateObject(name).AddComponent<T>(std::forward<Args>(args)...);
}

// The play-data flags follow the request queue's play-data events and the account's sign-ins
// and sign-outs. Keeps nothing of its own (the run's queue and service have the streams), so
// one serves every observer of every run.
class AppPlayDataEvents final : public IPlayDataEvents {
 public:
  Stream<rx::Unit> PlayDataChanged() const override {
    auto* api = APICaller::Instance();
    return api ? Stream<rx::Unit>(api->OnPlayerDataChanged.AsObservable()) : std::nullopt;
  }
  Stream<rx::Unit> PlayDataRequested() const override {
    auto* api = APICaller::Instance();
    return api ? Stream<rx::Unit>(api->Pushes().NeedPlayerzDataRequest.AsObservable()) : std::nullopt;
  }
  Stream<rx::Unit> LoggedOut() const override { return AccountService::Instance().onLogout.AsObservable(); }
  Stream<std::shared_ptr<User>> LoggedIn() const override { return AccountService::Instance().onLogin.AsObservable(); }
};

// The QR reader overlay, with the view model its role asks for. Roles whose screens are not
// built yet make no overlay at all.
void InstallQRCodeReader(SceneTransitionManager& transitions) {
  transitions.SetOverlayTemplate(
      SceneTransitionManager::kQRCodeReaderPath,
      [](runtime::SceneObject& overlay, SceneTransitionManager::OverlayRole role) {
        if (role == SceneTransitionManager::OverlayRole::QRCodeReaderFriendInvite) {
          auto& view = overlay.AddComponent<QRCodeReaderView>();
          view.SetViewModel(std::make_unique<QrCodeReaderToFriendInviteViewModel>(), false);
          return;
        }
        if (role != SceneTransitionManager::OverlayRole::QRCodeReaderMachineEntry) {
          Log::e("QR reader: no view model for this role yet");
          overlay.GetRuntime().Destroy(overlay);
          return;
        }
        auto& view = overlay.AddComponent<QRCodeReaderView>();
        view.SetViewModel(std::make_unique<QrCodeReaderToMachineEntryViewModel>(), true);
      });
}

void AddPlayDataObserver(runtime::Runtime& runtime) {
  static const AppPlayDataEvents events;
  AddObject<PlayerDataChangedObserver>(runtime, "PlayerDataChangedObserver", &events);
  AddObject<PlayDataFreshness>(runtime, "PlayDataFreshness");
}
}  // namespace

void RegisterAppScenes(runtime::Runtime& runtime, SplashScene::Startup startup) {
  runtime.RegisterScene(kFirstSceneName, [startup](runtime::Runtime& rt) {
    // The long-lived services first: they keep their objects across scene loads, and a
    // second load of this scene finds them and drops its duplicates.
    AddObject<CommonDataManager>(rt, "CommonDataManager");
    auto& transitions = AddObject<SceneTransitionManager>(rt, "SceneTransitionManager");
    InstallPlayerEditorOverlay(transitions);
    InstallQRCodeReader(transitions);
    AddObject<Dialog>(rt, "Dialog");
    AddObject<DialogManager>(rt, "DialogManager");
    WireAppServices(AddApiCaller(rt));
    AddPlayDataObserver(rt);
    AddObject<Header>(rt, "Header");
    AddObject<SplashScene>(rt, "SplashScene", startup);
  });
  runtime.RegisterScene(ToString(SceneName::EntranceScene),
                        [](runtime::Runtime& rt) { AddObject<EntranceScene>(rt, "EntranceScene"); });
  // The account screens.
  runtime.RegisterScene(ToString(SceneName::LoginScene),
                        [](runtime::Runtime& rt) { AddObject<LoginScene>(rt, "LoginScene"); });
  runtime.RegisterScene(ToString(SceneName::CreateAccountScene),
                        [](runtime::Runtime& rt) { AddObject<CreateAccountScene>(rt, "CreateAccountScene"); });
  runtime.RegisterScene(ToString(SceneName::GuestAccountRegistrationScene), [](runtime::Runtime& rt) {
    AddObject<GuestAccountRegistrationScene>(rt, "GuestAccountRegistrationScene");
  });
  runtime.RegisterScene(ToString(SceneName::MailEditScene), [](runtime::Runtime& rt) {
    AddObject<AccountMailAddressEditScene>(rt, "AccountMailAddressEditScene");
  });
  runtime.RegisterScene(ToString(SceneName::PasswordEditScene),
                        [](runtime::Runtime& rt) { AddObject<AccountPasswordEditScene>(rt, "AccountPasswordEditScene"); });

  runtime.RegisterScene(ToString(SceneName::DashBoardScene), [](runtime::Runtime& rt) {
    auto& dashboard = rt.CreateObject("DashBoardScene");
    auto& scene = dashboard.AddComponent<DashBoardScene>();
    auto& panel = dashboard.AddComponent<DashboardView>();
    dashboard.AddComponent<MachineEntryView>();
    auto& playData = rt.CreateObject("PlayDataView");
    playData.SetActive(false);
    playData.AddComponent<PlayDataView>();
    auto& footer = AddObject<FooterView>(rt, "Footer");
    footer.SetTabOpens(FooterMenu::PlayData, true);
    footer.SetTabOpens(FooterMenu::MachineEntry, true);
    // The play-data tab shows its screen in place of the dashboard's panel; the scene itself
    // (beacons, check-ins, messages) goes on whichever tab is open. The entry tab opens the
    // dashboard's machine panel; the other two close it.
    auto showPlayData = [panel = panel.GetRef<DashboardView>(), playData = playData.GetRef(),
                         scene = scene.GetRef<DashBoardScene>()](FooterMenu menu) {
      if (!panel || !playData) return;
      playData->SetActive(menu == FooterMenu::PlayData);
      panel->SetEnabled(menu != FooterMenu::PlayData);
      if (scene) scene->SetEntryToggleShown(menu != FooterMenu::PlayData);
    };
    auto openTab = [showPlayData, scene = scene.GetRef<DashBoardScene>()](FooterMenu menu) {
      showPlayData(menu);
      if (!scene) return;
      if (menu == FooterMenu::MachineEntry) scene->SetEntryOpen(true);
      if (menu == FooterMenu::Dashboard || menu == FooterMenu::PlayData) scene->SetEntryOpen(false);
    };
    footer.SetOnClick(openTab);
    // The tab remembered from the last visit (back from the messages, say) opens its screen,
    // so that the footer and the screen agree.
    openTab(footer.Model().ActiveMenu.Value());
    AddObject<CouponMenuView>(rt, "CouponMenu", &footer);
  });
  // The shop messages, the friends and the conversation with one of them.
  runtime.RegisterScene(ToString(SceneName::MessageScene),
                        [](runtime::Runtime& rt) { AddObject<MessageScene>(rt, "MessageScene"); });
  runtime.RegisterScene(ToString(SceneName::FriendScene),
                        [](runtime::Runtime& rt) { AddObject<FriendScene>(rt, "FriendScene"); });
  runtime.RegisterScene(ToString(SceneName::FriendMessageScene),
                        [](runtime::Runtime& rt) { AddObject<FriendMessageScene>(rt, "FriendMessageScene"); });
}

}  // namespace torv::ui
