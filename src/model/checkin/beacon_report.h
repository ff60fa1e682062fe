#pragma once
// The text a ranging round is reported in: UUID, major and minor of each beacon in range,
// all joined by commas ("uuid,101,10,uuid,345,21"); an empty text means nothing is in range.
// Reading it is kept apart from acting on it, so the parser can be fed anything.

#include <string>
#include <string_view>
#include <vector>

#include "model/checkin/beacon_entity.h"

struct BeaconReport {
  // An empty text: nothing is in range.
  bool empty = false;
  // The field count was not a multiple of three: the whole report means nothing.
  bool malformed = false;
  // The beacons of the report, in report order (repeats included).
  std::vector<BeaconEntity> beacons;
  // Triples skipped because the major or minor was not a 32-bit decimal integer.
  int unreadable = 0;

  static BeaconReport Parse(std::string_view text);
  // A whole decimal 32-bit integer, optional sign, nothing around it.
  static bool ParseInt32(std::string_view text, int& out);
};
