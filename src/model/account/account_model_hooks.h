#pragma once
// What the account model needs from the services above it: the local play-data cache, icon
// fetching, the built-in card backgrounds, the master-card request and the signed-in
// account's country. The model owns the interface, IAccountModelServices; the account
// services implement it and install it at start-up. With none installed the model does
// without (a fresh bundle, no picture, no request).

#include <functional>
#include <memory>
#include <string>

#include "model/account/country_code.h"
#include "platform/image.h"
#include "runtime/run_state.h"

class PlayData;

using torv::platform::ImagePtr;

class IAccountModelServices {
 public:
  virtual ~IAccountModelServices() = default;
  // The cached bundle of a player, or null when the cache has none.
  virtual std::shared_ptr<PlayData> PlayDataFromCache(int playerId) const = 0;
  // Loads the icon at a server path and hands it to `done` (possibly later; null when there
  // is none).
  virtual void FetchIcon(const std::string& imagePath, std::function<void(ImagePtr)> done) = 0;
  // The same for a known player, whose cached icon may serve.
  virtual void FetchPlayerIcon(int playerId, const std::string& imagePath, std::function<void(ImagePtr)> done) = 0;
  // The built-in card background of a preset number.
  virtual ImagePtr CardBackground(int index) const = 0;
  // Asks the server to make playerId the master card; `done` gets the id the reply names as
  // the new master player.
  virtual void SwitchMasterPlayer(int playerId, std::function<void(int newMasterPlayer)> done) = 0;
  // The signed-in account's country, which all its players share.
  virtual CountryCode SessionCountryCode() const = 0;
};

struct AccountModelHooks {
  // For the run; `services` must outlive the run's use of it or be taken back with Uninstall.
  static void Install(IAccountModelServices* services) { Run().services = services; }
  // Takes `services` back if it is the one installed.
  static void Uninstall(const IAccountModelServices* services) {
    if (Run().services == services) Run().services = nullptr;
  }
  // The installed services, or null.
  static IAccountModelServices* Installed() { return Run().services; }

 private:
  struct Installation {
    IAccountModelServices* services = nullptr;
  };
  static Installation& Run() { return torv::runtime::PerRun<Installation>(); }
};
