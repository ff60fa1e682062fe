// Feeds arbitrary file texts to the language table's loader and looks a few keys up, so a
// damaged or hostile Language.txt in the persistent folder can never crash the app.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "l10n/db_manager_language.h"
#include "platform/platform.h"

namespace {

using namespace torv::platform;

class Prefs : public IPreferences {
 public:
  bool HasKey(const std::string& key) const override { return mValues.count(key) > 0; }
  void DeleteKey(const std::string& key) override { mValues.erase(key); }
  void DeleteAll() override { mValues.clear(); }
  std::string GetString(const std::string& key, const std::string& fallback) const override {
    auto it = mValues.find(key);
    return it == mValues.end() ? fallback : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { mValues[key] = value; }
  int GetInt(const std::string&, int fallback) const override { return fallback; }
  void SetInt(const std::string&, int) override {}
  bool GetBool(const std::string&, bool fallback) const override { return fallback; }
  void SetBool(const std::string&, bool) override {}
  std::vector<std::string> GetStringArray(const std::string&) const override { return {}; }
  void SetStringArray(const std::string&, const std::vector<std::string>&) override {}
  bool Save() override { return true; }

 private:
  std::map<std::string, std::string> mValues;
};

// No shipped file: a lookup that finds almost no entities tries it and carries on.
class Files : public IFileSystem {
 public:
  std::string PersistentDataPath() const override { return "/nowhere"; }
  std::optional<std::string> ReadShippedText(const std::string&) const override { return std::nullopt; }
  std::optional<std::vector<std::uint8_t>> ReadShippedBytes(const std::string&) const override { return std::nullopt; }
  bool Exists(const std::string&) const override { return false; }
  std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string&) const override { return std::nullopt; }
  bool WriteBytes(const std::string&, const std::vector<std::uint8_t>&) override { return false; }
  bool Remove(const std::string&) override { return false; }
};

class Device : public IDeviceInfo {
 public:
  std::string UniqueIdentifier() const override { return "fuzz"; }
  SystemLanguage Language() const override { return SystemLanguage::Japanese; }
  bool IsNetReachable() const override { return false; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "0.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Prefs prefs;
  static Files files;
  static Device device;
  static bool installed = [] {
    Log::EnableLog = false;
    Platform::Install(&prefs, &files, &device);
    return true;
  }();
  (void)installed;

  const std::string text(reinterpret_cast<const char*>(data), size);
  PavoFramework::DBManager_Language lan;
  lan.LoadLanguagesFile(text);

  // Header names become language choices; a lookup must answer whatever was loaded.
  for (const auto& [name, value] : lan.LanguageList()) {
    lan.SetLanguage(name);
    (void)lan.CheckLanguageData(value);
    break;
  }
  for (const auto& entity : PavoFramework::DBManager_Language::Entities()) {
    if (entity.Key.empty()) continue;
    // Never empty for a key: a text or the key itself.
    if (lan.CheckLanguageData(entity.Key).empty()) std::abort();
    break;
  }
  if (lan.CheckLanguageData("Yes").empty()) std::abort();
  lan.ReNewLanguage();
  return 0;
}
