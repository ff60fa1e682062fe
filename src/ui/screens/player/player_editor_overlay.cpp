/*
 * Registers a builder for the player editor overlay that adds the view to the overlay object,
 * picks the view model for the role and hands it to the view.
 */
#include "ui/screens/player/player_editor_overlay.h"

#include <memory>

#include "services/account/player_operation_view_model.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/player/player_operation_view.h"

namespace torv::ui {

void InstallPlayerEditorOverlay(SceneTransitionManager& transitions) {
  using Role = SceneTransitionManager::OverlayRole;
  transitions.SetOverlayTemplate(SceneTransitionManager::kPlayerOperationPath, [](runtime::SceneObject& overlay, Role role) {
    auto& view = overlay.AddComponent<PlayerOperationView>();
    std::unique_ptr<PlayerOperationViewModel> viewModel;
    switch (role) {
      case Role::PlayerEdit: viewModel = std::make_unique<PlayerEditViewModel>(); break;
      case Role::FirstPlayerEdit: viewModel = std::make_unique<FirstPlayerEditViewModel>(); break;
      // A role other than the two edits above gets the editor for a new player.
      default: viewModel = std::make_unique<PlayerCreationViewModel>(); break;
    }
    const bool first = role == Role::FirstPlayerEdit;
    view.SetViewModel(std::move(viewModel));
    if (first) view.DisableBackButtonInRoot();
  });
}

}  // namespace torv::ui
