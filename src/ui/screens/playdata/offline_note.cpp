/*
 * Turns the time of the last fetch into the localized note that an offline screen shows, falling
 * back to a fixed text when no fetch time is known.
 */
#include "ui/screens/playdata/offline_note.h"

#include <cstdio>

#include "model/local_clock.h"
#include "services/playdata/play_data_freshness.h"
#include "ui/view_state.h"

namespace torv::ui {

std::string OfflineNote(const PlayDataFreshness& freshness) {
  using domain::LocalClock;
  const auto fetched = freshness.FetchedAt();
  if (!fetched) return ViewState::LookupText("PlayDataOfflineSaved");
  const auto at = LocalClock::ToLocal(*fetched);
  const auto now = LocalClock::ToLocal(LocalClock::Now());
  char when[48];
  // All three date fields must match: a fetch at 23:50 read at 00:10 gets its date, though it is
  // only twenty minutes old.
  if (at.year == now.year && at.month == now.month && at.day == now.day) {
    std::snprintf(when, sizeof when, "%02d:%02d", at.hour, at.minute);
  } else {
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", at.year, at.month, at.day, at.hour, at.minute);
  }
  std::string text = ViewState::LookupText("PlayDataOfflineSince");
  if (const auto token = text.find("{0}"); token != std::string::npos) text.replace(token, 3, when);
  return text;
}

}  // namespace torv::ui
