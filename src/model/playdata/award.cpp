/*
 * Keeps the counts in a short list that is searched from the front; the constructor fixes its
 * types and order, and SetValue changes counts in place and tells the observers.
 */
#include "model/playdata/award.h"

#include <string>

#include "base/log.h"

Award::Award()
    : mItems{{AwardType::DBull, 0},     {AwardType::SBull, 0},       {AwardType::NineCount, 0},
             {AwardType::EightCount, 0}, {AwardType::SevenCount, 0},  {AwardType::SixCount, 0},
             {AwardType::FiveCount, 0},  {AwardType::ThreeInTheBlack, 0}, {AwardType::TON80, 0},
             {AwardType::ThreeInABed, 0}, {AwardType::WhiteHourse, 0}, {AwardType::HatTrick, 0},
             {AwardType::HighTon, 0},    {AwardType::LowTon, 0}} {}

void Award::SetValue(AwardType type, int value) {
  for (auto& entry : mItems) {
    if (entry.first != type) continue;
    // An unchanged count emits nothing, so setting 0 on a new Award is silent.
    if (entry.second == value) return;
    entry.second = value;
    mChanged.OnNext(entry);
    return;
  }
  Log::w("Award: no award type " + std::to_string(static_cast<int>(type)));
}

int Award::GetValue(AwardType type) const {
  for (const auto& entry : mItems)
    if (entry.first == type) return entry.second;
  // An unknown type reads as 0, without a warning.
  return 0;
}
