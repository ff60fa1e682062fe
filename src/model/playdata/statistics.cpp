#include "model/playdata/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace torv::stats {

namespace {

constexpr std::array<RatingBand, 5> kBands{{
    {0.f, 5.99f, 0.f},
    {6.f, 3.99f, 0.198f},
    {10.f, 3.99f, 0.398f},
    {14.f, 3.99f, 0.6f},
    {18.f, 1.99f, 0.8f},
}};

int MaxOf(const Award& award, bool (*inGroup)(AwardType)) {
  int best = 0;
  for (const auto& [type, count] : award.AwardDict())
    if (inGroup(type)) best = std::max(best, count);
  return best;
}

// Fixed point with `decimals` digits. printf rounds a value lying exactly halfway to even;
// a player reads 0.125 as 0.13, so exact halves go away from zero.
std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  double rounded = scaled;
  if (std::fabs(scaled) < 1e15 && std::fabs(scaled - std::trunc(scaled)) == 0.5 && scaled / scale == value) {
    rounded = std::round(scaled);  // std::round takes halves away from zero
    value = rounded / scale;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // A tiny negative value rounds to zero; a minus sign in front of it would only confuse.
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

}  // namespace

bool IsInAwardGroup(AwardType type) {
  const int v = static_cast<int>(type);
  return v >= static_cast<int>(AwardType::ThreeInTheBlack) && v <= static_cast<int>(AwardType::LowTon);
}

bool IsInHitAwardGroup(AwardType type) {
  const int v = static_cast<int>(type);
  return v >= static_cast<int>(AwardType::DBull) && v <= static_cast<int>(AwardType::FiveCount);
}

int MaxAwardValue(const Award& award) { return MaxOf(award, &IsInAwardGroup); }
int MaxHitAwardValue(const Award& award) { return MaxOf(award, &IsInHitAwardGroup); }
int AwardScale(int groupMaximum) { return std::max(kAwardScaleFloor, groupMaximum); }

int RatingBandIndex(Rank rank) {
  switch (rank) {
    case Rank::BB:
    case Rank::B: return 1;
    case Rank::AA:
    case Rank::A: return 2;
    case Rank::SS:
    case Rank::S: return 3;
    case Rank::SSS: return 4;
    default: return 0;
  }
}

RatingBand RatingBandOf(Rank rank) { return kBands[static_cast<std::size_t>(RatingBandIndex(rank))]; }

float RatingMeterFill(Rank rank, float rating) {
  const RatingBand band = RatingBandOf(rank);
  return (rating - band.minRating) / band.rotationDivision * 0.2f + band.minRotation;
}

std::string RankMemberName(Rank rank) {
  // The card's short form differs only for NONE.
  return rank == Rank::NONE ? "NONE" : RankExtension::StringValue(rank);
}

std::string Integer(long long value) { return std::to_string(value); }
std::string TwoDecimals(double value) { return Fixed(value, 2); }
std::string SignedTwoDecimals(double value) { return "+" + Fixed(value, 2); }
std::string ParenthesizedTwoDecimals(double value) { return "(" + Fixed(value, 2) + ")"; }
std::string Percent(double value) { return Fixed(value, 2) + "%"; }
std::string WholeNumber(double value) { return Fixed(value, 0); }

}  // namespace torv::stats
