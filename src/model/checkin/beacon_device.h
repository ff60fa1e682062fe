#pragma once
// A device that a beacon stands for (a shop, a home board): kept checked in while its
// beacon keeps showing up, and lost after a stretch of silence.

#include <optional>
#include <string>

class IBeaconDevice {
 public:
  virtual ~IBeaconDevice() = default;
  // The beacon through which the device was found; empty for a shop checked in by QR code.
  virtual const std::optional<std::string>& BeaconId() const = 0;
  virtual void BeaconId(std::optional<std::string> beaconId) = 0;
  // How long the device may go unseen before it counts as gone, in seconds.
  virtual double TimOutSpan() const = 0;
  virtual void StillAlive() = 0;
  virtual void Lost() = 0;
};
