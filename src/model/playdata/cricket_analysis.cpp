/*
 * Bridges between numbers and the separate mark fields in opposite directions: reading by index
 * counts down from nine marks, writing by mark number counts up from one.
 */
#include "model/playdata/cricket_analysis.h"

#include "base/log.h"

float CricketAnalysis::GetMark(int index) const {
  switch (index) {
    case 0: return Mark9;
    case 1: return Mark8;
    case 2: return Mark7;
    case 3: return Mark6;
    case 4: return Mark5;
    case 5: return Mark4;
    case 6: return Mark3;
    case 7: return Mark2;
    case 8: return Mark1;
    case 9: return NoMark;
    default: Log::e("Mark index is invalid."); return NoMark;
  }
}

void CricketAnalysis::SetMarkCount(int marks, float value) {
  float* slots[] = {&Mark1, &Mark2, &Mark3, &Mark4, &Mark5, &Mark6, &Mark7, &Mark8, &Mark9};
  // SetMarkCount(9, v) fills slots[8], Mark9, which GetMark(0) returns; numbers outside 1 to 9
  // change nothing.
  if (marks >= 1 && marks <= 9) *slots[marks - 1] = value;
}
