#pragma once
// The player editor as the overlay the navigation opens for a new player, an edit of the
// current player and the first player of a new account (whose back button is hidden: the
// account needs its player).

namespace torv::ui {

class SceneTransitionManager;

void InstallPlayerEditorOverlay(SceneTransitionManager& transitions);

}  // namespace torv::ui
