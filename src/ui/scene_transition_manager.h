#pragma once
// Moves the app from screen to screen. A transition loads a scene by its SceneName and, unless
// it goes back, pushes the scene that was active onto the history, so ToPrevious can return to
// it. Overlays (the player editor, the QR reader) are built over the current scene and leave the
// history alone; a scene load removes them with the scene.
//
// A scene is registered with the runtime under the SceneName member's name. An overlay is made
// by the template installed for its resource path ("Prefabs/PlayerOperation",
// "Prefabs/QRCodeReader"), which puts the view and the view model for the given role on the
// overlay's object.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/component_singleton.h"
#include "runtime/object_ref.h"
#include "runtime/scene_object.h"
#include "runtime/sequence.h"
#include "ui/scene_name.h"

namespace torv::ui {

class SceneTransitionManager : public ComponentSingleton<SceneTransitionManager> {
 public:
  static inline const std::string kPlayerOperationPath = "Prefabs/PlayerOperation";
  static inline const std::string kQRCodeReaderPath = "Prefabs/QRCodeReader";
  static inline const std::string kFriendIdParam = "friendId";

  // What an overlay is opened for; its template picks the view model from it.
  enum class OverlayRole {
    PlayerRegistration,        // PlayerCreationViewModel
    PlayerEdit,                // PlayerEditViewModel
    FirstPlayerEdit,           // FirstPlayerEditViewModel
    QRCodeReaderMachineEntry,  // QrCodeReaderToMachineEntryViewModel, machineEntry = true
    QRCodeReaderFriendInvite,  // QrCodeReaderToFriendInviteViewModel, machineEntry = false
  };
  using OverlayTemplate = std::function<void(runtime::SceneObject& overlay, OverlayRole role)>;

  // Pushes the active scene (when asked) and starts loading the scene; the returned step ends
  // once the load is done. Awaiting it is optional: the load happens either way. An
  // unregistered scene is logged and ignored: the history stays as it was and the returned
  // step is already done.
  runtime::Sequence To(SceneName sceneName, bool stackPreviousScene);
  // The same without a step to wait on.
  void ToSync(SceneName sceneName, bool stackPreviousScene);

  // Goes back to the scene on top of the history without pushing. With an empty history it
  // only logs; a name that is no SceneName is logged, dropped from the history and ignored.
  void ToPrevious();

  // Hands one value to the next scene; the first pop of the key takes it (empty when absent).
  void SetTransitionParam(const std::string& key, std::any value);
  std::any PopTransitionParam(const std::string& key);

  void ToEntrance();
  void ToLogin();
  void ToCreateAccountScene();
  void ToGuestAccountRegistrationScene();
  void ToMailEditScene();
  void ToPasswordEditScene();
  void ToFriendScene();
  void ToDashBoard();
  void ToDashBoardSync();
  void ToMessage();
  // Stores the friend's id (an int) under "friendId" for the chat screen.
  void ToFriendMessageScene(int friendId);

  // Overlays; each returns the overlay's object (empty when its template is missing).
  runtime::ObjectRef ToPlayerRegistrationScene();
  void ToPlayerEditScene();
  runtime::ObjectRef ToFirstPlayerEditScene();
  void ToQRCodeReaderMachineEntry();
  void ToQRCodeReaderFriendInvite();

  void SetOverlayTemplate(const std::string& resourcePath, OverlayTemplate make);

  // Whether a screen is built and registered: a control that would lead to one that is not is
  // not shown at all (a control that does nothing is worse than none).
  bool SceneExists(SceneName sceneName) const;
  bool OverlayExists(const std::string& resourcePath) const;
  // Null-safe forms for the screens, which may run without the manager in a test.
  static bool CanOpen(SceneName sceneName);
  static bool CanOpenOverlay(const std::string& resourcePath);

  // The history, oldest first (the top of the stack is the back end).
  const std::vector<std::string>& History() const { return _previousSceneNameQueue; }

  void OnApplicationQuit() override;

 private:
  void StartTransition(SceneName sceneName);
  static runtime::Sequence WaitForLoad(runtime::Runtime* runtime, std::uint64_t loadFrame);
  runtime::ObjectRef OpenOverlay(const std::string& resourcePath, OverlayRole role);

  std::vector<std::string> _previousSceneNameQueue;
  std::map<std::string, std::any> _transitionParam;
  std::map<std::string, OverlayTemplate> mOverlayTemplates;
};

}  // namespace torv::ui
