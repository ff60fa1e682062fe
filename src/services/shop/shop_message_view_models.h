#pragma once
// What the shop message screen and the coupon menu's shop list show: the shops that have
// messages (with the unread mark and the newest title), one shop's messages, and the shops
// whose messages the player hid, with hiding and releasing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "services/checkin/shop_repository.h"
#include "services/shop/shop_icons.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

// A view model's replies and icons may arrive after it is gone; they are dropped then.

// ---- The coupon menu's shops ----

class ShopListItemViewModel {
 public:
  explicit ShopListItemViewModel(ListedShop shop) : _shop(std::move(shop)) {}
  // Shows the name and asks for the icon.
  void Load();
  int ShopId() const { return _shop.Id; }
  const ListedShop& Shop() const { return _shop; }

  torv::rx::ReactiveProperty<torv::platform::ImagePtr> Icon{torv::platform::ImagePtr()};
  torv::rx::ReactiveProperty<std::string> Name{std::string()};

 private:
  ListedShop _shop;
  torv::rx::Lifetime mLifetime;
};

class ShopListViewModel {
 public:
  // Appends one item per shop with messages, in the server's order.
  void Load();
  void Clear() { ShopListItems.Clear(); }

  torv::rx::ReactiveCollection<std::shared_ptr<ShopListItemViewModel>> ShopListItems;

 private:
  torv::rx::Lifetime mLifetime;
};

// ---- The message screen ----

class ShopMessageContentItemViewModel {
 public:
  std::string Title, ShopName, Content;
  torv::platform::ImagePtr Icon;  // null when the shop's icon was not loaded yet
};

class ShopMessageListViewModel {
 public:
  explicit ShopMessageListViewModel(ListedShop shop) : _shop(std::move(shop)) {}
  // Appends the shop's messages in the server's order; the server counts them read.
  void Fetch();
  void RemoveAllMessages() { MessageContentsViewModels.Clear(); }
  int DataCount() const { return MessageContentsViewModels.Count(); }
  const ListedShop& Shop() const { return _shop; }

  torv::rx::ReactiveCollection<std::shared_ptr<ShopMessageContentItemViewModel>> MessageContentsViewModels;

 private:
  ListedShop _shop;
  torv::rx::Lifetime mLifetime;
};

class ShopMessageItemViewModel {
 public:
  // Takes name, newest title and unread mark from the shop and asks for its icon.
  explicit ShopMessageItemViewModel(ListedShop shop);

  // Asks the server to stop this shop's messages; OnDisableReceiveMessage after it agreed,
  // nothing after a refusal.
  void ToDisableReceiveMessage();
  std::shared_ptr<ShopMessageListViewModel> CreateListViewModel() const;
  void DeleteMessage() {}
  const ListedShop& Shop() const { return _shop; }

  std::string ShopName;
  std::string MessageTitle;
  bool ExistNonReadMessage = false;
  torv::rx::ReactiveProperty<torv::platform::ImagePtr> Icon{torv::platform::ImagePtr()};
  std::function<void()> OnDisableReceiveMessage;

 private:
  ListedShop _shop;
  torv::rx::Lifetime mLifetime;
};

class MessageSceneViewModel {
 public:
  // Appends one item per shop with messages, in the server's order.
  void LoadData();
  void ResetData() { ShopItemViewModels.Clear(); }

  torv::rx::ReactiveCollection<std::shared_ptr<ShopMessageItemViewModel>> ShopItemViewModels;

 private:
  torv::rx::Lifetime mLifetime;
};

// ---- The hidden shops ----

class DisableShopListItemViewModel {
 public:
  explicit DisableShopListItemViewModel(ListedShop shop) : _model(std::move(shop)) {}
  const std::string& ShopName() const { return _model.ShopName; }
  const ListedShop& Model() const { return _model; }
  // Loads the icon and announces it on OnLoadIcon.
  void FetchIconIfNotExist();
  // Asks the server to send this shop's messages again; OnToEnable after it agreed.
  void ReleaseDisable();

  torv::rx::Subject<torv::platform::ImagePtr> OnLoadIcon;
  torv::rx::Subject<torv::rx::Unit> OnToEnable;

 private:
  ListedShop _model;
  torv::rx::Lifetime mLifetime;
};

class DisableShopListViewModel {
 public:
  // Fetched anew each time the list shows; OnFetchData once the list is replaced.
  void Fetch();
  int DataCount() const { return static_cast<int>(_disableShops.size()); }
  // Null for an index outside the list.
  std::shared_ptr<DisableShopListItemViewModel> ListItemViewModel(int index) const;

  torv::rx::Subject<torv::rx::Unit> OnFetchData;

 private:
  std::vector<ListedShop> _disableShops;
  torv::rx::Lifetime mLifetime;
};
