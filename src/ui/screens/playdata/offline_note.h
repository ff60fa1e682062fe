#pragma once
// The mark a play-data screen shows while its numbers may be old: since when they are, in the
// phone's local time (with the date when they are not from today), or, with no reply in this
// run, that they are the saved ones.

#include <string>

class PlayDataFreshness;

namespace torv::ui {

std::string OfflineNote(const PlayDataFreshness& freshness);

}  // namespace torv::ui
