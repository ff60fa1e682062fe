/*
 * Sorts a minor number by two adjoining closed ranges, so 19 is still a shop, 20 a board and 40
 * undefined.
 */
#include "model/checkin/beacon_type.h"

BeaconType BeaconType::FromInt(int minor) {
  if (minor >= 10 && minor <= 19) return BeaconType(Type::Shop);
  if (minor >= 20 && minor <= 39) return BeaconType(Type::TorvBoard);
  return BeaconType(Type::Undefined);
}

std::string BeaconType::ToString() const {
  switch (mValue) {
    case Type::Shop: return "Shop";
    case Type::TorvBoard: return "TorvBoard";
    case Type::Undefined: break;
  }
  return "Undefined";
}
