#pragma once
// The process-wide session holder: the signed-in user from sign-in (or guest start, or
// account creation) to sign-out, and the shop id of the current QR check-in.

#include <memory>
#include <string>

#include "runtime/component_singleton.h"
#include "model/account/user.h"
#include "runtime/rx/reactive_property.h"

class CommonDataManager : public ComponentSingleton<CommonDataManager> {
 public:
  // The signed-in user; null when nobody is signed in.
  std::shared_ptr<::User> User() const { return mUser; }
  void User(std::shared_ptr<::User> user) { mUser = std::move(user); }
  void SetUser(std::shared_ptr<::User> user) { mUser = std::move(user); }
  void Logout() { mUser.reset(); }
  // The signed-in user of the running holder; null when there is no holder or nobody is signed in.
  static std::shared_ptr<::User> SignedInUser() {
    const CommonDataManager* common = Instance();
    return common ? common->User() : nullptr;
  }

  // Sets the signed-in user's mail address and password; with nobody signed in there is no
  // one to update and nothing happens.
  void UpdateUser(const std::string& mailadress, const std::string& password);

  torv::rx::ReactiveProperty<std::string> ShopQRcodeId{std::string()};

 private:
  std::shared_ptr<::User> mUser;
};
