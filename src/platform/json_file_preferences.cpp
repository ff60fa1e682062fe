/*
 * Reads the preference file once, at construction, into the values inherited from
 * MemoryPreferences, and writes them back when Save() is called. Changes made through the setters
 * stay in memory until then.
 */
#include "platform/json_file_preferences.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/log.h"
#include "platform/atomic_file.h"

namespace torv::platform {

JsonFilePreferences::JsonFilePreferences(std::string path) : mPath(std::move(path)) { Load(); }

void JsonFilePreferences::Load() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(mPath, ec);
  // A missing file is the normal first start, so it is not logged.
  if (status.type() == fs::file_type::not_found) return;
  if (status.type() != fs::file_type::regular) {
    // Not ours to move: the next save will fail and say so.
    Log::e("preferences file " + mPath + " is not a regular file; starting with empty preferences");
    return;
  }

  std::ifstream in(mPath, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  // Valid JSON that is not an object, such as a list, cannot hold keys and is treated as damaged;
  // so is an empty file.
  if (in && !doc.is_discarded() && doc.is_object()) {
    Replace(std::move(doc));
    return;
  }

  // Keep the damaged file for inspection rather than overwriting it at the next save.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
  std::string aside = mPath + ".corrupt-" + std::to_string(seconds);
  // A second damaged file within the same second gets "-1", then "-2", because a rename could
  // replace the copy kept earlier.
  for (int i = 1; fs::exists(aside, ec); ++i) aside = mPath + ".corrupt-" + std::to_string(seconds) + "-" + std::to_string(i);
  fs::rename(mPath, aside, ec);
  if (ec) {
    Log::e("preferences file " + mPath + " is unreadable and could not be moved aside (" + ec.message() +
           "); starting with empty preferences");
  } else {
    Log::e("preferences file " + mPath + " is unreadable; kept as " + aside + ", starting with empty preferences");
  }
}

bool JsonFilePreferences::Save() {
  std::string error;
  // Snapshot() copies the values under the lock, so the slow disk write runs without holding it. A
  // failed save leaves the values in memory for another try.
  if (!WriteFileAtomically(mPath, Snapshot().dump(2), &error)) {
    Log::e("preferences not saved: " + error);
    return false;
  }
  return true;
}

}  // namespace torv::platform
