#pragma once
// Holds the account record of the last successful sign-in, for the whole run.

#include "root/account_entity.h"

namespace PavoFramework {

class DBManager {
 public:
  Native::AccountEntity Account;
};

}  // namespace PavoFramework
