#pragma once
// What the session asks of the app above it. The session owns these interfaces; the layers
// above implement them and hand them down, so nothing here includes upward.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace torv::net {

// Who the session speaks for, from the root manager that makes the session manager: the
// acting player of requests, the public ids the beacon and code requests name, and where the
// signed-in player's record of a sign-in reply goes.
class ISessionAccount {
 public:
  virtual ~ISessionAccount() = default;
  virtual std::int64_t CurrentPlayerId() const = 0;
  virtual std::string AccountTorvId() const = 0;
  virtual std::string CurrentPlayerTorvId() const = 0;
  virtual void SignedInPlayer(const nlohmann::ordered_json& player) = 0;
};

// How a reconnect is signed in again, from the account service: whether an account is signed
// in on this phone (only then does a reconnect need a sign-in), and the sign-in with the
// stored sign-in through Login (false when nothing is stored).
class ISignInAgain {
 public:
  virtual ~ISignInAgain() = default;
  virtual bool IsSignedIn() const = 0;
  virtual bool SignInAgain() = 0;
};

// Whether a shop check-in is under way, from the check-in service: the session asks for a
// shop's machine list only then.
class IShopCheckIn {
 public:
  virtual ~IShopCheckIn() = default;
  virtual bool IsCheckingInShop() const = 0;
};

}  // namespace torv::net
