/*
 * Holds the preferences as one JSON object behind a mutex. Each accessor locks for its whole run
 * and the getters return copies, so no reference into the store outlives the lock. A missing key
 * or a value of an unsuitable type reads as the fallback, or as an empty list for arrays.
 * Snapshot() and Replace() exchange the whole object at once, which lets a subclass load and save
 * it.
 */
#include "platform/memory_preferences.h"

#include <limits>

namespace torv::platform {

bool MemoryPreferences::HasKey(const std::string& key) const {
  std::lock_guard lock(mMutex);
  return mValues.contains(key);
}

void MemoryPreferences::DeleteKey(const std::string& key) {
  std::lock_guard lock(mMutex);
  mValues.erase(key);
}

void MemoryPreferences::DeleteAll() {
  std::lock_guard lock(mMutex);
  // This must be an empty object and not null, because erasing by key throws on a JSON null.
  mValues = nlohmann::json::object();
}

std::string MemoryPreferences::GetString(const std::string& key, const std::string& fallback) const {
  std::lock_guard lock(mMutex);
  auto it = mValues.find(key);
  // The type is tested first because get() throws on a value of another type.
  return it != mValues.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mMutex);
  mValues[key] = value;
}

int MemoryPreferences::GetInt(const std::string& key, int fallback) const {
  std::lock_guard lock(mMutex);
  auto it = mValues.find(key);
  if (it == mValues.end() || !it->is_number_integer()) return fallback;
  // A hand-edited file may hold any number; one that does not fit is treated as not there.
  if (it->is_number_unsigned()) {
    // The parser stores non-negative integers as unsigned. Read as signed, 18446744073709551615
    // could turn into -1 and pass the range test; here it gives the fallback, as does 3000000000.
    auto v = it->get<std::uint64_t>();
    return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : fallback;
  }
  auto v = it->get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : fallback;
}

void MemoryPreferences::SetInt(const std::string& key, int value) {
  std::lock_guard lock(mMutex);
  mValues[key] = value;
}

bool MemoryPreferences::GetBool(const std::string& key, bool fallback) const {
  std::lock_guard lock(mMutex);
  auto it = mValues.find(key);
  if (it == mValues.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  // Booleans stored as integers (1/0) read back the same way.
  if (it->is_number_integer()) return it->get<std::int64_t>() != 0;
  return fallback;
}

void MemoryPreferences::SetBool(const std::string& key, bool value) {
  std::lock_guard lock(mMutex);
  mValues[key] = value;
}

std::vector<std::string> MemoryPreferences::GetStringArray(const std::string& key) const {
  std::lock_guard lock(mMutex);
  auto it = mValues.find(key);
  std::vector<std::string> out;
  if (it == mValues.end() || !it->is_array()) return out;
  for (const auto& item : *it) {
    // Items of other types are dropped and the rest keep their order: ["a", 1, "b"] reads as "a",
    // "b".
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

void MemoryPreferences::SetStringArray(const std::string& key, const std::vector<std::string>& value) {
  std::lock_guard lock(mMutex);
  mValues[key] = value;
}

// There is nothing to write to, so this succeeds; a store with a file overrides it.
bool MemoryPreferences::Save() { return true; }

nlohmann::json MemoryPreferences::Snapshot() const {
  std::lock_guard lock(mMutex);
  return mValues;
}

// The caller must pass an object, since the setters' access by key throws on a list or a number.
void MemoryPreferences::Replace(nlohmann::json values) {
  std::lock_guard lock(mMutex);
  mValues = std::move(values);
}

}  // namespace torv::platform
