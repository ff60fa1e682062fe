/*
 * Pairs up a flat key and value list into a form table and can add a signature over the values.
 * Signing reads the flat list rather than the finished table, so it depends on the order and
 * number of values given.
 */
#include "net/transport/url_data.h"

#include "base/conster.h"
#include "base/deployment_settings.h"
#include "base/log.h"
#include "net/transport/digests.h"

namespace TBNetCore {

std::string FormValue::Text() const {
  if (IsText()) return std::get<std::string>(mValue);
  if (IsInteger()) return std::to_string(std::get<std::int64_t>(mValue));
  return {};
}

void FormTable::Set(const std::string& key, FormValue value) {
  // A replaced field keeps its first position, which keeps the order of the form stable.
  for (auto& entry : mEntries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  mEntries.emplace_back(key, std::move(value));
}

const FormValue* FormTable::Find(const std::string& key) const {
  for (const auto& entry : mEntries) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

namespace {

std::optional<FormTable> PairsTable(const std::vector<FormValue>& flatPairs) {
  if (flatPairs.size() % 2 != 0) {
    Log::e("sorry, wrong URL data lenght");
    return std::nullopt;
  }
  FormTable table;
  for (std::size_t i = 0; i < flatPairs.size(); i += 2) table.Set(flatPairs[i].Text(), flatPairs[i + 1]);
  return table;
}

}  // namespace

FormTable MakeURLData(const std::vector<FormValue>& flatPairs, const std::string& sharedKey) {
  auto table = PairsTable(flatPairs);
  if (!table) return {};
  std::vector<FormValue> values;
  values.reserve(flatPairs.size() / 2);
  // Values sit at odd positions. For a, 1, b, 2, a, 3 the signed values are 1, 2, 3, while the
  // table holds a=3 and b=2.
  for (std::size_t i = 1; i < flatPairs.size(); i += 2) values.push_back(flatPairs[i]);
  // Added after the values are collected, so the signature does not cover itself.
  table->Set(Conster::Net::MD5, ValueListSignature(values, sharedKey));
  return *table;
}

FormTable MakeURLData(const std::vector<FormValue>& flatPairs) {
  return MakeURLData(flatPairs, torv::DeploymentSettings::Current().sharedKey);
}

FormTable MakeURLDataWithoutMd5(const std::vector<FormValue>& flatPairs) {
  return PairsTable(flatPairs).value_or(FormTable{});
}

}  // namespace TBNetCore
