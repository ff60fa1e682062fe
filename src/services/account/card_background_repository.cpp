/*
 * Supplies card pictures from the images shipped with the app, the phone's cache, or a download
 * through the request queue. LoadBackgroundTexture answers from the cache and goes on to
 * LoadTextureAndCache when the stored path is not the wanted one. A finished download reaches the
 * callback first and is then stored, together with its path, which decides whether the next load
 * downloads again.
 */
#include "services/account/card_background_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/player.h"
#include "model/account/player_card.h"
#include "services/account/shipped_image.h"
#include "model/account/user.h"
#include "model/playdata/cached_data_service.h"

namespace {

torv::platform::ImagePtr Cached(int playerId) {
  auto image = CachedDataService::Instance().GetPlayerCard(playerId);
  return image ? std::make_shared<const torv::platform::Image>(std::move(*image)) : nullptr;
}

}  // namespace

torv::platform::ImagePtr CardBackgroundRepository::GetBy(int index) {
  // Index 0 and index 1 both give "CardBackground/Photo1"; 4 gives "CardBackground/Photo4".
  return torv::account::ShippedImage("CardBackground/Photo" + std::to_string(index == 0 ? 1 : index));
}

void CardBackgroundRepository::LoadBackgroundTexture(int playerId, const std::string& path,
                                                     std::function<void(torv::platform::ImagePtr)> callback) {
  if (auto cached = Cached(playerId)) {
    if (callback) callback(cached);
    const auto storedUrl = CachedDataService::Instance().GetCachedPlayerCardImagePath(playerId);
    // A cached picture with no stored path, or a different one, is shown and then replaced: with
    // "a.png" stored and "b.png" wanted, the callback gets the old picture now and the new one
    // after the download.
    if (storedUrl && *storedUrl == path) return;
  }
  LoadTextureAndCache(playerId, path, std::move(callback));
}

void CardBackgroundRepository::LoadTextureAndCache(int playerId, const std::string& path,
                                                   std::function<void(torv::platform::ImagePtr)> callback) {
  auto* api = APICaller::Instance();
  if (!api) {
    Log::w("CardBackgroundRepository::LoadTextureAndCache: no request queue");
    return;
  }
  api->LoadTexture(path, [playerId, path, callback](torv::platform::ImagePtr image) {
    if (!image) {
      Log::e("texture load failed. so set DefaultCardBackground");
      if (callback) callback(GetBy(0));
      return;
    }
    if (callback) callback(image);
    // Looked up when the download ends, not when it began: if nobody is signed in by then, or the
    // user has no player with this id, the picture is shown but not cached.
    auto user = CommonDataManager::SignedInUser();
    auto player = user ? user->FindPlayer(playerId) : nullptr;
    // Labelled with the path it came from, as icons are.
    if (player) StoreTextureToChache(playerId, image, path);
  });
}

// With nothing cached the callback does not run and no download follows, so the caller keeps what
// it already shows.
void CardBackgroundRepository::LoadBackgroundIfCached(int playerId, std::function<void(torv::platform::ImagePtr)> callback) {
  if (auto cached = Cached(playerId)) {
    if (callback) callback(cached);
  }
}

void CardBackgroundRepository::StoreTextureToChache(int playerId, const torv::platform::ImagePtr& tex, const std::string& path) {
  if (!tex) return;
  auto& cache = CachedDataService::Instance();
  // As with icons: the path only beside the file it names.
  if (cache.StorePlayerCardTexture(playerId, *tex)) cache.StorePlayerCardPath(playerId, path);
}
