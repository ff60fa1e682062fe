/*
 * Serves the zero-one and cricket analysis pages straight from the current player's bundle.
 * Nothing is cached: each getter goes through CurrentPlayerPlayData again, so after a player
 * switch or a new reply a redraw simply calls the same getters. Zero-one figures come from the
 * bundle's Analysis01 part and cricket figures from AnalysisCr.
 */
#include "services/playdata/analysis_view_models.h"

#include "model/playdata/play_data.h"

namespace torv::services {

float ZeroOneAnalysisViewModel::AverageBullHitRateLatest5() const { return CurrentPlayerPlayData().Analysis01.Bull5Rate; }
float ZeroOneAnalysisViewModel::AverageBullHitRateLatest30() const { return CurrentPlayerPlayData().Analysis01.Bull30Rate; }
float ZeroOneAnalysisViewModel::AverageDBullHitRateLatest5() const { return CurrentPlayerPlayData().Analysis01.DBull5Rate; }
float ZeroOneAnalysisViewModel::AverageDBullHitRateLatest30() const { return CurrentPlayerPlayData().Analysis01.DBull30Rate; }
float ZeroOneAnalysisViewModel::AverageLowtonRateLatest5() const { return CurrentPlayerPlayData().Analysis01.LowTon5Rate; }
float ZeroOneAnalysisViewModel::AverageLowtonRateLatest30() const { return CurrentPlayerPlayData().Analysis01.LowTon30Rate; }
float ZeroOneAnalysisViewModel::AverageHatTrickRateLatest5() const { return CurrentPlayerPlayData().Analysis01.HatTrick5Rate; }
float ZeroOneAnalysisViewModel::AverageHatTrickRateLatest30() const { return CurrentPlayerPlayData().Analysis01.HatTrick30Rate; }
// Unlike the rates above, which are stored fields, the mental rate is a method of the analysis
// record, worked out when asked.
float ZeroOneAnalysisViewModel::AverageMentalRateLatest5() const { return CurrentPlayerPlayData().Analysis01.Mental5Rate(); }
float ZeroOneAnalysisViewModel::AverageMentalRateLatest30() const { return CurrentPlayerPlayData().Analysis01.Mental30Rate(); }

float CricketAnalysisViewModel::TripleRateLatest5() const { return CurrentPlayerPlayData().AnalysisCr.TripleRateLatest5; }
float CricketAnalysisViewModel::TripleRateLatest30() const { return CurrentPlayerPlayData().AnalysisCr.TripleRateLatest30; }
float CricketAnalysisViewModel::KeepRateLatest5() const { return CurrentPlayerPlayData().AnalysisCr.KeepRateLatest5; }
float CricketAnalysisViewModel::KeepRateLatest30() const { return CurrentPlayerPlayData().AnalysisCr.KeepRateLatest30; }
// Hands out the bundle's own record, not a copy, so a caller should not hold the reference across
// a player switch.
const CricketAnalysis& CricketAnalysisViewModel::Analysis() const { return CurrentPlayerPlayData().AnalysisCr; }

}  // namespace torv::services
