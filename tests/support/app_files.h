#pragma once
// A phone's files for a test: a data folder of its own (removed afterwards) and the assets the
// app ships, read from the source tree.

#include <filesystem>
#include <string>

#include "platform/local_file_system.h"
#include "unit/platform/temp_folder.h"

namespace torv::test {

class AppFiles {
 public:
  AppFiles() : mFiles(mFolder.Path().string(), std::string(TORV_SOURCE_DIR) + "/assets") {}
  AppFiles(const AppFiles&) = delete;
  AppFiles& operator=(const AppFiles&) = delete;

  platform::LocalFileSystem& Files() { return mFiles; }
  const std::filesystem::path& DataPath() const { return mFolder.Path(); }

 private:
  platform_test::TempFolder mFolder;
  platform::LocalFileSystem mFiles;
};

}  // namespace torv::test
