#pragma once
// Beacon ranging on a desktop radio: Bluetooth LE discovery rounds through Qt Bluetooth,
// each round's iBeacon advertisements turned into one report for the app (an empty one when
// none was heard). Without an adapter, or when the radio refuses (powered off, no
// permission), it says so once in the log and stays quiet; the app goes on without beacons.

#include <QObject>
#include <QString>
#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <map>
#include <memory>

#include "platform/beacon_host.h"
#include "platform/ibeacon_advertisement.h"

class QBluetoothDeviceInfo;

namespace torv::shell {

class QtBeaconScanner : public QObject, public platform::IBeacon {
  Q_OBJECT

 public:
  static constexpr int kRoundMilliseconds = 2000;

  explicit QtBeaconScanner(ReportSink sink, QObject* parent = nullptr);
  ~QtBeaconScanner() override;

  void RequestPermission() override {}
  void StartBeaconRanging() override;
  void StopBeaconRanging() override;

  bool IsRanging() const { return mRanging; }

 private:
  void StartRound();
  void Heard(const QBluetoothDeviceInfo& device);
  void RoundFinished();
  void Failed(QBluetoothDeviceDiscoveryAgent::Error error);

  ReportSink mSink;
  std::unique_ptr<QBluetoothDeviceDiscoveryAgent> mAgent;
  // One entry per advertiser this round, in the order first heard.
  std::map<QString, platform::IBeaconAdvertisement> mHeard;
  std::vector<QString> mOrder;
  bool mRanging = false;
};

}  // namespace torv::shell
