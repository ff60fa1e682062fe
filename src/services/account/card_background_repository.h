#pragma once
// Card backgrounds: the built-in photos and the player's own picture, cached on the phone
// with the server path it came from.

#include <functional>
#include <memory>
#include <string>

#include "platform/image.h"

class CardBackgroundRepository {
 public:

  // The built-in background of a preset number; 0 is the default, the first photo.
  static torv::platform::ImagePtr GetBy(int index);
  // The cached picture first (when there is one); a download follows unless the cached one
  // is from `path`, so the callback may run twice.
  static void LoadBackgroundTexture(int playerId, const std::string& path, std::function<void(torv::platform::ImagePtr)> callback);
  // A failed download gives the default background and caches nothing.
  static void LoadTextureAndCache(int playerId, const std::string& path, std::function<void(torv::platform::ImagePtr)> callback);
  static void LoadBackgroundIfCached(int playerId, std::function<void(torv::platform::ImagePtr)> callback);
  static void StoreTextureToChache(int playerId, const torv::platform::ImagePtr& tex, const std::string& path);
};
