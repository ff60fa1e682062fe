#pragma once
// Machine entry by QR code: the text goes to the server, which says whether it is a machine's
// code; after a one-second pause the entry is confirmed, and when the machine stands in a shop
// the app checks in to that shop as well.

#include <functional>
#include <string>

#include "services/checkin/qr_code_reader_view_model_base.h"

class QrCodeReaderToMachineEntryViewModel : public QRCodeReaderViewModelBase {
 public:
  // The pause between the server's yes and the confirmation, in real time.
  static constexpr double kConfirmDelaySeconds = 1.0;

  using QRCodeReaderViewModelBase::QRCodeReaderViewModelBase;

  void DetectQRCode(const std::string& value, std::function<void()> callback) override;
  std::string DoneMessageKey() const override { return "enteredmachine"; }

  void ShopCheckIn(const std::string& shopId, std::function<void()> callback);

 private:
  void Confirm(const std::string& value, std::function<void()> callback);
};
