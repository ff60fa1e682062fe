/*
 * Looks an icon up in a per-run map first and downloads it only on a miss, storing each successful
 * result under its path before the caller hears of it.
 */
#include "services/shop/shop_icons.h"

#include <map>
#include <utility>

#include "api/api_caller.h"
#include "runtime/run_state.h"

namespace {

struct IconStore {
  std::map<std::string, torv::platform::ImagePtr> loaded;
};

IconStore& Icons() {
  return torv::runtime::PerRun<IconStore>();
}

}  // namespace

torv::platform::ImagePtr ShopIcons::Get(const std::string& path) {
  const auto& loaded = Icons().loaded;
  auto it = loaded.find(path);
  return it == loaded.end() ? nullptr : it->second;
}

void ShopIcons::FetchIfNotExist(const std::string& path, std::function<void(torv::platform::ImagePtr)> callback) {
  if (auto icon = Get(path)) {
    if (callback) callback(icon);
    return;
  }
  APICaller* api = APICaller::Instance();
  if (path.empty() || !api) {
    if (callback) callback(nullptr);
    return;
  }
  api->LoadTexture(path, [path, callback = std::move(callback)](torv::platform::ImagePtr image) {
    // A failed download leaves no entry, so a later request for the same path asks the server
    // again.
    if (image) Icons().loaded[path] = image;
    if (callback) callback(image);
  });
}
