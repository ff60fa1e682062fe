#pragma once
// Secrets in the desktop's keychain (Secret Service, KWallet ...) through QtKeychain. Its
// plain-file fall-back stays off: without a keychain nothing is kept.

#include <QString>
#include <optional>

#include "platform/secure_store.h"

namespace QKeychain {
class Job;
}

namespace torv::shell {

class KeychainSecureStore : public platform::ISecureStore {
 public:
  // `service` groups the app's entries in the keychain; `timeoutMs` bounds each wait, since a
  // keychain that never answers must not freeze the app.
  explicit KeychainSecureStore(QString service, int timeoutMs = 5000);

  bool IsAvailable() const override;
  bool Write(const std::string& key, const std::string& secret) override;
  std::optional<std::string> Read(const std::string& key) const override;
  bool Remove(const std::string& key) override;

 private:
  // Runs the job to its end (or the time-out); false when it timed out.
  bool Run(QKeychain::Job& job) const;
  void NoteBackend(int error) const;

  QString mService;
  int mTimeoutMs;
  mutable std::optional<bool> mAvailable;
};

}  // namespace torv::shell
