/*
 * Answers the core's questions about the device through Qt and hands addresses over to the
 * desktop. The identifier comes from a file in the data folder, or is made and stored there, and
 * then stays cached in mId for later calls. Web addresses and mails are checked first and then
 * pass through the same mOpener, so one replaced opener sees both.
 */
#include "platform/qt_device_info.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QNetworkInformation>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrlQuery>
#include <QUuid>

#include "base/log.h"

namespace torv::shell {

using platform::SystemLanguage;

// An empty opener is replaced by the desktop's handler here, so OpenURL and ComposeMail can call
// mOpener without testing it.
QtDeviceInfo::QtDeviceInfo(QString dataFolder, std::string appVersion, Opener opener)
    : mIdFile(QDir(dataFolder).filePath(QStringLiteral("device-id"))),
      mAppVersion(std::move(appVersion)),
      mOpener(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })) {}

std::string QtDeviceInfo::UniqueIdentifier() const {
  if (!mId.empty()) return mId;
  // This is the form QUuid::Id128 writes below: 32 lowercase hex digits with no braces or dashes.
  // An empty or cut file fails the match and leads to a new identifier.
  static const QRegularExpression kShape(QStringLiteral("^[0-9a-f]{32}$"));
  QFile in(mIdFile);
  if (in.open(QIODevice::ReadOnly)) {
    QString kept = QString::fromLatin1(in.read(64)).trimmed();
    if (kShape.match(kept).hasMatch()) {
      mId = kept.toStdString();
      return mId;
    }
    // Reached only when the file opened but its text had the wrong form. A file that cannot be
    // opened, as on a first run, goes straight to the new identifier without this warning.
    Log::w("device identifier file unreadable; making a new identifier");
  }
  QString fresh = QUuid::createUuid().toString(QUuid::Id128);
  QSaveFile out(mIdFile);
  // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
  // the earlier file as it was.
  if (out.open(QIODevice::WriteOnly) && out.write(fresh.toLatin1()) == fresh.size() && out.commit()) {
    mId = fresh.toStdString();
  } else {
    // Without a place to keep it the identifier still holds for this run, never changing
    // under the app's feet.
    Log::e("device identifier could not be stored in " + mIdFile.toStdString());
    mId = fresh.toStdString();
  }
  return mId;
}

SystemLanguage QtDeviceInfo::LanguageOf(const QString& localeName) {
  QLocale locale(localeName);
  switch (locale.language()) {
    case QLocale::Japanese: return SystemLanguage::Japanese;
    case QLocale::English: return SystemLanguage::English;
    case QLocale::Korean: return SystemLanguage::Korean;
    case QLocale::Spanish: return SystemLanguage::Spanish;
    case QLocale::French: return SystemLanguage::French;
    case QLocale::German: return SystemLanguage::German;
    case QLocale::Italian: return SystemLanguage::Italian;
    case QLocale::Portuguese: return SystemLanguage::Portuguese;
    case QLocale::Russian: return SystemLanguage::Russian;
    case QLocale::Thai: return SystemLanguage::Thai;
    case QLocale::Chinese:
      // zh_TW resolves to the traditional script; zh_CN, like Chinese in a script other than the
      // traditional one, ends as simplified.
      return locale.script() == QLocale::TraditionalChineseScript ? SystemLanguage::ChineseTraditional
                                                                   : SystemLanguage::ChineseSimplified;
    // QLocale falls back to the C locale for a name it does not know, which gives Unknown; a real
    // language with no case here, such as nl_NL, gives Other.
    case QLocale::C:
    case QLocale::AnyLanguage: return SystemLanguage::Unknown;
    default: return SystemLanguage::Other;
  }
}

SystemLanguage QtDeviceInfo::Language() const {
  // An explicit choice for runs and screenshots in another language than the desktop's.
  QString forced = qEnvironmentVariable("TORVCARD_LOCALE");
  return LanguageOf(forced.isEmpty() ? QLocale::system().name() : forced);
}

bool QtDeviceInfo::IsNetReachable() const {
  // Without a reachability backend (a container, a minimal desktop) nothing says the network
  // is down, so the app tries, as a phone does when it cannot tell.
  static const bool loaded = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
  (void)loaded;  // one attempt per run; a missing backend stays missing
  auto* info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return true;
  // Only Disconnected counts as offline; an unknown or merely local connection still lets the app
  // try.
  return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool QtDeviceInfo::OpenURL(const std::string& url) {
  QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
      parsed.host().isEmpty()) {
    Log::w("refused to open an address that is not a web page");
    return false;
  }
  if (mOpener(parsed)) return true;
  Log::w("the browser could not be opened");
  return false;
}

QUrl QtDeviceInfo::MailUrl(const std::string& to, const std::string& subject, const std::string& body) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(QString::fromStdString(to));
  QUrlQuery query;
  // Encoding each value first keeps its separators from splitting the query: a subject of A&B goes
  // in as A%26B and stays one field.
  auto encode = [](const std::string& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(s)));
  };
  if (!subject.empty()) query.addQueryItem(QStringLiteral("subject"), encode(subject));
  if (!body.empty()) query.addQueryItem(QStringLiteral("body"), encode(body));
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

bool QtDeviceInfo::ComposeMail(const std::string& to, const std::string& subject, const std::string& body) {
  // An address with query or header characters would smuggle its own fields into the mail.
  if (to.find_first_of("?&#\r\n") != std::string::npos) {
    Log::w("refused to compose a mail to a malformed address");
    return false;
  }
  if (mOpener(MailUrl(to, subject, body))) return true;
  Log::w("the mail program could not be opened");
  return false;
}

}  // namespace torv::shell
