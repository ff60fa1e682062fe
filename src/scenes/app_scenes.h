#pragma once
// The scenes of the app as the runtime loads them: the first scene ("SplashScene") with the
// services that live for the whole run (session holder, scene transitions, message dialog,
// pop-ups, header) and the start screen; then every screen a transition can open. The shell, the demo and
// the tests all start the app through here, so they run the same screens.

#include "runtime/runtime.h"
#include "ui/screens/splash_scene.h"

namespace torv::ui {

inline constexpr const char* kFirstSceneName = "SplashScene";

// Registers every scene that exists so far; `startup` goes to the start screen.
void RegisterAppScenes(runtime::Runtime& runtime, SplashScene::Startup startup = {});

}  // namespace torv::ui
