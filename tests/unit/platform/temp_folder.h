/*
 * Makes a randomly named directory under the system's temp path and deletes it with its contents
 * on destruction.
 */
#pragma once
// A fresh folder per test, removed afterwards.

#include <filesystem>
#include <random>
#include <algorithm>
#include <string>
#include <vector>

namespace platform_test {

class TempFolder {
 public:
  TempFolder() {
    std::random_device device;
    mPath = std::filesystem::temp_directory_path() / ("torv-platform-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(mPath);
  }
  ~TempFolder() {
    std::error_code ec;
    // Owner rights are restored first, since a test may have taken them away and the removal could
    // then fail. The error code overloads keep the destructor from throwing.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(mPath, ec);
  }
  // A copy's destructor would remove the directory while the other object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  std::string File(const std::string& name) const { return (mPath / name).string(); }
  // Every entry of the folder, by name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(mPath)) names.push_back(e.path().filename().string());
    // Directory iteration order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path mPath;
};

}  // namespace platform_test
