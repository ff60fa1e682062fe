#pragma once
// Collects what Qt reports at warning level or above while alive, QML's included, so a UI test
// can fail on any of it.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <ostream>
#include <utility>

// So a failed expectation shows the warnings as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace torv::shell::testing {

class QtMessages {
 public:
  QtMessages() {
    sCurrent = this;
    mPrevious = qInstallMessageHandler(&QtMessages::Handle);
  }
  ~QtMessages() {
    qInstallMessageHandler(mPrevious);
    sCurrent = nullptr;
  }
  QStringList Take() {
    std::lock_guard lock(mMutex);
    return std::exchange(mWarnings, {});
  }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg || !sCurrent) return;
    std::lock_guard lock(sCurrent->mMutex);
    sCurrent->mWarnings << QStringLiteral("%1 (%2:%3)").arg(text, QString::fromUtf8(context.file ? context.file : "?"))
                               .arg(context.line);
  }
  static inline QtMessages* sCurrent = nullptr;
  QtMessageHandler mPrevious = nullptr;
  std::mutex mMutex;
  QStringList mWarnings;
};

}  // namespace torv::shell::testing
