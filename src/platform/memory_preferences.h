#pragma once
// A preference store held in memory only: what tests install, and the base of the file store.

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/preferences.h"

namespace torv::platform {

class MemoryPreferences : public IPreferences {
 public:
  MemoryPreferences() = default;

  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;

  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  int GetInt(const std::string& key, int fallback = 0) const override;
  void SetInt(const std::string& key, int value) override;
  bool GetBool(const std::string& key, bool fallback = false) const override;
  void SetBool(const std::string& key, bool value) override;
  std::vector<std::string> GetStringArray(const std::string& key) const override;
  void SetStringArray(const std::string& key, const std::vector<std::string>& value) override;

  // Nothing to write; always succeeds.
  bool Save() override;

 protected:
  // The whole store as one JSON object, and its replacement; both under the store's lock.
  nlohmann::json Snapshot() const;
  void Replace(nlohmann::json values);

 private:
  mutable std::mutex mMutex;
  nlohmann::json mValues = nlohmann::json::object();
};

}  // namespace torv::platform
