#pragma once
// Connects the services that cannot know each other (each lower layer owns a hook or an
// interface, the app fills it or hands an implementation down here): the push token goes to
// the request queue, the dashboard asks the check-in service, and so on. Called once per run
// when the first scene is built; calling it again replaces the same hooks with the same
// targets, so a second load of the first scene changes nothing.

class APICaller;

namespace torv::ui {

// `api` is the request queue the first scene has just added.
void WireAppServices(APICaller& api);

}  // namespace torv::ui
