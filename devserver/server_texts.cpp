/*
 * Translates the server's English messages just before they are shown, using the English sentence
 * itself as the key. A language setting is first reduced to one of two languages; then a linear
 * search of a fixed table finds the sentence, either whole or as a pattern with one variable part
 * that is carried over. Whatever the table lacks stays English, so a missing translation never
 * loses a message.
 */
#include "devserver/server_texts.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace torv::devserver {

namespace {

// One message in both languages. At most one "{}" in the English text marks a variable part; the
// views point at string literals, so they stay valid for the whole run.
struct Entry {
  std::string_view english;
  std::string_view japanese;
};

// The English side must match the sent sentence byte for byte, so rewording a message elsewhere
// means changing it here too, or it goes out untranslated. The search stops at the first match: a
// pattern that also covers another entry's sentence has to stand after that entry.
constexpr Entry kTexts[] = {
    // Sign-in and accounts.
    {"Please sign in first.", "先にサインインしてください。"},
    {"The mail address or the password is not correct.", "メールアドレスまたはパスワードが正しくありません。"},
    {"This account has no player.", "このアカウントにはプレイヤーがいません。"},
    {"Please enter a valid mail address.", "正しいメールアドレスを入力してください。"},
    {"Please enter a password.", "パスワードを入力してください。"},
    {"This mail address is already registered.", "このメールアドレスはすでに登録されています。"},
    {"The account could not be created.", "アカウントを作成できませんでした。"},
    {"The guest account could not be created.", "ゲストアカウントを作成できませんでした。"},
    {"The account could not be updated.", "アカウントを更新できませんでした。"},
    {"The account could not be deleted.", "アカウントを削除できませんでした。"},
    {"Too many sign-in attempts. Please wait a minute and try again.",
     "サインインの試行回数が多すぎます。1分ほど待ってからもう一度お試しください。"},
    {"Too many accounts were created from this network. Please try again later.",
     "このネットワークから作成されたアカウントが多すぎます。しばらくしてからもう一度お試しください。"},
    {"This account was signed in on another device.", "このアカウントは別の端末でサインインされました。"},
    {"The session token is not valid.", "セッションが無効です。"},
    // Players.
    {"This player does not belong to the signed-in account.", "このプレイヤーはサインイン中のアカウントのものではありません。"},
    {"This TORV ID is not one of the signed-in account's players.",
     "このTORV IDはサインイン中のアカウントのプレイヤーではありません。"},
    {"The player was not found.", "プレイヤーが見つかりません。"},
    {"The TORV ID must have 6 to 15 characters.", "TorvIDは6文字以上15文字以内にしてください。"},
    {"Please enter a nickname.", "ニックネームを入力してください。"},
    {"No more players can be added to this account.", "このアカウントにはこれ以上プレイヤーを追加できません。"},
    {"This TORV ID is already in use.", "このTORV IDはすでに使われています。"},
    {"The player could not be created.", "プレイヤーを作成できませんでした。"},
    {"Please choose another of your players to continue with.", "引き続き使う別のプレイヤーを選んでください。"},
    {"The last player of an account cannot be deleted.", "アカウントの最後のプレイヤーは削除できません。"},
    {"Unknown game.", "不明なゲームです。"},
    // Shops, machines, boards, coupons.
    {"No shop was found here.", "ここでは店舗が見つかりませんでした。"},
    {"No board was found here.", "ここではボードが見つかりませんでした。"},
    {"The shop was not found.", "店舗が見つかりません。"},
    {"The machine was not found.", "マシンが見つかりません。"},
    {"This machine is offline.", "このマシンはオフラインです。"},
    {"This machine is full.", "このマシンは満員です。"},
    {"You are not entered at this machine.", "このマシンにはエントリーしていません。"},
    {"This code does not belong to a machine.", "このコードはマシンのものではありません。"},
    {"Entered at {}.", "{}にエントリーしました。"},
    {"Left {}.", "{}から退出しました。"},
    {"The coupon was not found.", "クーポンが見つかりません。"},
    {"This coupon is not yours.", "このクーポンはあなたのものではありません。"},
    // Friends and chat.
    {"You can do this only with your friends.", "この操作はフレンドとのみ行えます。"},
    {"This friend does not take messages from you.", "このフレンドはあなたからのメッセージを受け付けていません。"},
    {"You are sending messages too quickly. Please wait a moment and try again.",
     "メッセージの送信が速すぎます。少し待ってからもう一度お試しください。"},
    // Requests in general.
    {"Unknown action.", "不明なリクエストです。"},
    {"The request is not well formed.", "リクエストの形式が正しくありません。"},
    {"The request was damaged on the way.", "リクエストが途中で壊れました。"},
    {"The request needs {}.", "リクエストに必要な項目がありません。"},
    {"The server could not complete the request.", "サーバーはリクエストを完了できませんでした。"},
    {"The app version is missing.", "アプリのバージョンがありません。"},
    {"The app version is not valid.", "アプリのバージョンが正しくありません。"},
    {"The device token is missing.", "デバイストークンがありません。"},
    {"The server is restarting.", "サーバーを再起動しています。"},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Case does not matter, and a region may follow after "-" or "_": "ja-JP" becomes "ja-jp" and
// counts as Japanese. A bare "ja" prefix is not enough, so "jav" gives English, as do an empty and
// an unknown value.
TextLanguage LanguageOf(const std::string& value) {
  const std::string v = Lower(value);
  if (v == "jp" || v == "ja" || v == "japanese" || v.rfind("ja-", 0) == 0 || v.rfind("ja_", 0) == 0) {
    return TextLanguage::Japanese;
  }
  return TextLanguage::English;
}

std::string Localized(const std::string& english, TextLanguage language) {
  // English needs no search, so the text goes back as it came, whether or not the table lists it.
  if (language == TextLanguage::English) return english;
  const std::string_view text = english;
  for (const auto& entry : kTexts) {
    const auto hole = entry.english.find("{}");
    if (hole == std::string_view::npos) {
      if (text == entry.english) return std::string(entry.japanese);
      continue;
    }
    const auto before = entry.english.substr(0, hole), after = entry.english.substr(hole + 2);
    // The length test demands at least one character in the hole and keeps the two fixed parts
    // from overlapping; without it the subtraction below could wrap around. "Left ." is exactly as
    // long as its fixed parts, so it is no match for "Left {}."
    if (text.size() <= before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after)) continue;
    // For "Entered at Dart Hall." the fixed parts take 11 and 1 of the 21 characters, which leaves
    // the 9 of "Dart Hall".
    const auto name = text.substr(before.size(), text.size() - before.size() - after.size());
    std::string out(entry.japanese);
    // A translation may have no hole, as with "The request needs {}."; the variable part is then
    // dropped and the Japanese sentence stands by itself.
    if (const auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, name);
    return out;
  }
  return english;
}

}  // namespace torv::devserver
