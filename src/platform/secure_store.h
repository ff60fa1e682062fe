#pragma once
// Secrets (the stored sign-in password) in the phone's keychain. There is no fall-back to
// plain storage: where no keychain works, Write fails and the secret is simply not kept, so
// the next launch finds nothing and asks the user to sign in.
//
// Calls block until the keychain answers (the shell bounds the wait); main thread only.

#include <optional>
#include <string>

namespace torv::platform {

class ISecureStore {
 public:
  virtual ~ISecureStore() = default;

  // Whether a keychain answered at all; false means every Write will fail.
  virtual bool IsAvailable() const = 0;
  // true once the keychain has the secret. On false nothing is kept, not even an old value
  // under the same key (it is removed, so a stale password never signs in).
  virtual bool Write(const std::string& key, const std::string& secret) = 0;
  // The secret, or nothing when none is kept or the keychain cannot be read.
  virtual std::optional<std::string> Read(const std::string& key) const = 0;
  // true when no secret is kept under the key afterwards.
  virtual bool Remove(const std::string& key) = 0;
};

}  // namespace torv::platform
