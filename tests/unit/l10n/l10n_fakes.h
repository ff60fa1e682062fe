/*
 * Keeps the state of the phone in plain maps and fields that a test fills in directly and reads
 * back afterwards. L10nPlatform::Reset() builds a new set and installs it, so it has to run before
 * the code under test reaches for a service. Preference writes stay in working maps until Save()
 * copies the strings out, which lets a test tell a stored value from a saved one. Reads of shipped
 * files are counted and can call back into the test, which exposes repeated and nested loads.
 */
#pragma once
// Small in-memory stand-ins for the phone services the language table uses: preferences, the
// persistent folder with the shipped assets beside it, and the device language.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace torv::l10n_test {

class FakePreferences : public platform::IPreferences {
 public:
  // Strings and numbers live in separate maps, so one key can exist in both. This sees either
  // kind, while GetString() and GetInt() look only in their own map.
  bool HasKey(const std::string& key) const override { return mStrings.count(key) || mInts.count(key); }
  void DeleteKey(const std::string& key) override {
    mStrings.erase(key);
    mInts.erase(key);
  }
  void DeleteAll() override {
    mStrings.clear();
    mInts.clear();
  }
  std::string GetString(const std::string& key, const std::string& fallback) const override {
    auto it = mStrings.find(key);
    return it == mStrings.end() ? fallback : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { mStrings[key] = value; }
  int GetInt(const std::string& key, int fallback) const override {
    auto it = mInts.find(key);
    return it == mInts.end() ? fallback : it->second;
  }
  void SetInt(const std::string& key, int value) override { mInts[key] = value; }
  // Booleans share the number map as 1 and 0, so SetBool(key, true) can be read by GetInt() as 1,
  // and any nonzero number reads as true.
  bool GetBool(const std::string& key, bool fallback) const override { return GetInt(key, fallback ? 1 : 0) != 0; }
  void SetBool(const std::string& key, bool value) override { SetInt(key, value ? 1 : 0); }
  std::vector<std::string> GetStringArray(const std::string&) const override { return {}; }
  // Arrays are dropped here, and GetStringArray() gives an empty list whatever was set.
  void SetStringArray(const std::string&, const std::vector<std::string>&) override {}
  bool Save() override {
    // Only strings are copied; numbers and booleans do not show up in mSaved.
    mSaved = mStrings;
    return true;
  }

  // What the last Save() wrote, i.e. what a later launch would see.
  std::map<std::string, std::string> mSaved;

 private:
  std::map<std::string, std::string> mStrings;
  std::map<std::string, int> mInts;
};

class FakeFiles : public platform::IFileSystem {
 public:
  std::string PersistentDataPath() const override { return "/data"; }
  std::optional<std::string> ReadShippedText(const std::string& relativeName) const override {
    // Counted before the search, so a read of a missing file counts too. The hook also runs before
    // the search and may therefore change mShipped or start another load.
    ++mShippedReads;
    if (mOnShippedRead) mOnShippedRead();
    auto it = mShipped.find(relativeName);
    if (it == mShipped.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::vector<std::uint8_t>> ReadShippedBytes(const std::string& relativeName) const override {
    // Goes through the text read, so it raises the same counter and runs the same hook.
    auto text = ReadShippedText(relativeName);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
  }
  bool Exists(const std::string& path) const override { return mFiles.count(path) || mUnreadable.count(path); }
  // Looks only in mFiles. A path listed just in mUnreadable exists but gives nullopt; a path in
  // both maps can be read.
  std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) const override {
    auto it = mFiles.find(path);
    if (it == mFiles.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
    mFiles[path] = std::string(bytes.begin(), bytes.end());
    return true;
  }
  // False when there was no such file. An entry in mUnreadable is left alone, so Exists() stays
  // true for it.
  bool Remove(const std::string& path) override { return mFiles.erase(path) > 0; }

  std::map<std::string, std::string> mFiles;       // persistent folder: path -> content
  std::map<std::string, bool> mUnreadable;         // paths that exist but cannot be read
  std::map<std::string, std::string> mShipped;     // shipped assets: name -> content
  std::function<void()> mOnShippedRead;
  // Mutable because the reading methods are const in the interface.
  mutable int mShippedReads = 0;
};

class FakeDevice : public platform::IDeviceInfo {
 public:
  std::string UniqueIdentifier() const override { return "test-device"; }
  platform::SystemLanguage Language() const override { return mLanguage; }
  bool IsNetReachable() const override { return true; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }

  platform::SystemLanguage mLanguage = platform::SystemLanguage::English;
};

// One set of fakes for the whole test binary (the platform registry keeps raw pointers), made
// fresh for each test by Reset().
struct L10nPlatform {
  FakePreferences prefs;
  FakeFiles files;
  FakeDevice device;

  // Deletes the previous set, so references and pointers from an earlier call are dead afterwards
  // and must be taken again from the result.
  static L10nPlatform& Reset() {
    static L10nPlatform* instance = nullptr;
    delete instance;
    instance = new L10nPlatform();
    platform::Platform::Install(&instance->prefs, &instance->files, &instance->device);
    return *instance;
  }
};

}  // namespace torv::l10n_test
