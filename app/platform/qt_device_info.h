#pragma once
// The phone's (here: the desktop's) answers for the core: a device identifier made once and
// kept in the data folder, the system language, reachability, and handing addresses to the
// browser and the mail program.

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

#include "platform/device_info.h"

namespace torv::shell {

class QtDeviceInfo : public platform::IDeviceInfo {
 public:
  // Opens an address outside the app; returns whether that was done. Tests pass a recorder,
  // the app the desktop's handler.
  using Opener = std::function<bool(const QUrl&)>;

  QtDeviceInfo(QString dataFolder, std::string appVersion, Opener opener = {});

  std::string UniqueIdentifier() const override;
  platform::SystemLanguage Language() const override;
  bool IsNetReachable() const override;
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return mAppVersion; }

  // Only web addresses are opened; any other scheme (file:, a custom handler ...) is refused
  // with a warning, since the address may come from the server or a settings file.
  bool OpenURL(const std::string& url) override;
  bool ComposeMail(const std::string& to, const std::string& subject, const std::string& body) override;

  // The language of a locale name such as "ja_JP", "zh_TW", "pt-BR".
  static platform::SystemLanguage LanguageOf(const QString& localeName);
  // The mailto: address for a message, every part percent-encoded.
  static QUrl MailUrl(const std::string& to, const std::string& subject, const std::string& body);

 private:
  QString mIdFile;
  std::string mAppVersion;
  Opener mOpener;
  mutable std::string mId;
};

}  // namespace torv::shell
