/*
 * Converts ranks between text, enum value and colours. One name table serves both directions:
 * FromName searches it and returns the index as the rank, StringValue indexes it with the rank,
 * and FromString adds the logged fallback.
 */
#include "model/playdata/rank.h"

#include <cstdint>
#include <iterator>

#include "base/log.h"

namespace {

// The order must match the numeric values of Rank: "AA" stands at index 4 because Rank::AA is 4.
constexpr const char* kNames[] = {"NONE", "SSS", "SS", "S", "AA", "A", "BB", "B", "CC", "C"};

// Splits 0xRRGGBB into opaque channels from 0 to 1; 0xFDD835 gives 253/255, 216/255 and 53/255.
constexpr torv::Color Hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, 1.f};
}

}  // namespace

std::optional<Rank> RankExtension::FromName(const std::string& text) {
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
    if (text == kNames[i]) return static_cast<Rank>(i);
  return std::nullopt;
}

Rank RankExtension::FromString(const std::string& text) {
  if (auto rank = FromName(text)) return *rank;
  Log::e("Unexpected rankString. " + text);
  return Rank::NONE;
}

RankGradation RankExtension::RankColor(Rank rank) {
  switch (rank) {
    case Rank::SSS: return {Hex(0xFDD835), Hex(0x5D4037)};
    case Rank::SS:
    case Rank::S: return {Hex(0xE0E0E0), Hex(0x616161)};
    case Rank::AA:
    case Rank::A: return {Hex(0xEC407A), Hex(0xD50000)};
    case Rank::BB:
    case Rank::B: return {Hex(0xC6FF00), Hex(0x64DD17)};
    case Rank::CC:
    case Rank::C: return {Hex(0x18FFFF), Hex(0x1E88E5)};
    default: return {};
  }
}

std::string RankExtension::StringValue(Rank rank) {
  const int i = static_cast<int>(rank);
  // The range check keeps a number cast to Rank, such as 10, from reading past the table.
  if (rank == Rank::NONE || i < 0 || i >= static_cast<int>(std::size(kNames))) return "--";
  return kNames[i];
}
