#include "platform/qt_beacon_scanner.h"

#include <QTimer>
#ifdef Q_OS_LINUX
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#endif
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <span>
#include <vector>

#include "base/log.h"

namespace torv::shell {

namespace {
// Where is the radio? On Linux only through the BlueZ service on the system bus; without it
// Qt Bluetooth finds no adapter either, after a warning of its own in the radio stack's words.
// Asking the bus first keeps the app's log to its one line.
bool RadioServiceMissing(QString& why) {
#ifdef Q_OS_LINUX
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    why = QStringLiteral("no system message bus");
    return true;
  }
  auto* registry = bus.interface();
  if (!registry || !registry->isServiceRegistered(QStringLiteral("org.bluez")).value()) {
    why = QStringLiteral("the Bluetooth service (BlueZ) is not running");
    return true;
  }
#else
  (void)why;
#endif
  return false;
}
}  // namespace

QtBeaconScanner::QtBeaconScanner(ReportSink sink, QObject* parent) : QObject(parent), mSink(std::move(sink)) {}

QtBeaconScanner::~QtBeaconScanner() { StopBeaconRanging(); }

void QtBeaconScanner::StartBeaconRanging() {
  if (mRanging) return;
  QString why;
  if (RadioServiceMissing(why) || QBluetoothLocalDevice::allDevices().isEmpty()) {
    if (why.isEmpty()) why = QStringLiteral("this machine has no Bluetooth adapter");
    Log::w("beacon ranging off: " + why.toStdString() + " (use --beacons FILE to simulate beacons)");
    return;
  }
  mAgent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
  mAgent->setLowEnergyDiscoveryTimeout(kRoundMilliseconds);
  connect(mAgent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
          [this](const QBluetoothDeviceInfo& device) { Heard(device); });
  connect(mAgent.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
          [this](const QBluetoothDeviceInfo& device, QBluetoothDeviceInfo::Fields) { Heard(device); });
  connect(mAgent.get(), &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { RoundFinished(); });
  connect(mAgent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
          [this](QBluetoothDeviceDiscoveryAgent::Error error) { Failed(error); });
  mRanging = true;
  Log::i("start beacon ranging");
  StartRound();
}

void QtBeaconScanner::StopBeaconRanging() {
  if (!mRanging) return;
  mRanging = false;
  Log::i("stop beacon ranging");
  if (mAgent) {
    mAgent->disconnect(this);
    mAgent->stop();
  }
  mAgent.reset();
}

void QtBeaconScanner::StartRound() {
  if (!mRanging || !mAgent) return;
  mHeard.clear();
  mOrder.clear();
  mAgent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBeaconScanner::Heard(const QBluetoothDeviceInfo& device) {
  // Addresses are hidden on some platforms; the device UUID stands in for them there.
  const QString who = device.address().isNull() ? device.deviceUuid().toString() : device.address().toString();
  const QByteArray data = device.manufacturerData(platform::kAppleCompanyId);
  if (data.isEmpty()) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
  auto beacon = platform::DecodeIBeaconManufacturerData(platform::kAppleCompanyId,
                                                        std::span<const std::uint8_t>(bytes, data.size()));
  if (!beacon) return;
  if (mHeard.find(who) == mHeard.end()) mOrder.push_back(who);
  mHeard[who] = *beacon;
}

void QtBeaconScanner::RoundFinished() {
  if (!mRanging) return;
  std::vector<platform::IBeaconAdvertisement> round;
  for (const auto& who : mOrder) round.push_back(mHeard[who]);
  if (mSink) mSink(platform::FormatBeaconReport(round));
  // The next round after the event loop has handled this one's report.
  QTimer::singleShot(0, this, [this] { StartRound(); });
}

void QtBeaconScanner::Failed(QBluetoothDeviceDiscoveryAgent::Error error) {
  const QString why = mAgent ? mAgent->errorString() : QString();
  const char* what = "the radio reported an error";
  switch (error) {
    case QBluetoothDeviceDiscoveryAgent::PoweredOffError: what = "Bluetooth is switched off"; break;
    case QBluetoothDeviceDiscoveryAgent::MissingPermissionsError: what = "the app may not use Bluetooth"; break;
    case QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError: what = "no usable Bluetooth adapter"; break;
    case QBluetoothDeviceDiscoveryAgent::UnsupportedDiscoveryMethod: what = "this radio cannot scan Bluetooth LE"; break;
    case QBluetoothDeviceDiscoveryAgent::UnsupportedPlatformError: what = "this platform has no Bluetooth scanning"; break;
    case QBluetoothDeviceDiscoveryAgent::LocationServiceTurnedOffError: what = "location services are off"; break;
    default: break;
  }
  Log::w(std::string("beacon ranging off: ") + what + (why.isEmpty() ? "" : " (" + why.toStdString() + ")"));
  mRanging = false;
  // The agent is inside its own signal: it goes once that has returned.
  if (mAgent) {
    mAgent->disconnect(this);
    mAgent.release()->deleteLater();
  }
  // Nothing is in range for the app from now on.
  if (mSink) mSink("");
}

}  // namespace torv::shell
