/*
 * Turns QtKeychain's asynchronous jobs into blocking calls: each operation builds a job on its
 * stack, and Run waits in a nested event loop until the job finishes or the time-out fires. Read,
 * Write and Remove first ask IsAvailable, whose answer is kept in mAvailable. Once that is false
 * it stays so for the life of the object, since no operation gets as far as a job that could
 * change it.
 */
#include "platform/keychain_secure_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "base/log.h"

namespace torv::shell {

KeychainSecureStore::KeychainSecureStore(QString service, int timeoutMs)
    : mService(std::move(service)), mTimeoutMs(timeoutMs) {}

bool KeychainSecureStore::Run(QKeychain::Job& job) const {
  // The callers own their jobs as locals, so a job must not delete itself.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  // Tells an answer from a time-out. It also skips the wait if start() has already finished the
  // job, because a quit() before exec() has no effect.
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  // The loop is the timer's context, so a timer still pending when the job answers early dies with
  // the loop.
  QTimer::singleShot(mTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  // Keyboard and mouse wait until the keychain answered; the frame driver skips its ticks.
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return finished;
}

void KeychainSecureStore::NoteBackend(int error) const {
  if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented) {
    // An unset value also differs from false, so the first failure is logged and repeats are not.
    if (mAvailable != false) Log::w("no keychain available; passwords are not kept");
    mAvailable = false;
  } else {
    mAvailable = true;
  }
}

bool KeychainSecureStore::IsAvailable() const {
  if (!mAvailable) {
    QKeychain::ReadPasswordJob probe(mService);
    probe.setKey(QStringLiteral("availability-probe"));
    if (!Run(probe)) {
      mAvailable = false;
    } else {
      NoteBackend(probe.error());
      // A missing entry is the expected reply to the probe and shows that the keychain works.
      // Other errors, such as a refused access, count as no keychain here, though NoteBackend
      // alone would accept them.
      if (probe.error() != QKeychain::NoError && probe.error() != QKeychain::EntryNotFound) mAvailable = false;
    }
  }
  return *mAvailable;
}

bool KeychainSecureStore::Write(const std::string& key, const std::string& secret) {
  bool ok = false;
  if (IsAvailable()) {
    QKeychain::WritePasswordJob job(mService);
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(secret));
    ok = Run(job) && job.error() == QKeychain::NoError;
    if (!ok) NoteBackend(job.error());
  }
  if (!ok) {
    // An older secret under this key must not stay behind and sign in later.
    Log::w("the keychain did not keep the secret " + key);
    Remove(key);
  }
  return ok;
}

std::optional<std::string> KeychainSecureStore::Read(const std::string& key) const {
  if (!IsAvailable()) return std::nullopt;
  QKeychain::ReadPasswordJob job(mService);
  job.setKey(QString::fromStdString(key));
  if (!Run(job)) return std::nullopt;
  if (job.error() != QKeychain::NoError) {
    if (job.error() != QKeychain::EntryNotFound) NoteBackend(job.error());
    // A missing entry, an error, a time-out and an absent keychain all look the same to the
    // caller.
    return std::nullopt;
  }
  return job.textData().toStdString();
}

bool KeychainSecureStore::Remove(const std::string& key) {
  if (!IsAvailable()) return true;  // nothing can be kept where no keychain is
  QKeychain::DeletePasswordJob job(mService);
  job.setKey(QString::fromStdString(key));
  if (!Run(job)) return false;
  return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

}  // namespace torv::shell
