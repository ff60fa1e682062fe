/*
 * Supplies the stats pages from the current player's bundle, with one class for zero-one and one
 * for cricket behind a common interface. The base class picks a window by its starting game and
 * calls the virtual getter for it, which the derived class answers from its own part of the
 * bundle. Averages, histories and counts are read anew on each call.
 */
#include "services/playdata/stats_view_model.h"

#include <algorithm>
#include <cmath>

#include "model/playdata/play_data.h"

namespace torv::services {

// Dispatches through the virtual getters: on a cricket page, start 11 leads to
// Average80History11to20 and so to CalcCRHistroyAverage(11, true).
float StatsViewModel::Average80Window(int start) const {
  switch (start) {
    case 1: return Average80HistoryLatest1to10();
    case 11: return Average80History11to20();
    case 21: return Average80History21to30();
    default: return 0;
  }
}

float StatsViewModel::Average100Window(int start) const {
  switch (start) {
    case 1: return Average100HistoryLatest1to10();
    case 11: return Average100HistoryLatest11to20();
    case 21: return Average100HistoryLatest21to30();
    default: return 0;
  }
}

namespace {
// Turns the bundle's float count into a whole number of history slots. Written as !(count > 0) so
// that NaN gives 0 as well as zero and negatives. The rest is rounded, then capped at the 30 slots
// a history has: 12.6 gives 13, 45 gives 30.
int Games(float count) {
  if (!(count > 0)) return 0;
  return std::min(30, static_cast<int>(std::lround(count)));
}
}  // namespace

double ZeroOneStatsViewModel::Average80HistoryLatest30() const { return CurrentPlayerPlayData().Average80PPRHistoryLatest30(); }
// The flag picks the figure: false in the 80 getters, true in the 100 getters.
float ZeroOneStatsViewModel::Average80HistoryLatest1to10() const { return CurrentPlayerPlayData().CalcZeroOneHistroyAverage(1, false); }
float ZeroOneStatsViewModel::Average80History11to20() const { return CurrentPlayerPlayData().CalcZeroOneHistroyAverage(11, false); }
float ZeroOneStatsViewModel::Average80History21to30() const { return CurrentPlayerPlayData().CalcZeroOneHistroyAverage(21, false); }
double ZeroOneStatsViewModel::Average100HistoryLatest30() const { return CurrentPlayerPlayData().Average100PPRHistoryLatest30(); }
float ZeroOneStatsViewModel::Average100HistoryLatest1to10() const { return CurrentPlayerPlayData().CalcZeroOneHistroyAverage(1, true); }
float ZeroOneStatsViewModel::Average100HistoryLatest11to20() const { return CurrentPlayerPlayData().CalcZeroOneHistroyAverage(11, true); }
float ZeroOneStatsViewModel::Average100HistoryLatest21to30() const { return CurrentPlayerPlayData().CalcZeroOneHistroyAverage(21, true); }
// Returns a reference into the bundle, so the chart reads the live array.
const StatsViewModel::History& ZeroOneStatsViewModel::ScoreHistory80() const { return CurrentPlayerPlayData().ZeroOne80PPRHistory(); }
const StatsViewModel::History& ZeroOneStatsViewModel::ScoreHistory100() const { return CurrentPlayerPlayData().ZeroOne100PPRHistory(); }
int ZeroOneStatsViewModel::PlayCount() const { return Games(CurrentPlayerPlayData().ZeroOnePlayCount); }

double CricketStatsViewModel::Average80HistoryLatest30() const { return CurrentPlayerPlayData().Average80MPRHistoryLatest30(); }
// Here the flag runs the other way from zero-one: the 80 getters pass true and the 100 getters
// false. Do not carry a call over from the class above by changing only the function name.
float CricketStatsViewModel::Average80HistoryLatest1to10() const { return CurrentPlayerPlayData().CalcCRHistroyAverage(1, true); }
float CricketStatsViewModel::Average80History11to20() const { return CurrentPlayerPlayData().CalcCRHistroyAverage(11, true); }
float CricketStatsViewModel::Average80History21to30() const { return CurrentPlayerPlayData().CalcCRHistroyAverage(21, true); }
double CricketStatsViewModel::Average100HistoryLatest30() const { return CurrentPlayerPlayData().Average100MPRHistoryLatest30(); }
float CricketStatsViewModel::Average100HistoryLatest1to10() const { return CurrentPlayerPlayData().CalcCRHistroyAverage(1, false); }
float CricketStatsViewModel::Average100HistoryLatest11to20() const { return CurrentPlayerPlayData().CalcCRHistroyAverage(11, false); }
float CricketStatsViewModel::Average100HistoryLatest21to30() const { return CurrentPlayerPlayData().CalcCRHistroyAverage(21, false); }
const StatsViewModel::History& CricketStatsViewModel::ScoreHistory80() const { return CurrentPlayerPlayData().CR80MPRHistory(); }
const StatsViewModel::History& CricketStatsViewModel::ScoreHistory100() const { return CurrentPlayerPlayData().CR100MPRHistory(); }
int CricketStatsViewModel::PlayCount() const { return Games(CurrentPlayerPlayData().CRPlayCount); }

}  // namespace torv::services
