#include "services/account/account_service_hooks.h"

#include "api/api_caller.h"
#include "root/common_data_manager.h"
#include "model/account/account_model_hooks.h"
#include "services/account/account_service.h"
#include "services/account/card_background_repository.h"
#include "services/account/player_repository.h"
#include "model/account/user.h"
#include "model/playdata/cached_data_service.h"
#include "model/playdata/play_data.h"

namespace {
// The local cache and the card-background store, for the queue's actions. Keeps nothing of
// its own (the run's services do), so one serves every queue of every run.
class AccountKeeping final : public IAccountKeeping {
 public:
  void SaveLogin(const std::string& mail, const std::string& password, bool guest) override {
    CachedDataService::Instance().SaveLogin(mail, password, guest);
  }
  void StorePlayDataCache(int playerId, const PlayData& data) override {
    CachedDataService::Instance().StorePlayDataCache(playerId, data);
  }
  void StoreCardBackground(int playerId, const ImagePtr& texture, const std::string& path) override {
    CardBackgroundRepository::StoreTextureToChache(playerId, texture, path);
  }
  void LoadCardBackground(int playerId, const std::string& path, std::function<void(ImagePtr)> done) override {
    CardBackgroundRepository::LoadBackgroundTexture(playerId, path, std::move(done));
  }
};

// The cache, the player repository, the card backgrounds, the queue and the signed-in user,
// for the account model. Keeps nothing of its own (the run's services do), so one serves
// every run.
class AccountModelServices final : public IAccountModelServices {
 public:
  std::shared_ptr<PlayData> PlayDataFromCache(int playerId) const override {
    return CachedDataService::Instance().GetPlayDataFromCache(playerId);
  }
  // Only players' icons are fetched: a path alone gets an empty answer at once.
  void FetchIcon(const std::string&, std::function<void(ImagePtr)> done) override {
    if (done) done(nullptr);
  }
  void FetchPlayerIcon(int playerId, const std::string& path, std::function<void(ImagePtr)> done) override {
    PlayerRepository::FetchIcon(playerId, path, std::move(done));
  }
  ImagePtr CardBackground(int index) const override { return CardBackgroundRepository::GetBy(index); }
  void SwitchMasterPlayer(int playerId, std::function<void(int)> done) override {
    if (auto* queue = APICaller::Instance()) queue->SwitchMasterPlayer(playerId, std::move(done));
  }
  CountryCode SessionCountryCode() const override {
    auto user = CommonDataManager::SignedInUser();
    return user ? user->CountryCode : CountryCode::None;
  }
};
}  // namespace

void InstallAccountServiceHooks(APICaller& api) {
  static AccountKeeping keeping;
  api.SetAccountKeeping(&keeping);

  // Requests queued for the account that just signed out must not go out for nobody.
  AccountService::Instance().onLogout.Subscribe([&api](torv::rx::Unit) { api.OnLogout(); }).AddTo(api);

  static AccountModelServices model;
  AccountModelHooks::Install(&model);
}

void InstallAccountServiceHooks() {
  if (auto* api = APICaller::Instance()) InstallAccountServiceHooks(*api);
}
