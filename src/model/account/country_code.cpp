/*
 * Builds one country table from the header's macro list and searches it from the start by number
 * or name. Text codes are parsed first and then go through FromInt. Unknown numbers and texts log
 * an error and become OtherCountry, while an unknown name gives an empty optional without a log.
 */
#include "model/account/country_code.h"

#include <charconv>
#include <iterator>
#include <system_error>

#include "base/log.h"

namespace {

constexpr CountryCodeInfo kCountries[] = {
#define TORV_COUNTRY_INFO(name, value) {CountryCode::name, #name},
    TORV_COUNTRY_CODES(TORV_COUNTRY_INFO)
#undef TORV_COUNTRY_INFO
};
// Adding or removing a country in the header list means changing this count too.
static_assert(std::size(kCountries) == 110);

const CountryCodeInfo* Find(int value) {
  for (const auto& c : kCountries)
    if (static_cast<int>(c.code) == value) return &c;
  return nullptr;
}

}  // namespace

CountryCode CountryCodeFactory::FromInt(int code) {
  if (const CountryCodeInfo* info = Find(code)) return info->code;
  Log::e("Unexpected country code. " + std::to_string(code));
  return CountryCode::OtherCountry;
}

CountryCode CountryCodeFactory::FromString(const std::string& code) {
  int value = 0;
  const char* end = code.data() + code.size();
  auto [ptr, ec] = std::from_chars(code.data(), end, value);
  if (ec != std::errc() || ptr != end || code.empty()) {
    Log::e("Unexpected country code. " + code);
    return CountryCode::OtherCountry;
  }
  return FromInt(value);
}

std::span<const CountryCodeInfo> CountryCodeFactory::All() { return kCountries; }

std::string CountryCodeFactory::Name(CountryCode code) {
  const CountryCodeInfo* info = Find(static_cast<int>(code));
  // A value outside the table is returned as its digits.
  return info ? info->name : std::to_string(static_cast<int>(code));
}

std::optional<CountryCode> CountryCodeFactory::FromName(const std::string& name) {
  for (const auto& c : kCountries)
    if (name == c.name) return c.code;
  return std::nullopt;
}

std::string CountryFlag::ResourceName(CountryCode code) { return "Flags/" + std::to_string(static_cast<int>(code)); }

void CountryFlag::WarnMissing(CountryCode code) {
  Log::w("Can not find flag. code:" + CountryCodeFactory::Name(code));
}
