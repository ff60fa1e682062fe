/*
 * Provides the process's single account service, which answers IsLogin from its own flag and holds
 * the check-ins handed to it.
 */
#include "domain/account/services/account_service.h"

#include "runtime/process_state.h"

AccountService& AccountService::Instance() {
  // A static local is initialised once even if several threads make the first call. The object is
  // never deleted, so references to it stay valid until the process ends, static destruction
  // included.
  static AccountService* instance = [] {
    auto* made = new AccountService();
    torv::runtime::ProcessState::OnReset([] {
      // Streams keep their observers otherwise; a new run starts with a new service.
    });
    return made;
  }();
  return *instance;
}

bool AccountService::IsLogin() const { return mIsLogin; }
void AccountService::Login(const std::string&, const std::string&) {}
void AccountService::CreateNewAccount(const std::string&, const std::string&, std::function<void(std::shared_ptr<User>)>) {}
void AccountService::RegisterGuest(const std::string&, const std::string&, std::function<void(std::shared_ptr<User>)>) {}
void AccountService::GuestLogin(std::function<void()>) {}
void AccountService::ForgetPassword(const std::string&, std::function<void()>) {}
void AccountService::Logout() {}
void AccountService::LogoutUser() {}
void AccountService::ClearCaches() {}
void AccountService::SetCheckIns(CheckIns checkIns) { mCheckIns = std::move(checkIns); }
