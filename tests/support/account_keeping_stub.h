#pragma once
// What the queue's actions keep for the account, as a test sets it: each call does what the
// test put in, or nothing.

#include <functional>
#include <string>

#include "api/api_caller.h"

namespace torv::test {

class AccountKeepingStub final : public IAccountKeeping {
 public:
  std::function<void(const std::string& mail, const std::string& password, bool guest)> saveLogin;
  std::function<void(int playerId, const PlayData& data)> storePlayDataCache;
  std::function<void(int playerId, const std::string& path, std::function<void(ImagePtr)> done)> loadCardBackground;

  void SaveLogin(const std::string& mail, const std::string& password, bool guest) override {
    if (saveLogin) saveLogin(mail, password, guest);
  }
  void StorePlayDataCache(int playerId, const PlayData& data) override {
    if (storePlayDataCache) storePlayDataCache(playerId, data);
  }
  void StoreCardBackground(int, const ImagePtr&, const std::string&) override {}
  void LoadCardBackground(int playerId, const std::string& path, std::function<void(ImagePtr)> done) override {
    if (loadCardBackground) loadCardBackground(playerId, path, std::move(done));
  }
};

}  // namespace torv::test
