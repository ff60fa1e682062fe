#pragma once
// One beacon seen in a ranging report. The server knows a beacon by its identifier, the
// zero-padded minor followed by the zero-padded major, so that is also what makes two
// sightings the same beacon; the UUID is kept only as reported.

#include <cstddef>
#include <functional>
#include <string>

#include "model/checkin/beacon_type.h"

class BeaconEntity {
 public:
  BeaconEntity(std::string uuid, int major, int minor);

  const std::string& UUID() const { return mUUID; }
  const std::string& Major() const { return mMajor; }  // at least 5 digits
  const std::string& Minor() const { return mMinor; }  // at least 2 digits
  const ::BeaconType& BeaconType() const { return mType; }
  const std::string& BeaconID() const { return mBeaconId; }

  bool operator==(const BeaconEntity& other) const { return mBeaconId == other.mBeaconId; }
  std::string ToString() const;

  // Decimal with at least `width` digits, zero-padded after any minus sign.
  static std::string Padded(int value, int width);

 private:
  std::string mUUID;
  std::string mMajor;
  std::string mMinor;
  ::BeaconType mType;
  std::string mBeaconId;
};

template <>
struct std::hash<BeaconEntity> {
  std::size_t operator()(const BeaconEntity& b) const noexcept { return std::hash<std::string>()(b.BeaconID()); }
};
