#pragma once
// The numbers of a stats page (zero-one or cricket): the server's latest-30 values, the window
// averages over the games 1-10, 11-20 and 21-30 back, and the two 30-game histories the charts
// draw (slot 0 the latest game).

#include <array>

#include "services/playdata/play_data_view_model.h"

namespace torv::services {

class StatsViewModel : public PlayDataViewModel {
 public:
  using History = std::array<float, 30>;

  virtual double Average80HistoryLatest30() const = 0;
  virtual float Average80HistoryLatest1to10() const = 0;
  virtual float Average80History11to20() const = 0;
  virtual float Average80History21to30() const = 0;
  virtual double Average100HistoryLatest30() const = 0;
  virtual float Average100HistoryLatest1to10() const = 0;
  virtual float Average100HistoryLatest11to20() const = 0;
  virtual float Average100HistoryLatest21to30() const = 0;
  // The bundle's own arrays, valid while the current player's bundle lives.
  virtual const History& ScoreHistory80() const = 0;
  virtual const History& ScoreHistory100() const = 0;
  // Games in the two histories (0 to 30).
  virtual int PlayCount() const = 0;

  // The window average starting at game 1, 11 or 21 (any other start: 0).
  float Average80Window(int start) const;
  float Average100Window(int start) const;
};

class ZeroOneStatsViewModel final : public StatsViewModel {
 public:
  double Average80HistoryLatest30() const override;
  float Average80HistoryLatest1to10() const override;
  float Average80History11to20() const override;
  float Average80History21to30() const override;
  double Average100HistoryLatest30() const override;
  float Average100HistoryLatest1to10() const override;
  float Average100HistoryLatest11to20() const override;
  float Average100HistoryLatest21to30() const override;
  const History& ScoreHistory80() const override;
  const History& ScoreHistory100() const override;
  int PlayCount() const override;
};

class CricketStatsViewModel final : public StatsViewModel {
 public:
  double Average80HistoryLatest30() const override;
  float Average80HistoryLatest1to10() const override;
  float Average80History11to20() const override;
  float Average80History21to30() const override;
  double Average100HistoryLatest30() const override;
  float Average100HistoryLatest1to10() const override;
  float Average100HistoryLatest11to20() const override;
  float Average100HistoryLatest21to30() const override;
  const History& ScoreHistory80() const override;
  const History& ScoreHistory100() const override;
  int PlayCount() const override;
};

}  // namespace torv::services
