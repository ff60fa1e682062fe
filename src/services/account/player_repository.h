#pragma once
// Server calls about one player: icon, card, creation, edits and deletion. Icons come from
// the phone's cache while the cached copy is from the player's present path.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"

class Player;
class PlayerCard;
class TemporaryPlayer;

class PlayerRepository {
 public:

  // The cached icon when it is current (or no path is given), the built-in default icon when
  // nothing is cached and there is no path, otherwise a download.
  static void FetchIcon(int playerId, const std::string& path, std::function<void(torv::platform::ImagePtr)> callback);
  // Downloads and, for a player of the signed-in account, caches the icon labelled with
  // `path`. The callback gets no image when the download failed.
  static void LoadTextureWithCache(int playerId, const std::string& path, std::function<void(torv::platform::ImagePtr)> callback);
  static void GetCard(int playerId, std::function<void(std::shared_ptr<PlayerCard>)> callback);
  static void Create(const std::string& torvId, const std::string& nickname,
                     std::shared_ptr<TemporaryPlayer> tempPlayer, std::function<void(std::shared_ptr<Player>)> callback);
  static void Update(int playerId, const std::string& torvId, const std::string& nickname,
                     std::function<void()> callback);
  // The two uploads call `onFailed` instead when the picture did not reach the server.
  static void UpdateIcon(int playerId, const std::vector<std::uint8_t>& icon, std::function<void()> callback,
                         std::function<void()> onFailed = {});
  static void UpdateCard(int playerId, int cardColorIndex, int backgroundTypeIndex,
                         const std::vector<std::uint8_t>& cardBackground, std::function<void()> callback,
                         std::function<void()> onFailed = {});
  // The caller removes `player` from the user and switches to `newCurrentPlayer` afterwards.
  static void Delete(const std::shared_ptr<Player>& player, const std::shared_ptr<Player>& newCurrentPlayer,
                     std::function<void(std::shared_ptr<Player>, std::shared_ptr<Player>)> callback);

  // The built-in icon shown for a player without one.
  static torv::platform::ImagePtr DefaultIcon();
};
