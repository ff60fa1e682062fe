#pragma once
// What the account model needs from the services above it: the local play-data cache, icon
// fetching, the built-in card backgrounds and the master-card request. The app installs them
// at start-up; with a hook absent the model does without (a fresh bundle, no picture, no
// request).

#include <functional>
#include <memory>
#include <string>

#include "model/account/country_code.h"
#include "platform/image.h"
#include "runtime/run_state.h"

class PlayData;

using torv::platform::ImagePtr;

struct AccountModelHooks {
  // The cached bundle of a player, or null when the cache has none.
  std::function<std::shared_ptr<PlayData>(int playerId)> playDataFromCache;
  // Loads the icon at a server path and hands it to the callback (possibly later).
  std::function<void(const std::string& imagePath, std::function<void(ImagePtr)> done)> fetchIcon;
  // The same for a known player, whose cached icon may serve; preferred over fetchIcon when set.
  std::function<void(int playerId, const std::string& imagePath, std::function<void(ImagePtr)> done)> fetchPlayerIcon;
  // The built-in card background of a preset number.
  std::function<ImagePtr(int index)> cardBackground;
  // Asks the server to make playerId the master card; the callback gets the id the reply
  // names as the new master player.
  std::function<void(int playerId, std::function<void(int newMasterPlayer)> done)> switchMasterPlayer;

  // The signed-in account's country, which all its players share.
  std::function<CountryCode()> sessionCountryCode;

  static AccountModelHooks& Installed() {
    return torv::runtime::PerRun<AccountModelHooks>();
  }
};
