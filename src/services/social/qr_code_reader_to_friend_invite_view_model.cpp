/*
 * Turns scanned text into a player id, asks the repository to add that friend, and puts the reply
 * into the friend list of the player who asked; OwnCodeText writes the same decimal form that the
 * scan reads.
 */
#include "services/social/qr_code_reader_to_friend_invite_view_model.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "model/account/player.h"
#include "root/common_data_manager.h"
#include "services/social/friend_repository.h"

namespace {

// A whole decimal number in the range of an id, with white space around it allowed.
std::optional<int> ParsePlayerId(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // std::from_chars takes no leading plus, so one is skipped: " +42 " gives 42, "+" alone gives
  // nullopt.
  if (first < last && text[first] == '+') ++first;
  int value = 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + last;
  if (begin == end) return std::nullopt;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // "12a" stops before the end and a number too big for int sets ec; both are refused.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

void QrCodeReaderToFriendInviteViewModel::DetectQRCode(const std::string& value, std::function<void()> callback) {
  const auto id = ParsePlayerId(value);
  if (!id) {
    Log::e("Parse player Id failed. detectValue:" + value);
    if (callback) callback();
    return;
  }
  // Held weakly, so a late reply neither keeps this player alive nor lands on a different current
  // one.
  std::weak_ptr<Player> asked = CurrentSocialPlayer();
  auto done = std::make_shared<std::function<void()>>(std::move(callback));
  FriendRepository::AddFriendByQRCode(
      *id,
      [asked, done](FriendPtr added) {
        if (auto p = asked.lock()) p->AddFriend(added, true);
        if (*done) (*done)();
      },
      [done] {
        if (*done) (*done)();
      });
}

std::string QrCodeReaderToFriendInviteViewModel::OwnCodeText() {
  auto player = CurrentSocialPlayer();
  return player ? std::to_string(player->Id) : std::string();
}
