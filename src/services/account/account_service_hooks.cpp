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
}  // namespace

void InstallAccountServiceHooks(APICaller& api) {
  static AccountKeeping keeping;
  api.SetAccountKeeping(&keeping);

  // Requests queued for the account that just signed out must not go out for nobody.
  AccountService::Instance().onLogout.Subscribe([&api](torv::rx::Unit) { api.OnLogout(); }).AddTo(api);

  auto& model = AccountModelHooks::Installed();
  model.playDataFromCache = [](int playerId) { return CachedDataService::Instance().GetPlayDataFromCache(playerId); };
  model.fetchPlayerIcon = [](int playerId, const std::string& path, std::function<void(torv::platform::ImagePtr)> done) {
    PlayerRepository::FetchIcon(playerId, path, std::move(done));
  };
  model.cardBackground = [](int index) { return CardBackgroundRepository::GetBy(index); };
  model.switchMasterPlayer = [](int playerId, std::function<void(int)> done) {
    if (auto* queue = APICaller::Instance()) queue->SwitchMasterPlayer(playerId, std::move(done));
  };
  model.sessionCountryCode = [] {
    auto user = CommonDataManager::SignedInUser();
    return user ? user->CountryCode : CountryCode::None;
  };
}

void InstallAccountServiceHooks() {
  if (auto* api = APICaller::Instance()) InstallAccountServiceHooks(*api);
}
