#pragma once
// Files under the app's persistent data folder, and the read-only files shipped with the app.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torv::platform {

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // The folder where the app may keep its files (created on demand).
  virtual std::string PersistentDataPath() const = 0;
  // A file shipped with the app (the assets folder), by its relative name, or nothing.
  virtual std::optional<std::string> ReadShippedText(const std::string& relativeName) const = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadShippedBytes(const std::string& relativeName) const = 0;

  // Plain file operations on absolute paths; writes are atomic (temporary file and rename).
  virtual bool Exists(const std::string& path) const = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) const = 0;
  virtual bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
  virtual bool Remove(const std::string& path) = 0;
};

}  // namespace torv::platform
