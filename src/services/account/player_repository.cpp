#include "services/account/player_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/player.h"
#include "model/account/player_card.h"
#include "services/account/shipped_image.h"
#include "model/account/temporary_player.h"
#include "model/account/user.h"
#include "model/playdata/cached_data_service.h"

namespace {

APICaller* Api(const char* what) {
  auto* api = APICaller::Instance();
  if (!api) Log::w(std::string(what) + ": no request queue");
  return api;
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

torv::platform::ImagePtr PlayerRepository::DefaultIcon() { return torv::account::ShippedImage("DefaultPlayerIcon"); }

void PlayerRepository::FetchIcon(int playerId, const std::string& path, std::function<void(torv::platform::ImagePtr)> callback) {
  auto& cache = CachedDataService::Instance();
  auto cached = cache.GetPlayerIcon(playerId);
  if (cached) {
    const auto storedUrl = cache.GetCachedPlayerIconImagePath(playerId);
    if (IsBlank(path) || (storedUrl && *storedUrl == path)) {
      if (callback) callback(std::make_shared<const torv::platform::Image>(std::move(*cached)));
      return;
    }
  } else if (IsBlank(path)) {
    if (callback) callback(DefaultIcon());
    return;
  }
  LoadTextureWithCache(playerId, path, std::move(callback));
}

void PlayerRepository::LoadTextureWithCache(int playerId, const std::string& path,
                                            std::function<void(torv::platform::ImagePtr)> callback) {
  auto* api = Api("PlayerRepository::LoadTextureWithCache");
  if (!api) return;
  api->LoadTexture(path, [playerId, path, callback](torv::platform::ImagePtr image) {
    if (callback) callback(image);
    if (!image) return;
    auto user = CommonDataManager::SignedInUser();
    auto player = user ? user->FindPlayer(playerId) : nullptr;
    if (!player) return;  // a friend's icon is not kept
    auto& cache = CachedDataService::Instance();
    // The file is labelled with the path it came from (the player's path may have moved on
    // meanwhile, and that label would pass this file off as the newer picture), and only
    // once it is written, for the same reason.
    if (cache.StorePlayerIcon(playerId, *image)) cache.StorePlayerIconPath(playerId, path);
  });
}

void PlayerRepository::GetCard(int playerId, std::function<void(std::shared_ptr<PlayerCard>)> callback) {
  if (auto* api = Api("PlayerRepository::GetCard")) api->GetPlayerCard(playerId, std::move(callback));
}

void PlayerRepository::Create(const std::string& torvId, const std::string& nickname,
                              std::shared_ptr<TemporaryPlayer> tempPlayer,
                              std::function<void(std::shared_ptr<Player>)> callback) {
  if (auto* api = Api("PlayerRepository::Create")) {
    api->CreatePlayer(torvId, nickname, std::move(tempPlayer), std::move(callback));
  }
}

void PlayerRepository::Update(int playerId, const std::string& torvId, const std::string& nickname,
                              std::function<void()> callback) {
  if (auto* api = Api("PlayerRepository::Update")) api->UpdatePlayer(playerId, torvId, nickname, std::move(callback));
}

void PlayerRepository::UpdateIcon(int playerId, const std::vector<std::uint8_t>& icon, std::function<void()> callback,
                                  std::function<void()> onFailed) {
  if (auto* api = Api("PlayerRepository::UpdateIcon")) {
    api->UploadPlayerIconImage(playerId, icon, std::move(callback), std::move(onFailed));
  } else if (onFailed) {
    onFailed();
  }
}

void PlayerRepository::UpdateCard(int playerId, int cardColorIndex, int backgroundTypeIndex,
                                  const std::vector<std::uint8_t>& cardBackground, std::function<void()> callback,
                                  std::function<void()> onFailed) {
  if (auto* api = Api("PlayerRepository::UpdateCard")) {
    api->UploadPlayerCardBakGroundImage(playerId, cardColorIndex, backgroundTypeIndex, cardBackground,
                                        std::move(callback), std::move(onFailed));
  } else if (onFailed) {
    onFailed();
  }
}

void PlayerRepository::Delete(const std::shared_ptr<Player>& player, const std::shared_ptr<Player>& newCurrentPlayer,
                              std::function<void(std::shared_ptr<Player>, std::shared_ptr<Player>)> callback) {
  if (!player || !newCurrentPlayer) {
    Log::w("PlayerRepository::Delete: no player given");
    return;
  }
  auto* api = Api("PlayerRepository::Delete");
  if (!api) return;
  api->DeletePlayer(player->Id, newCurrentPlayer->Id, [player, newCurrentPlayer, callback](std::string msg) {
    Log::i(msg);
    if (callback) callback(player, newCurrentPlayer);
  });
}
