/*
 * Loads shipped PNG files through a cache keyed by resource path without the extension. The named
 * loaders only build a path and go through Load, so they share its cache and its empty result on
 * failure.
 */
#include "ui/resource_manager.h"

#include <map>
#include <utility>

#include "base/log.h"
#include "platform/platform.h"
#include "runtime/run_state.h"

namespace torv::ui {

namespace {
struct LoadedImages {
  std::map<std::string, ImageHandle> loaded;
};
std::map<std::string, ImageHandle>& Cache() { return runtime::PerRun<LoadedImages>().loaded; }
}  // namespace

ImageHandle ResourceManager::Load(const std::string& resourcePath) {
  auto& cache = Cache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  auto bytes = platform::Platform::Files().ReadShippedBytes(resourcePath + ".png");
  // A failed read is not cached, so a later call tries the file again.
  if (!bytes || bytes->empty()) return {};
  ImageHandle image = ImageHandle::FromEncoded(std::move(*bytes));
  // Handles from encoded bytes get a new id each time; caching this one keeps repeated loads
  // equal.
  cache.emplace(resourcePath, image);
  return image;
}

void ResourceManager::ClearCache() { Cache().clear(); }

ImageHandle ResourceManager::LoadCardBackgroundByIndex(int index) {
  return Load("CardBackground/Photo" + std::to_string(index));
}

ImageHandle ResourceManager::LoadDefaultCardBackground() {
  return LoadCardBackgroundByIndex(kDefaultCardBackgroundIndex);
}

ImageHandle ResourceManager::LoadDefaultPlayerIcon() { return Load("DefaultPlayerIcon"); }

// The fallback flag goes through Load as well, so the result is empty if that file is missing too.
ImageHandle ResourceManager::LoadCountryFlag(int code, const std::string& codeName) {
  ImageHandle flag = Load("Flags/" + std::to_string(code));
  if (!flag.Empty()) return flag;
  Log::w("Can not find flag. code:" + codeName);
  return Load("Flags/" + std::to_string(kFallbackFlagCode));
}

}  // namespace torv::ui
