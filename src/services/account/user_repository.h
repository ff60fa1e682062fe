#pragma once
// Server calls about the account itself: registration, guest upgrade (also used to change the
// mail address or password), the player list and the current-player switch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Player;
class User;

class UserRepository {
 public:
  // Registers a new account with the phone's identifier as its device token.
  static void Create(const std::string& mailAddress, const std::string& password,
                     std::function<void(std::shared_ptr<User>)> callback);
  static void GuestAccountRegister(const std::string& mailAddress, const std::string& password,
                                   std::function<void(std::shared_ptr<User>)> callback);
  static void GetPlayerList(std::function<void(std::vector<std::shared_ptr<Player>>)> callback);
  // Sent on behalf of `old`, the player that was current until now.
  static void SwitchPlayer(const std::shared_ptr<Player>& old, const std::shared_ptr<Player>& newPlayer,
                           std::function<void()> callback);
};
