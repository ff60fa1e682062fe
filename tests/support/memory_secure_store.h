#pragma once
// A keychain for tests: secrets in memory, and a switch that makes it behave like a machine
// without any keychain (every write fails, nothing is kept).

#include <map>
#include <optional>
#include <string>

#include "platform/secure_store.h"

namespace torv::test {

class MemorySecureStore : public platform::ISecureStore {
 public:
  bool available = true;

  bool IsAvailable() const override { return available; }
  bool Write(const std::string& key, const std::string& secret) override {
    if (!available) {
      mSecrets.erase(key);
      return false;
    }
    mSecrets[key] = secret;
    return true;
  }
  std::optional<std::string> Read(const std::string& key) const override {
    auto it = mSecrets.find(key);
    if (!available || it == mSecrets.end()) return std::nullopt;
    return it->second;
  }
  bool Remove(const std::string& key) override {
    mSecrets.erase(key);
    return true;
  }

 private:
  std::map<std::string, std::string> mSecrets;
};

}  // namespace torv::test
