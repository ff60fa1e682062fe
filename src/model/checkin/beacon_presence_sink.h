#pragma once
// Where the beacon model tells of a beacon already present that shows up again. The model
// owns the interface; the check-in service, which sits above it, implements it and hands
// itself down (BeaconCore::SetStillAliveSink), so the check-in behind the beacon does not
// expire.

class BeaconEntity;

class IBeaconPresenceSink {
 public:
  virtual ~IBeaconPresenceSink() = default;
  virtual void StillAlive(const BeaconEntity& beacon) = 0;
};
