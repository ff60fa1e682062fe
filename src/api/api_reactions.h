#pragma once
// What the request queue needs from the screens: the app-wide loading indicator, the queued
// message dialog and a way to end the app. The screen layer installs one; without it the
// queue still sends and calls back, it just shows nothing.

#include <functional>
#include <optional>
#include <string>

namespace torv::api {

struct ReactionDialog {
  std::string message;  // already localized
  std::optional<std::string> positive;
  std::optional<std::string> negative;
  std::function<void()> onPositive;
  std::function<void()> onNegative;
  bool enableClose = false;
};

class IApiReactions {
 public:
  virtual ~IApiReactions() = default;
  virtual void ShowLoading() = 0;
  virtual void HideLoading() = 0;
  virtual void ShowDialog(ReactionDialog dialog) = 0;
  virtual void QuitApp() = 0;
};

}  // namespace torv::api
