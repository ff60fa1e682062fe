// The Qt adapters of the platform layer, on this machine's real Qt and file system.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/keychain_secure_store.h"
#include "platform/qt_device_info.h"
#include "support/log_capture.h"

namespace torv::shell {
namespace {

using platform::SystemLanguage;

// For Chinese the region decides: CN and SG are simplified, TW and HK traditional. A real language
// outside the list, such as nl_NL, is Other, while the C locale names no language and is Unknown.
TEST(QtDeviceInfoTest, TellsTheLanguagesTheAppDistinguishes) {
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"ja_JP", SystemLanguage::Japanese},          {"en_GB", SystemLanguage::English},
      {"ko_KR", SystemLanguage::Korean},            {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified}, {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional}, {"es_MX", SystemLanguage::Spanish},
      {"pt_BR", SystemLanguage::Portuguese},        {"th_TH", SystemLanguage::Thai},
      {"nl_NL", SystemLanguage::Other},             {"C", SystemLanguage::Unknown},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(QtDeviceInfo::LanguageOf(QString::fromLatin1(locale)), language) << locale;
  }
}

TEST(QtDeviceInfoTest, KeepsOneIdentifierAndReplacesADamagedOne) {
  QTemporaryDir data;
  // Each call uses a new object, so an equal identifier can come from the data directory but not
  // from an object's memory.
  std::string first = QtDeviceInfo(data.path(), "1.0.0").UniqueIdentifier();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(QtDeviceInfo(data.path(), "1.0.0").UniqueIdentifier(), first);  // a later run

  QFile file(QDir(data.path()).filePath("device-id"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("not an id\n");
  // Closing flushes the damaged text to disk before the next object reads it.
  file.close();
  // Capturing starts after the damage is done, so the warning found below belongs to the
  // replacement.
  test::LogCapture log;
  std::string fresh = QtDeviceInfo(data.path(), "1.0.0").UniqueIdentifier();
  EXPECT_NE(fresh, first);
  EXPECT_EQ(fresh.size(), 32u);
  // The replacement must have been stored too, or this further object would make up yet another
  // one.
  EXPECT_EQ(QtDeviceInfo(data.path(), "1.0.0").UniqueIdentifier(), fresh);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "device identifier"));
}

TEST(QtDeviceInfoTest, OpensOnlyWebAddresses) {
  QList<QUrl> opened;
  QTemporaryDir data;
  // The opener records addresses instead of handing them to the desktop, so the test can tell what
  // would have been opened.
  QtDeviceInfo device(data.path(), "1.0.0", [&](const QUrl& url) {
    opened << url;
    return true;
  });
  test::LogCapture log;
  // A local file, a script, the app's own scheme, a web address without a host, plain words and an
  // empty text. Each has to be refused, with six warnings in all.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "torvcard://login", "http:///nohost",
                              "not a url", ""}) {
    EXPECT_FALSE(device.OpenURL(refused)) << refused;
  }
  EXPECT_TRUE(device.OpenURL("https://example.invalid/Torvboard/privacy"));
  // One entry means that no refused address reached the opener, and makes opened[0] valid to read.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toString(), "https://example.invalid/Torvboard/privacy");
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused to open"), 6);
}

TEST(QtDeviceInfoTest, SaysWhenNoProgramTookTheAddress) {
  QTemporaryDir data;
  // The opener's false has to come back through both OpenURL and ComposeMail.
  QtDeviceInfo device(data.path(), "1.0.0", [](const QUrl&) { return false; });  // no browser, no mail program
  EXPECT_FALSE(device.OpenURL("https://example.invalid/Torvboard/privacy"));
  EXPECT_FALSE(device.ComposeMail("support@example.invalid", "s", "b"));
}

TEST(QtDeviceInfoTest, ComposesAMailWhosePartsCannotAddFields) {
  QList<QUrl> opened;
  QTemporaryDir data;
  QtDeviceInfo device(data.path(), "1.0.0", [&](const QUrl& url) {
    opened << url;
    return true;
  });
  // Subject and body hold characters that separate fields in a mailto address. Left unescaped, the
  // body's &cc= would become a recipient.
  EXPECT_TRUE(device.ComposeMail("support@example.invalid", "Card & stats?", "Line one\nbody=evil&cc=x@y 日本語"));
  // A question mark in the recipient would start the fields early. This call is refused outright,
  // so opened still holds one address.
  EXPECT_FALSE(device.ComposeMail("a@b.example?cc=someone@else.example", "s", "b"));  // refused
  ASSERT_EQ(opened.size(), 1);
  const QUrl& mail = opened[0];
  EXPECT_EQ(mail.scheme(), "mailto");
  EXPECT_EQ(mail.path(), "support@example.invalid");
  QUrlQuery query(mail);
  // Exactly subject and body: the cc inside the body stayed text.
  EXPECT_EQ(query.queryItems().size(), 2);
  // Full decoding turns escapes such as %26 back into &, so the values compare with what was
  // passed in.
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Card & stats?");
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), QString::fromUtf8("Line one\nbody=evil&cc=x@y 日本語"));
}

TEST(KeychainSecureStoreTest, KeepsASecretOnlyWhereAKeychainAnswers) {
  // A unique service, so a developer's real keychain is never touched beyond this entry.
  KeychainSecureStore store(QStringLiteral("torvcard-test-") + QUuid::createUuid().toString(QUuid::Id128), 3000);
  const bool written = store.Write("password", "darts180");
  // Holds on machines with and without a keychain: Write has to succeed exactly where the store
  // says it is available.
  EXPECT_EQ(written, store.IsAvailable());
  if (written) {
    EXPECT_EQ(store.Read("password"), "darts180");
    // Removing the entry clears the machine's keychain again and lets the last check be the same
    // for both outcomes.
    EXPECT_TRUE(store.Remove("password"));
  }
  // Either way nothing is left to read: never a plain-file copy.
  EXPECT_EQ(store.Read("password"), std::nullopt);
}

}  // namespace
}  // namespace torv::shell
