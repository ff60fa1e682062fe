#include "model/checkin/beacon_presence.h"

#include "base/log.h"

BeaconPresence::BeaconPresence(LogTexts texts) : mTexts(texts) { StartTimer(); }

void BeaconPresence::StartTimer() {
  mTimer.Start(TimOutSpan(), [this] { Lost(); });
}

void BeaconPresence::StillAlive() {
  Log::i(mTexts.stillAlive + mBeaconId.value_or(""));
  StartTimer();
}

void BeaconPresence::Lost() {
  Log::i(mTexts.lostBefore + mBeaconId.value_or("") + mTexts.lostAfter);
  // The callback may drop the last owner of this device; keep what it needs.
  if (auto onLost = OnLost) {
    const std::optional<std::string> beaconId = mBeaconId;
    onLost(beaconId);
  }
}
