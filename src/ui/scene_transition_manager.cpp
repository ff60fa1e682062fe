#include "ui/scene_transition_manager.h"

#include "base/conster.h"
#include "base/log.h"
#include "platform/platform.h"
#include "runtime/runtime.h"

namespace torv::ui {

runtime::Sequence SceneTransitionManager::To(SceneName sceneName, bool stackPreviousScene) {
  runtime::Runtime& rt = GetRuntime();
  const std::string name = ToString(sceneName);
  // Checked before touching the history, so a failed transition leaves no stray entry. A
  // screen that is not built yet must not take the app down with it: the tap is logged and
  // the player stays where they are.
  if (!rt.HasScene(name)) {
    Log::e("scene not registered: " + name + "; staying on " + rt.ActiveScene());
    return {};
  }
  if (stackPreviousScene) _previousSceneNameQueue.push_back(rt.ActiveScene());
  rt.LoadScene(name);
  // The runtime loads at the end of the frame: this one when called inside it, else the next.
  const std::uint64_t loadFrame = rt.InFrame() ? rt.FrameCount() : rt.FrameCount() + 1;
  return WaitForLoad(&rt, loadFrame);
}

runtime::Sequence SceneTransitionManager::WaitForLoad(runtime::Runtime* runtime, std::uint64_t loadFrame) {
  co_await runtime::WaitUntil([runtime, loadFrame] { return runtime->FrameCount() > loadFrame; });
}

void SceneTransitionManager::ToSync(SceneName sceneName, bool stackPreviousScene) {
  // Our runtime has one kind of load; the waiting step is simply not kept.
  To(sceneName, stackPreviousScene);
}

void SceneTransitionManager::StartTransition(SceneName sceneName) { StartSequence(To(sceneName, true)); }

void SceneTransitionManager::ToPrevious() {
  Log::i("ToPrevious");
  if (_previousSceneNameQueue.empty()) {
    Log::e("previous scene is not exist.");
    return;
  }
  const std::string name = _previousSceneNameQueue.back();
  _previousSceneNameQueue.pop_back();
  const auto scene = ParseSceneName(name);
  if (!scene) {
    // The start screen is no SceneName (it is never returned to): the entry is dropped and
    // the current scene stays, rather than ending the process on a back tap.
    Log::e("invalid scene name. " + name);
    return;
  }
  StartSequence(To(*scene, false));
}

void SceneTransitionManager::SetTransitionParam(const std::string& key, std::any value) {
  _transitionParam[key] = std::move(value);
}

std::any SceneTransitionManager::PopTransitionParam(const std::string& key) {
  auto it = _transitionParam.find(key);
  if (it == _transitionParam.end()) return {};
  std::any value = std::move(it->second);
  _transitionParam.erase(it);
  return value;
}

void SceneTransitionManager::ToEntrance() { StartTransition(SceneName::EntranceScene); }
void SceneTransitionManager::ToLogin() { StartTransition(SceneName::LoginScene); }
void SceneTransitionManager::ToCreateAccountScene() { StartTransition(SceneName::CreateAccountScene); }
void SceneTransitionManager::ToGuestAccountRegistrationScene() {
  StartTransition(SceneName::GuestAccountRegistrationScene);
}
void SceneTransitionManager::ToMailEditScene() { StartTransition(SceneName::MailEditScene); }
void SceneTransitionManager::ToPasswordEditScene() { StartTransition(SceneName::PasswordEditScene); }
void SceneTransitionManager::ToFriendScene() { StartTransition(SceneName::FriendScene); }
void SceneTransitionManager::ToDashBoard() { StartTransition(SceneName::DashBoardScene); }
void SceneTransitionManager::ToDashBoardSync() { ToSync(SceneName::DashBoardScene, true); }
void SceneTransitionManager::ToMessage() { StartTransition(SceneName::MessageScene); }

void SceneTransitionManager::ToFriendMessageScene(int friendId) {
  SetTransitionParam(kFriendIdParam, friendId);
  StartTransition(SceneName::FriendMessageScene);
}

void SceneTransitionManager::SetOverlayTemplate(const std::string& resourcePath, OverlayTemplate make) {
  mOverlayTemplates[resourcePath] = std::move(make);
}

bool SceneTransitionManager::SceneExists(SceneName sceneName) const {
  return GetRuntime().HasScene(ToString(sceneName));
}

bool SceneTransitionManager::OverlayExists(const std::string& resourcePath) const {
  const auto it = mOverlayTemplates.find(resourcePath);
  return it != mOverlayTemplates.end() && it->second;
}

bool SceneTransitionManager::CanOpen(SceneName sceneName) {
  const auto* manager = Instance();
  return manager != nullptr && manager->SceneExists(sceneName);
}

bool SceneTransitionManager::CanOpenOverlay(const std::string& resourcePath) {
  const auto* manager = Instance();
  return manager != nullptr && manager->OverlayExists(resourcePath);
}

runtime::ObjectRef SceneTransitionManager::OpenOverlay(const std::string& resourcePath, OverlayRole role) {
  auto it = mOverlayTemplates.find(resourcePath);
  if (it == mOverlayTemplates.end() || !it->second) {
    Log::e("overlay template not found: " + resourcePath);
    return {};
  }
  const std::string objectName = resourcePath.substr(resourcePath.rfind('/') + 1);
  // A root of the current scene: the overlay goes away with it on the next scene load.
  runtime::SceneObject& overlay = GetRuntime().CreateObject(objectName);
  OverlayTemplate make = it->second;
  make(overlay, role);
  return overlay.GetRef();
}

runtime::ObjectRef SceneTransitionManager::ToPlayerRegistrationScene() {
  return OpenOverlay(kPlayerOperationPath, OverlayRole::PlayerRegistration);
}
void SceneTransitionManager::ToPlayerEditScene() { OpenOverlay(kPlayerOperationPath, OverlayRole::PlayerEdit); }
runtime::ObjectRef SceneTransitionManager::ToFirstPlayerEditScene() {
  return OpenOverlay(kPlayerOperationPath, OverlayRole::FirstPlayerEdit);
}
void SceneTransitionManager::ToQRCodeReaderMachineEntry() {
  OpenOverlay(kQRCodeReaderPath, OverlayRole::QRCodeReaderMachineEntry);
}
void SceneTransitionManager::ToQRCodeReaderFriendInvite() {
  OpenOverlay(kQRCodeReaderPath, OverlayRole::QRCodeReaderFriendInvite);
}

void SceneTransitionManager::OnApplicationQuit() {
  // The footer's remembered menu is for this run only: the next start opens the default one.
  auto& preferences = platform::Platform::Preferences();
  preferences.DeleteKey(Conster::GameSettings::KEY_SELECTED_MENU);
  preferences.Save();
}

}  // namespace torv::ui
