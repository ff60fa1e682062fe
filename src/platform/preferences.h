#pragma once
// The phone's preference store: strings, integers, booleans and string arrays by key,
// written to disk only on an explicit Save().

#include <string>
#include <vector>

namespace torv::platform {

class IPreferences {
 public:
  virtual ~IPreferences() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;

  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual bool GetBool(const std::string& key, bool fallback = false) const = 0;
  virtual void SetBool(const std::string& key, bool value) = 0;
  virtual std::vector<std::string> GetStringArray(const std::string& key) const = 0;
  virtual void SetStringArray(const std::string& key, const std::vector<std::string>& value) = 0;

  // Writes the store to disk; false (and an error log) when it could not.
  virtual bool Save() = 0;
};

}  // namespace torv::platform
