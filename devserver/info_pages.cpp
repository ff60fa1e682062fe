/*
 * Builds the HTML of the privacy and store pages as strings and works out the path at which a page
 * is to be served. Both pages pass their title and body through Page, which supplies the shared
 * frame; the functions keep no state.
 */
#include "devserver/info_pages.h"

namespace torv::devserver {

namespace {

// Inserts both arguments as they are, without escaping, and uses the title twice, in the head and
// as the heading. Callers must pass text that is already valid HTML.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         title +
         "</title>\n<style>body{font-family:sans-serif;max-width:40em;margin:1.5em auto;padding:0 1em;"
         "line-height:1.5;color:#222}h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em}</style>\n"
         "</head>\n<body>\n<h1>" +
         title + "</h1>\n" + body + "</body>\n</html>\n";
}

}  // namespace

std::string PrivacyPolicyPage() {
  return Page("TORV CARD privacy policy (development server)",
              "<p>This page is served by the TORV CARD development server. It runs on this computer for "
              "building and testing the app; nothing it keeps leaves this computer.</p>\n"
              "<h2>What the server keeps</h2>\n<ul>\n"
              "<li>your account's mail address and a salted hash of its password, never the password "
              "itself;</li>\n"
              "<li>your players' names, public ids, icons, card backgrounds and play data;</li>\n"
              "<li>shop visits, machine entries, coupons, friends and chat messages;</li>\n"
              "<li>the push token of your device, and digests of the connect tokens that let a device "
              "resume its sign-in.</li>\n</ul>\n"
              "<p>Password reset mails are written to the server's own outbox, not sent.</p>\n"
              "<h2>Deleting your data</h2>\n"
              "<p>Deleting the account in the app removes the account and its players. Removing the "
              "server's database file removes everything.</p>\n"
              "<h2 lang=\"ja\">日本語</h2>\n"
              "<p lang=\"ja\">このページは開発用サーバーが表示しています。サーバーはこのコンピューター上で動作し、"
              "保存したデータ（メールアドレス、パスワードのハッシュ、プレイヤー、プレイデータ、フレンドとチャット）が"
              "外部に送られることはありません。アプリでアカウントを削除すると、アカウントとプレイヤーは削除されます。</p>\n");
}

// The platform name goes into the title unescaped, so it should be a plain word.
std::string StorePage(const std::string& platform) {
  return Page("TORV CARD for " + platform + " (development server)",
              "<p>This is a development build of TORV CARD, served by its development server; there is no "
              "store listing for it. To update, build and start the app again from the source tree.</p>\n"
              "<p lang=\"ja\">開発版のためストアのページはありません。ソースから再度ビルドしてください。</p>\n");
}

std::string PagePathOf(const std::string& address) {
  const auto scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  // Skips the three characters of "://", whose slashes would otherwise be taken for the start of
  // the path.
  const auto slash = address.find('/', scheme + 3);
  if (slash == std::string::npos) return {};
  std::string path = address.substr(slash);
  // The query must go before the trailing slashes, since it hides them from the loop below.
  if (const auto query = path.find_first_of("?#"); query != std::string::npos) path.resize(query);
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace torv::devserver
