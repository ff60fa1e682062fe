#pragma once
// The preference store kept in one JSON file. Save() replaces the file atomically, so a crash
// mid-write leaves the previous contents. A file that does not parse is moved aside (kept for
// inspection as "<name>.corrupt-<time>") and the store starts empty.

#include <string>

#include "platform/memory_preferences.h"

namespace torv::platform {

class JsonFilePreferences : public MemoryPreferences {
 public:
  explicit JsonFilePreferences(std::string path);

  bool Save() override;

  const std::string& Path() const { return mPath; }

 private:
  void Load();

  std::string mPath;
};

}  // namespace torv::platform
