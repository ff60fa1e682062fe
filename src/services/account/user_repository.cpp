#include "services/account/user_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "model/account/country_code.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "platform/platform.h"

namespace {

APICaller* Api(const char* what) {
  auto* api = APICaller::Instance();
  if (!api) Log::w(std::string(what) + ": no request queue");
  return api;
}

}  // namespace

void UserRepository::Create(const std::string& mailAddress, const std::string& password,
                            std::function<void(std::shared_ptr<User>)> callback) {
  auto* api = Api("UserRepository::Create");
  if (!api) return;
  // New accounts start in Japanese; the person picks another language in the app.
  api->CreateUser(CountryCodeFactory::Name(CountryCode::Japan), torv::platform::Platform::Device().UniqueIdentifier(), mailAddress,
                  password, std::move(callback));
}

void UserRepository::GuestAccountRegister(const std::string& mailAddress, const std::string& password,
                                          std::function<void(std::shared_ptr<User>)> callback) {
  auto* api = Api("UserRepository::GuestAccountRegister");
  if (!api) return;
  api->RegisterGuestAccount(mailAddress, password, std::move(callback));
}

void UserRepository::GetPlayerList(std::function<void(std::vector<std::shared_ptr<Player>>)> callback) {
  auto* api = Api("UserRepository::GetPlayerList");
  if (!api) return;
  api->GetPlayerList(std::move(callback));
}

void UserRepository::SwitchPlayer(const std::shared_ptr<Player>& old, const std::shared_ptr<Player>& newPlayer,
                                  std::function<void()> callback) {
  if (!old || !newPlayer) {
    Log::w("UserRepository::SwitchPlayer: no player given");
    return;
  }
  auto* api = Api("UserRepository::SwitchPlayer");
  if (!api) return;
  api->SwitchPlayer(old->Id, newPlayer->Id, std::move(callback));
}
