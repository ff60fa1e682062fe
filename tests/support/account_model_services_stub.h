#pragma once
// What the account model asks of the services above it, as a test sets it: each call does
// what the test put in, or without it what the model does with nothing installed (a fresh
// bundle, no picture, no request). A player's icon comes from fetchPlayerIcon, or else from
// fetchIcon. Taken back when it goes.

#include <functional>
#include <memory>
#include <string>

#include "model/account/account_model_hooks.h"

namespace torv::test {

class AccountModelServicesStub final : public IAccountModelServices {
 public:
  AccountModelServicesStub() = default;
  AccountModelServicesStub(const AccountModelServicesStub&) = delete;
  AccountModelServicesStub& operator=(const AccountModelServicesStub&) = delete;
  ~AccountModelServicesStub() override { AccountModelHooks::Uninstall(this); }

  std::function<std::shared_ptr<PlayData>(int playerId)> playDataFromCache;
  std::function<void(const std::string& imagePath, std::function<void(ImagePtr)> done)> fetchIcon;
  std::function<void(int playerId, const std::string& imagePath, std::function<void(ImagePtr)> done)> fetchPlayerIcon;
  std::function<ImagePtr(int index)> cardBackground;
  std::function<void(int playerId, std::function<void(int newMasterPlayer)> done)> switchMasterPlayer;
  std::function<CountryCode()> sessionCountryCode;

  std::shared_ptr<PlayData> PlayDataFromCache(int playerId) const override {
    return playDataFromCache ? playDataFromCache(playerId) : nullptr;
  }
  void FetchIcon(const std::string& imagePath, std::function<void(ImagePtr)> done) override {
    if (fetchIcon) {
      fetchIcon(imagePath, std::move(done));
    } else if (done) {
      done(nullptr);
    }
  }
  void FetchPlayerIcon(int playerId, const std::string& imagePath, std::function<void(ImagePtr)> done) override {
    if (fetchPlayerIcon) {
      fetchPlayerIcon(playerId, imagePath, std::move(done));
    } else if (fetchIcon) {
      fetchIcon(imagePath, std::move(done));
    }
  }
  ImagePtr CardBackground(int index) const override { return cardBackground ? cardBackground(index) : nullptr; }
  void SwitchMasterPlayer(int playerId, std::function<void(int newMasterPlayer)> done) override {
    if (switchMasterPlayer) switchMasterPlayer(playerId, std::move(done));
  }
  CountryCode SessionCountryCode() const override {
    return sessionCountryCode ? sessionCountryCode() : CountryCode::None;
  }
};

}  // namespace torv::test
