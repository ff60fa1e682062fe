#include <algorithm>

#include "model/playdata/play_data.h"

namespace {

// Slot 0 is the latest game. The sum covers all ten slots of the window even when fewer games
// were played: slots past the play count hold 0 unless an earlier, longer reply filled them.
float WindowAverage(const PlayData::History& history, float count, int start) {
  auto sum = [&](int first) {
    float total = 0;
    for (int i = first; i < first + 10; ++i) total += history[static_cast<std::size_t>(i)];
    return total;
  };
  switch (start) {
    case 1: return count > 0 ? sum(0) / std::min(count, 10.f) : 0.f;
    case 11: return count > 10 ? sum(10) / (count > 20 ? 10.f : count - 10) : 0.f;
    case 21: return count > 20 ? sum(20) / (count - 20) : 0.f;
    default: return 0.f;
  }
}

}  // namespace

float PlayData::CalcZeroOneHistroyAverage(int start, bool _100per) const {
  return WindowAverage(_100per ? _100pprHistory : _80pprHistory, ZeroOnePlayCount, start);
}

float PlayData::CalcCRHistroyAverage(int start, bool _80per) const {
  return WindowAverage(_80per ? _80mprHistory : _100mprHistory, CRPlayCount, start);
}
