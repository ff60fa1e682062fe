#pragma once
// What a beacon-found device (a shop, a home board) shares: the beacon it was found through,
// and a silence timer that each sighting restarts and that reports the device lost when it
// runs out. The log lines say which kind of device it is.

#include <functional>
#include <optional>
#include <string>

#include "model/checkin/beacon_device.h"
#include "model/checkin/silence_timer.h"

class BeaconPresence : public IBeaconDevice {
 public:
  using LostCallback = std::function<void(const std::optional<std::string>& beaconId)>;
  static constexpr double kSilenceTimeoutSeconds = 30.0;

  // The log lines: `stillAlive` + id on each sighting, `lostBefore` + id + `lostAfter` when lost.
  struct LogTexts {
    const char* stillAlive;
    const char* lostBefore;
    const char* lostAfter;
  };

  BeaconPresence(const BeaconPresence&) = delete;
  BeaconPresence& operator=(const BeaconPresence&) = delete;

  // Called when the silence runs out, with the beacon the device was found through. It may
  // drop the last owner of the device.
  LostCallback OnLost;

  const std::optional<std::string>& BeaconId() const final { return mBeaconId; }
  void BeaconId(std::optional<std::string> beaconId) final { mBeaconId = std::move(beaconId); }
  double TimOutSpan() const final { return kSilenceTimeoutSeconds; }
  void StillAlive() final;
  void Lost() final;
  void StartTimer();
  // For good: a device no longer checked in must not report itself lost.
  void StopTimer() { mTimer.Stop(); }
  bool IsTimerRunning() const { return mTimer.IsRunning(); }

 protected:
  // Starts the silence timer at once.
  explicit BeaconPresence(LogTexts texts);
  ~BeaconPresence() override = default;

 private:
  LogTexts mTexts;
  std::optional<std::string> mBeaconId;
  SilenceTimer mTimer;
};
