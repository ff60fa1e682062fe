/*
 * Writes a new mail address and password into the shared user object, which other holders see too.
 */
#include "root/common_data_manager.h"

#include "base/log.h"

void CommonDataManager::UpdateUser(const std::string& mailadress, const std::string& password) {
  if (!mUser) {
    Log::w("UpdateUser: no user signed in");
    return;
  }
  mUser->mailAddress.SetValue(mailadress);
  mUser->password.SetValue(password);
}
