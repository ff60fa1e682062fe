#pragma once
// The beacons now considered present. Ranging reports only ever add beacons; a beacon
// leaves when the device behind it is gone (its check-in's silence timer, through Lost) or
// all at once when a report says nothing is in range. A beacon already present that shows
// up again is passed to the still-alive sink, which keeps its check-in from expiring.

#include <optional>
#include <string>

#include "model/checkin/beacon_entity.h"
#include "model/checkin/beacon_presence_sink.h"
#include "platform/beacon_host.h"
#include "runtime/component_singleton.h"
#include "runtime/rx/reactive_collection.h"

class BeaconCore : public ComponentSingleton<BeaconCore> {
 public:
  static constexpr double kStateLogSeconds = 60.0;

  torv::rx::ReactiveCollection<BeaconEntity> DetectBeacons;

  // Entry points of the host, on the main thread.
  void OnScanBeacon_Success(const std::string& msg);
  void OnScanBeacon_Failed() {}
  void OnPrintBeaconLog(const std::string& msg);

  bool IsBeaconDetected() const { return DetectBeacons.Count() > 0; }
  // Removes the first beacon with this identifier; nothing when there is none.
  void Lost(const std::string& beaconId);
  void PrintBeaconState() const;

  // The platform bridge; not owned, may be null (the host then ranges without being told).
  void SetBeacon(torv::platform::IBeacon* beacon) { mBeacon = beacon; }
  torv::platform::IBeacon* Beacon() const { return mBeacon; }

  // Where still-alive sightings go for the run: the check-in service hands itself down when
  // it is made. `sink` must outlive the run's use of it or be taken back; without one a
  // sighting only keeps the beacon listed.
  static void SetStillAliveSink(IBeaconPresenceSink* sink);
  // Takes `sink` back if it is the one set.
  static void TakeBackStillAliveSink(const IBeaconPresenceSink* sink);

 protected:
  void Awake() override;

 private:
  void HandleReport(const std::string& msg);

  torv::platform::IBeacon* mBeacon = nullptr;
  // The last report, so the log tells changes, not every ranging round.
  std::optional<std::string> mLastReport;
};
