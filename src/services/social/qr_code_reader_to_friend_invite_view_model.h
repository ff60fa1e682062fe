#pragma once
// Adding a friend by a scanned player code, and the text of this player's own code.

#include <functional>
#include <string>

#include "services/checkin/qr_code_reader_view_model_base.h"

class QrCodeReaderToFriendInviteViewModel : public QRCodeReaderViewModelBase {
 public:
  using QRCodeReaderViewModelBase::QRCodeReaderViewModelBase;

  // A scanned player code: a decimal player id becomes a friend at once. The callback runs
  // in every case (the reader goes back to scanning).
  void DetectQRCode(const std::string& value, std::function<void()> callback) override;
  std::string DoneMessageKey() const override { return "FriendAddedByCode"; }

  // The text of the current player's own code: its player id in decimal; empty when nobody
  // is signed in.
  static std::string OwnCodeText();
};
