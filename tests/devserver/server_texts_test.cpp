// The server's texts follow the language the app signed in with: Japanese for a Japanese
// app, English for every other, in refusals, in the texts of answers and in notices.

#include <gtest/gtest.h>

#include "devserver/server_texts.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

// Checks which language the server picks for its texts, first on the lookup alone and then over a
// live connection. LanguageOf turns the value an app sends into a TextLanguage, and Localized
// turns an English text into that language, handing it back unchanged when it has no translation.
// The connected tests sign in through SignInWith, which names the language, then compare the exact
// texts of refusals, answers and notices. The order of steps matters there, since a connection's
// language comes from its sign-in and later requests do not repeat it.
TEST(ServerTextsTest, LanguagesAndTextsTheTableKnows) {
  struct Case {
    const char* value;
    TextLanguage language;
  };
  // Near misses count as English: "Japanese" selects Japanese, but the country name "Japan" does
  // not.
  const Case languages[] = {
      {"jp", TextLanguage::Japanese},  {"Japanese", TextLanguage::Japanese}, {"ja-JP", TextLanguage::Japanese},
      {"en", TextLanguage::English},   {"fr", TextLanguage::English},        {"zh", TextLanguage::English},
      {"", TextLanguage::English},     {"Japan", TextLanguage::English},  // a registration's country
  };
  for (const auto& c : languages) EXPECT_EQ(LanguageOf(c.value), c.language) << c.value;

  EXPECT_EQ(Localized("This machine is full.", TextLanguage::Japanese), "このマシンは満員です。");
  EXPECT_EQ(Localized("This machine is full.", TextLanguage::English), "This machine is full.");
  EXPECT_EQ(Localized("Entered at TORV PRO 1.", TextLanguage::Japanese), "TORV PRO 1にエントリーしました。");
  EXPECT_EQ(Localized("Entered at .", TextLanguage::Japanese), "Entered at .") << "no name, no pattern";
  EXPECT_EQ(Localized("ok", TextLanguage::Japanese), "ok") << "what the app compares stays as it is";
  EXPECT_EQ(Localized("Something new.", TextLanguage::Japanese), "Something new.");
}

class ServerLanguageTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    mAnn = mServer->CreateAccount("ann@torvcard.test", "secret-1");
  }
  // Signs in with the language; the player id, or 0 with the refusal's texts in `texts`.
  std::int64_t SignInWith(AppClient& app, const std::string& password, const char* language,
                          std::vector<std::string>* texts = nullptr) {
    app.Request("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", password}, {"language", language}});
    auto back = app.WaitFor("user.login.back");
    // With no reply at all, texts stays empty, so a caller that checks it fails instead of taking
    // the 0 for a refusal.
    if (!back) return 0;
    if (back->message["ret"] == 1) return std::stoll(back->message["data"]["player"]["playerId"].get<std::string>());
    // A refused sign-in produces both a notice and a reply with ret 0. The notice is taken even
    // when texts is null, or it would be mistaken for the refusal of a later request.
    auto notice = app.WaitFor("notify");
    if (texts && notice) {
      texts->push_back(notice->message["data"]["msg"].get<std::string>());
      texts->push_back(back->message["data"]["msg"].get<std::string>());
    }
    return 0;
  }
  std::string RefusalText(AppClient& app, const std::string& name, const ordered_json& data) {
    // A timeout and an ordinary reply both give "not refused", which matches none of the expected
    // texts.
    auto reply = app.Call(name, 0, data);
    if (!reply || reply->action != "notify") return "not refused";
    return reply->message["data"]["msg"].get<std::string>();
  }
  AccountIds mAnn;
};

TEST_F(ServerLanguageTest, JapaneseSignInGetsJapaneseTexts) {
  auto app = Connect("install-ja");
  std::vector<std::string> texts;
  EXPECT_EQ(SignInWith(*app, "wrong", "jp", &texts), 0);
  const std::string wrong = "メールアドレスまたはパスワードが正しくありません。";
  EXPECT_EQ(texts, (std::vector<std::string>{wrong, wrong})) << "the notice and the reply the app waits for";
  ASSERT_EQ(SignInWith(*app, "secret-1", "jp"), mAnn.playerId);

  EXPECT_EQ(RefusalText(*app, "player.card", {{"playerId", 987654}}), "プレイヤーが見つかりません。");
  const auto torvId = mServer->Storage().GetPlayer(mAnn.playerId)->torvId;
  auto scan = app->Call("qrcode.scanning", 0, {{"torvId", torvId}, {"qrcode", "NOT-A-MACHINE"}});
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->message["data"]["msg"], "このコードはマシンのものではありません。");

  // Resumed after a reconnect, without naming the language again.
  app.reset();
  // The same connect token as before is what lets zeapp.init resume the sign-in, and the language
  // has to come back with it.
  auto again = Connect("install-ja");
  ASSERT_EQ(again->Call("zeapp.init", mAnn.playerId)->action, "zeapp.init.back");
  EXPECT_EQ(RefusalText(*again, "player.card", {{"playerId", 987654}}), "プレイヤーが見つかりません。");

  // Signed out by a sign-in elsewhere, the notice too is in Japanese.
  auto other = Connect("install-en");
  // The newcomer signs in with English, so a Japanese notice shows that the language is that of
  // the session being ended.
  ASSERT_EQ(SignInWith(*other, "secret-1", "en"), mAnn.playerId);
  auto notice = again->WaitFor("other.login");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->message["data"]["msg"], "このアカウントは別の端末でサインインされました。");
}

TEST_F(ServerLanguageTest, RefusalsBeforeAnyPasswordIsCheckedAreInTheLanguageToo) {
  auto app = Connect("install-ja");
  for (int i = 0; i < 5; ++i) ASSERT_EQ(SignInWith(*app, "wrong", "jp"), 0) << i;
  std::vector<std::string> texts;
  // The password is right this time, so only the five failures before it can cause the refusal.
  EXPECT_EQ(SignInWith(*app, "secret-1", "jp", &texts), 0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "サインインの試行回数が多すぎます。1分ほど待ってからもう一度お試しください。");
}

TEST_F(ServerLanguageTest, OtherLanguagesGetEnglish) {
  // Four languages mean four wrong passwords for one account, fewer than the five that bring the
  // too-many-attempts text in the test above.
  for (const char* language : {"en", "fr", "kr", ""}) {
    SCOPED_TRACE(language);
    auto app = Connect(std::string("install-") + language);
    std::vector<std::string> texts;
    EXPECT_EQ(SignInWith(*app, "wrong", language, &texts), 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "The mail address or the password is not correct.");
  }
}

}  // namespace
}  // namespace torv::devserver::test
