#pragma once
// The rates of the two analysis pages, in percent as the server sends them; the zero-one
// page's mental rate (how often a tried hat trick came off) is derived here.

#include "model/playdata/cricket_analysis.h"
#include "services/playdata/play_data_view_model.h"

namespace torv::services {

class ZeroOneAnalysisViewModel final : public PlayDataViewModel {
 public:
  float AverageBullHitRateLatest5() const;
  float AverageBullHitRateLatest30() const;
  float AverageDBullHitRateLatest5() const;
  float AverageDBullHitRateLatest30() const;
  float AverageLowtonRateLatest5() const;
  float AverageLowtonRateLatest30() const;
  float AverageHatTrickRateLatest5() const;
  float AverageHatTrickRateLatest30() const;
  float AverageMentalRateLatest5() const;
  float AverageMentalRateLatest30() const;
};

class CricketAnalysisViewModel final : public PlayDataViewModel {
 public:
  float TripleRateLatest5() const;
  float TripleRateLatest30() const;
  float KeepRateLatest5() const;
  float KeepRateLatest30() const;
  const CricketAnalysis& Analysis() const;
};

}  // namespace torv::services
