#pragma once
// Files on a desktop or test machine: a persistent data folder and a read-only assets folder.

#include <string>

#include "platform/file_system.h"

namespace torv::platform {

class LocalFileSystem : public IFileSystem {
 public:
  LocalFileSystem(std::string persistentDir, std::string assetsDir);

  std::string PersistentDataPath() const override;
  // Names must stay inside the assets folder: absolute names, ".." parts and links that lead
  // out of it are refused (nothing, with an error log).
  std::optional<std::string> ReadShippedText(const std::string& relativeName) const override;
  std::optional<std::vector<std::uint8_t>> ReadShippedBytes(const std::string& relativeName) const override;

  bool Exists(const std::string& path) const override;
  std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) const override;
  bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
  bool Remove(const std::string& path) override;

  // The full path of an asset, or nothing when the name would leave the assets folder.
  std::optional<std::string> ResolveShipped(const std::string& relativeName) const;

 private:
  std::string mPersistentDir;
  std::string mAssetsDir;
};

}  // namespace torv::platform
