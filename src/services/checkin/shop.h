#pragma once
// A shop as the app knows it: the one the player is checked in to (found by its beacon or a
// QR code, kept while its beacons keep showing up), or an entry of a shop list.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/checkin/beacon_device.h"
#include "model/checkin/shop_message.h"
#include "model/checkin/silence_timer.h"
#include "platform/image.h"

class Shop : public IBeaconDevice {
 public:
  using ImagePtr = std::shared_ptr<const torv::platform::Image>;
  using LostCallback = std::function<void(const std::optional<std::string>& beaconId)>;
  static constexpr double kSilenceTimeoutSeconds = 30.0;

  // Starts the silence timer at once.
  Shop(int id, std::string shopName);
  ~Shop() override = default;
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  int Id = 0;
  std::string ShopName;
  ImagePtr ShopIcon;
  std::string IconPath;
  std::vector<ShopMessage> _messages;
  std::optional<ShopMessage> MainMessage;
  LostCallback OnLost;

  const std::optional<std::string>& BeaconId() const override { return mBeaconId; }
  void BeaconId(std::optional<std::string> beaconId) override { mBeaconId = std::move(beaconId); }
  double TimOutSpan() const override { return kSilenceTimeoutSeconds; }
  void StillAlive() override;
  void Lost() override;
  void StartTimer();
  // For good: a shop no longer checked in must not report itself lost.
  void StopTimer() { mTimer.Stop(); }
  bool IsTimerRunning() const { return mTimer.IsRunning(); }

  void SetIconPath(const std::string& path) { IconPath = path; }
  // The icon at once when it is here, else after loading it from IconPath; callback may be empty.
  void FetchIconIfNotExist(std::function<void(ImagePtr)> callback);
  // Stop (AddDisableList) or start again (RequestToEnableReceive) receiving its messages.
  void AddDisableList(std::function<void()> onSuccess, std::function<void()> onFail);
  void RequestToEnableReceive(std::function<void()> onSuccess, std::function<void()> onFail);
  bool ExistNonReadMessage() const;
  void DeleteMessages() {}

  bool operator==(const Shop& other) const { return Id == other.Id; }

 private:
  std::optional<std::string> mBeaconId;
  SilenceTimer mTimer;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

template <>
struct std::hash<Shop> {
  std::size_t operator()(const Shop& s) const noexcept { return std::hash<int>()(s.Id); }
};
