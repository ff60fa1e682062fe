#pragma once
// An assets folder whose player icon is one pixel of a given red, and a reader for that red:
// enough to tell which run a cached picture came from.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/local_file_system.h"
#include "platform/png_codec.h"
#include "ui/view_state.h"

namespace torv::ui::testing {

class RedIconAssets {
 public:
  explicit RedIconAssets(std::uint8_t red) {
    static int counter = 0;
    mRoot = std::filesystem::temp_directory_path() /
            ("torv-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(mRoot);
    auto bytes = platform::EncodePng(platform::Image{1, 1, {red, 0, 0, 255}});
    std::ofstream(mRoot / "DefaultPlayerIcon.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    mFiles.emplace(mRoot.string(), mRoot.string());
  }
  ~RedIconAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  RedIconAssets(const RedIconAssets&) = delete;
  RedIconAssets& operator=(const RedIconAssets&) = delete;
  platform::IFileSystem* Files() { return &*mFiles; }

 private:
  std::filesystem::path mRoot;
  std::optional<platform::LocalFileSystem> mFiles;
};

// The red of the image's first pixel; -1 when there is no picture.
inline int Red(const ImageHandle& image) {
  if (image.Empty() || !image.Data()) return -1;
  auto decoded = platform::DecodePng(image.Data()->encoded);
  return decoded ? decoded->pixels[0] : -1;
}

}  // namespace torv::ui::testing
