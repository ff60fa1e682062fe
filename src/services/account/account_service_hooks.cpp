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

void InstallAccountServiceHooks(APICaller& api) {
  api.Services.saveLogin = [](const std::string& mail, const std::string& password, bool guest) {
    CachedDataService::Instance().SaveLogin(mail, password, guest);
  };
  api.Services.storePlayDataCache = [](int playerId, const PlayData& data) {
    CachedDataService::Instance().StorePlayDataCache(playerId, data);
  };
  api.Services.storeCardBackground = [](int playerId, const ApiServiceHooks::ImagePtr& texture,
                                        const std::string& path) {
    CardBackgroundRepository::StoreTextureToChache(playerId, texture, path);
  };
  api.Services.loadCardBackground = [](int playerId, const std::string& path,
                                       std::function<void(ApiServiceHooks::ImagePtr)> done) {
    CardBackgroundRepository::LoadBackgroundTexture(playerId, path, std::move(done));
  };

  // Requests queued for the account that just signed out must not go out for nobody.
  AccountService::Instance().onLogout.Subscribe([&api](torv::rx::Unit) { api.OnLogout(); }).AddTo(api);

  auto& model = AccountModelHooks::Installed();
  model.playDataFromCache = [](int playerId) { return CachedDataService::Instance().GetPlayDataFromCache(playerId); };
  model.fetchPlayerIcon = [](int playerId, const std::string& path, std::function<void(ImagePtr)> done) {
    PlayerRepository::FetchIcon(playerId, path, std::move(done));
  };
  model.cardBackground = [](int index) { return CardBackgroundRepository::GetBy(index); };
  model.switchMasterPlayer = [](int playerId, std::function<void(int)> done) {
    if (auto* queue = APICaller::Instance()) queue->SwitchMasterPlayer(playerId, std::move(done));
  };
  model.sessionCountryCode = [] {
    auto* common = CommonDataManager::Instance();
    auto user = common ? common->User() : nullptr;
    return user ? user->CountryCode : CountryCode::None;
  };
}

void InstallAccountServiceHooks() {
  if (auto* api = APICaller::Instance()) InstallAccountServiceHooks(*api);
}
