#pragma once
// The web pages the app opens in the browser (the privacy policy, the store pages), served
// by the development server at the paths the deployment settings name, so that no link of
// the app leads to an error page while it runs against it.

#include <string>
#include <vector>

namespace torv::devserver {

struct HtmlPage {
  std::string path;  // without a trailing '/'
  std::string html;
};

std::string PrivacyPolicyPage();
// The page behind a store link ("Android" or "iOS"): there is no store for a development build.
std::string StorePage(const std::string& platform);

// The path of an address ("http://host:port/a/b" -> "/a/b"); empty when it names none.
std::string PagePathOf(const std::string& address);

}  // namespace torv::devserver
