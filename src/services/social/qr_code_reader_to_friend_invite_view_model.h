#pragma once
// Adding a friend by a scanned player code, and the text of this player's own code.

#include <functional>
#include <string>

class QrCodeReaderToFriendInviteViewModel {
 public:
  // A scanned player code: a decimal player id becomes a friend at once. The callback runs
  // in every case (the reader goes back to scanning).
  void DetectQRCode(const std::string& value, std::function<void()> callback);

  // The text of the current player's own code: its player id in decimal; empty when nobody
  // is signed in.
  static std::string OwnCodeText();
};
