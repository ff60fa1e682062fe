// Machine entry by QR code against the scripted server: a refused scan, a board's code and a
// shop machine's code, the one-second pause before the confirmation, a QR check-in already in
// force, and a reader closed while it waits.

#include "services/checkin/qr_code_reader_to_machine_entry_view_model.h"

#include <gmock/gmock.h>

#include "base/conster.h"
#include "services/checkin/check_in_service.h"
#include "unit/ui/screens/dashboard_fixture.h"

namespace torv::ui::testing {
namespace {

// Grants the camera at once, so permission never decides an outcome here. The tests hand the code
// text straight to DetectQRCode.
class AllowedCamera : public platform::IPermissionService {
 public:
  rx::Observable<bool> RequestCameraPermission() override { return rx::Observable<bool>::Return(true); }
};

class QrMachineEntryTest : public DashboardTest {
 protected:
  void SetUp() override {
    DashboardTest::SetUp();
    // Scripted for both tests, because a shop machine's code leads to a shop request after the
    // confirmation.
    worker->Answer("beacon.shop", R"({"ret":1,"data":{"shopId":501,"shopIcon":"","shopName":"Bullseye Bar Shibuya"}})");
  }
  AllowedCamera permission;
};

TEST_F(QrMachineEntryTest, WhatTheServerSaysOfTheCodeDecidesWhatFollows) {
  struct Case {
    const char* name;
    const char* scan;
    // An empty confirm marks a row whose scan is refused: no reply is scripted, as no confirmation
    // may be sent.
    const char* confirm;
    bool confirmed, checkedIn;
  } cases[] = {
      {"not a machine's code", R"({"ret":0,"data":{"ret":0,"msg":"unknown code"}})", "", false, false},
      {"a board's code", R"({"ret":1,"data":{"ret":1,"msg":"ok"}})", R"({"ret":1,"data":{"ret":1,"msg":"ok","shopQrcode":""}})",
       true, false},
      {"a shop machine's code", R"({"ret":1,"data":{"ret":1,"msg":"ok"}})",
       R"({"ret":1,"data":{"ret":1,"msg":"ok","shopQrcode":"TVSHOP-BULLSEYE"}})", true, true},
  };
  for (const auto& c : cases) {
    // The rows share one fixture, so the check-in and both keys are cleared each time. A QR
    // check-in left in force would suppress the beacon.shop request that a later row counts.
    CheckInService::Instance().CheckOutAll();
    prefs.DeleteKey(Conster::GameSettings::QR_SHOP_CHECK_IN_ID);
    prefs.DeleteKey("BackQR");
    // Sent counts add up over the whole test, so each row compares against its own starting value.
    const int confirmsBefore = SentCount("qrcode.confirm");
    const int shopsBefore = SentCount("beacon.shop");
    worker->Answer("qrcode.scanning", c.scan);
    if (*c.confirm) worker->Answer("qrcode.confirm", c.confirm);
    QrCodeReaderToMachineEntryViewModel vm(permission);
    int done = 0;
    vm.DetectQRCode("TVPRO-0001", [&] { ++done; });
    // The pause starts when the scan is answered, not when DetectQRCode is called, so at 1.0 s it
    // is still running. The next 2.0 s cover its end, the confirmation and the shop request.
    Run(1.0);
    EXPECT_EQ(SentCount("qrcode.confirm"), confirmsBefore) << c.name << ": not before the pause";
    Run(2.0);
    // The callback runs exactly once in every row, the refused scan included.
    EXPECT_EQ(done, 1) << c.name;
    EXPECT_EQ(SentCount("qrcode.confirm") - confirmsBefore, c.confirmed ? 1 : 0) << c.name;
    EXPECT_EQ(SentCount("beacon.shop") - shopsBefore, c.checkedIn ? 1 : 0) << c.name;
    EXPECT_EQ(CheckInService::Instance().IsCheckingInShop(), c.checkedIn) << c.name;
    EXPECT_EQ(prefs.GetBool("BackQR"), c.checkedIn) << c.name;
    if (c.checkedIn) {
      EXPECT_EQ(prefs.GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID), "TVSHOP-BULLSEYE");
    }
  }
  EXPECT_TRUE(log.Has(LogLevel::Error, "QrCode Scan failed."));

  // A second code while that QR check-in is in force: entered, but no second shop request.
  const int shops = SentCount("beacon.shop");
  // Depends on the last row having ended checked in with its QR id stored; reordering the rows
  // would break this part.
  QrCodeReaderToMachineEntryViewModel again(permission);
  int done = 0;
  again.DetectQRCode("TVPRO-0002", [&] { ++done; });
  Run(3.0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(SentCount("beacon.shop"), shops);
}

TEST_F(QrMachineEntryTest, AReaderClosedWhileItWaitsStillChecksInButSaysNothing) {
  worker->Answer("qrcode.scanning", R"({"ret":1,"data":{"ret":1,"msg":"ok"}})");
  worker->Answer("qrcode.confirm", R"({"ret":1,"data":{"ret":1,"msg":"ok","shopQrcode":"TVSHOP-BULLSEYE"}})");
  // Declared outside the block because the callback holds a reference to it and must not outlive
  // it.
  int done = 0;
  {
    QrCodeReaderToMachineEntryViewModel vm(permission);
    vm.DetectQRCode("TVPRO-0001", [&] { ++done; });
    // Long enough for the scan's answer, yet shorter than the one-second pause, so the view model
    // is destroyed before the confirmation goes out.
    Run(0.8);  // the scan answered, the pause running
  }
  Run(3.0);
  EXPECT_EQ(SentCount("qrcode.confirm"), 1) << "the server was told yes: the entry is confirmed";
  EXPECT_TRUE(CheckInService::Instance().IsCheckingInShop());
  EXPECT_EQ(done, 0) << "nobody is there to close";
}

}  // namespace
}  // namespace torv::ui::testing
