#pragma once
// The scenes a transition can load. A member's name is also the name the scene is registered
// under with the runtime.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torv::ui {

enum class SceneName : std::int32_t {
  EntranceScene = 0,
  LoginScene = 1,
  CreateAccountScene = 2,
  GuestAccountRegistrationScene = 3,
  DashBoardScene = 4,
  QRCodeReaderScene = 5,  // never loaded: the QR reader is an overlay
  MessageScene = 6,
  MailEditScene = 7,
  PasswordEditScene = 8,
  FriendScene = 9,
  FriendMessageScene = 10,
};

// The member's name, e.g. "DashBoardScene".
std::string ToString(SceneName scene);
// The member with exactly this name, or nothing.
std::optional<SceneName> ParseSceneName(std::string_view name);

}  // namespace torv::ui
