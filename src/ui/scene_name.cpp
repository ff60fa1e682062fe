/*
 * Converts scenes to names and back by searching one table, so both directions agree for each
 * entry.
 */
#include "ui/scene_name.h"

#include <array>
#include <utility>

namespace torv::ui {

namespace {
// A new scene needs an entry here and a larger array size; without the entry ToString gives its
// number and ParseSceneName cannot find it.
constexpr std::array<std::pair<SceneName, std::string_view>, 11> kNames{{
    {SceneName::EntranceScene, "EntranceScene"},
    {SceneName::LoginScene, "LoginScene"},
    {SceneName::CreateAccountScene, "CreateAccountScene"},
    {SceneName::GuestAccountRegistrationScene, "GuestAccountRegistrationScene"},
    {SceneName::DashBoardScene, "DashBoardScene"},
    {SceneName::QRCodeReaderScene, "QRCodeReaderScene"},
    {SceneName::MessageScene, "MessageScene"},
    {SceneName::MailEditScene, "MailEditScene"},
    {SceneName::PasswordEditScene, "PasswordEditScene"},
    {SceneName::FriendScene, "FriendScene"},
    {SceneName::FriendMessageScene, "FriendMessageScene"},
}};
}  // namespace

std::string ToString(SceneName scene) {
  for (const auto& [value, name] : kNames)
    if (value == scene) return std::string(name);
  // Only a value cast from outside the enumeration gets here; its number is the best name.
  return std::to_string(static_cast<std::int32_t>(scene));
}

// The match is exact and case-sensitive. A number produced by ToString, such as "11", gives
// nothing, so callers must handle the empty result.
std::optional<SceneName> ParseSceneName(std::string_view name) {
  for (const auto& [value, text] : kNames)
    if (text == name) return value;
  return std::nullopt;
}

}  // namespace torv::ui
