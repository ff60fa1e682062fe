#pragma once
// A shop as the app knows it: the one the player is checked in to (found by its beacon or a
// QR code, kept while its beacons keep showing up), or an entry of a shop list.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/checkin/beacon_presence.h"
#include "model/checkin/shop_message.h"
#include "platform/image.h"
#include "runtime/rx/lifetime.h"

class Shop : public BeaconPresence {
 public:

  // Starts the silence timer at once.
  Shop(int id, std::string shopName);
  ~Shop() override = default;
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  int Id = 0;
  std::string ShopName;
  torv::platform::ImagePtr ShopIcon;
  std::string IconPath;
  std::vector<ShopMessage> _messages;
  std::optional<ShopMessage> MainMessage;

  void SetIconPath(const std::string& path) { IconPath = path; }
  // The icon at once when it is here, else after loading it from IconPath; callback may be empty.
  void FetchIconIfNotExist(std::function<void(torv::platform::ImagePtr)> callback);
  // Stop (AddDisableList) or start again (RequestToEnableReceive) receiving its messages.
  void AddDisableList(std::function<void()> onSuccess, std::function<void()> onFail);
  void RequestToEnableReceive(std::function<void()> onSuccess, std::function<void()> onFail);
  bool ExistNonReadMessage() const;
  void DeleteMessages() {}

  bool operator==(const Shop& other) const { return Id == other.Id; }

 private:
  torv::rx::Lifetime mLifetime;
};

template <>
struct std::hash<Shop> {
  std::size_t operator()(const Shop& s) const noexcept { return std::hash<int>()(s.Id); }
};
