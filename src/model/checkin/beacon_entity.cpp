/*
 * Turns a beacon's numbers into fixed-width texts and joins them into its identifier, minor first.
 * For major 7 and minor 3 the parts are "00007" and "03", and the identifier is "0300007".
 */
#include "model/checkin/beacon_entity.h"

#include <cstdint>
#include <utility>

BeaconEntity::BeaconEntity(std::string uuid, int major, int minor)
    : mUUID(std::move(uuid)),
      mMajor(Padded(major, 5)),
      mMinor(Padded(minor, 2)),
      mType(BeaconType::FromInt(minor)),
      mBeaconId(mMinor + mMajor) {}

std::string BeaconEntity::Padded(int value, int width) {
  // Through 64 bits so the smallest int has a magnitude too.
  const std::int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  // Pads short numbers only; longer ones stay whole.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  // The sign is added after padding, so -7 at width 5 becomes "-00007".
  return wide < 0 ? "-" + digits : digits;
}

std::string BeaconEntity::ToString() const {
  return "Beacon UUID:" + mUUID + " Major:" + mMajor + " Minor:" + mMinor + " Type:" + mType.ToString() +
         " ID:" + mBeaconId;
}
