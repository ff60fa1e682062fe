/*
 * Fills the view models from ShopRepository replies and ShopIcons. The callbacks that use this
 * pass through mLifetime.Guard, because a reply can come after the screen has closed. List replies
 * are added to a collection, one item per record, or, for the hidden shops, replace a vector and
 * are announced through a subject. The shop items ask for their own icons, which may arrive at
 * once or later.
 */
#include "services/shop/shop_message_view_models.h"

#include <utility>

void ShopListItemViewModel::Load() {
  Name.SetValue(_shop.ShopName);
  ShopIcons::FetchIfNotExist(_shop.IconPath, mLifetime.Guard([this](torv::platform::ImagePtr icon) {
                               if (icon) Icon.SetValue(icon);
                             }));
}

void ShopListViewModel::Load() {
  ShopRepository::GetShopsWithMessage(mLifetime.Guard([this](std::vector<ListedShop> shops) {
    // Items are appended to what is already there, so loading twice without Clear lists the shops
    // twice.
    for (auto& shop : shops) ShopListItems.Add(std::make_shared<ShopListItemViewModel>(std::move(shop)));
  }));
}

void ShopMessageListViewModel::Fetch() {
  ShopRepository::GetShopMessages(_shop.Id, mLifetime.Guard([this](std::vector<ShopMessage> messages) {
                                       // Only looks in the store and starts no download; the one
                                       // result is shared by the messages of this reply.
                                       const torv::platform::ImagePtr icon = ShopIcons::Get(_shop.IconPath);
                                       for (auto& m : messages) {
                                         auto item = std::make_shared<ShopMessageContentItemViewModel>();
                                         item->Title = std::move(m.Title);
                                         item->Content = std::move(m.Content);
                                         item->ShopName = _shop.ShopName;
                                         item->Icon = icon;
                                         MessageContentsViewModels.Add(std::move(item));
                                       }
                                     }));
}

// Members are initialized in declaration order, and _shop is declared after the three copied
// values, so they are read before shop is moved from. The body must use _shop for the same reason.
ShopMessageItemViewModel::ShopMessageItemViewModel(ListedShop shop)
    : ShopName(shop.ShopName),
      MessageTitle(shop.MainMessageTitle),
      ExistNonReadMessage(shop.ExistNonReadMessage()),
      _shop(std::move(shop)) {
  ShopIcons::FetchIfNotExist(_shop.IconPath, mLifetime.Guard([this](torv::platform::ImagePtr icon) {
                               if (icon) Icon.SetValue(icon);
                             }));
}

void ShopMessageItemViewModel::ToDisableReceiveMessage() {
  ShopRepository::ChangeShopStatus(_shop.Id, ShopRepository::kDoNotReceive, mLifetime.Guard([this] {
                                        if (OnDisableReceiveMessage) OnDisableReceiveMessage();
                                      }),
                                      nullptr);
}

std::shared_ptr<ShopMessageListViewModel> ShopMessageItemViewModel::CreateListViewModel() const {
  return std::make_shared<ShopMessageListViewModel>(_shop);
}

void MessageSceneViewModel::LoadData() {
  ShopRepository::GetShopsWithMessage(mLifetime.Guard([this](std::vector<ListedShop> shops) {
    for (auto& shop : shops) ShopItemViewModels.Add(std::make_shared<ShopMessageItemViewModel>(std::move(shop)));
  }));
}

void DisableShopListItemViewModel::FetchIconIfNotExist() {
  // A null icon is announced too, so a subscriber hears of a failed download and must accept null.
  ShopIcons::FetchIfNotExist(_model.IconPath, mLifetime.Guard([this](torv::platform::ImagePtr icon) { OnLoadIcon.OnNext(icon); }));
}

void DisableShopListItemViewModel::ReleaseDisable() {
  ShopRepository::ChangeShopStatus(_model.Id, ShopRepository::kReceive,
                                      mLifetime.Guard([this] { OnToEnable.OnNext(torv::rx::Unit{}); }), nullptr);
}

void DisableShopListViewModel::Fetch() {
  ShopRepository::GetDisableShops(mLifetime.Guard([this](std::vector<ListedShop> shops) {
    // The list is replaced before the announcement, so a subscriber that reads DataCount sees the
    // new size.
    _disableShops = std::move(shops);
    OnFetchData.OnNext(torv::rx::Unit{});
  }));
}

std::shared_ptr<DisableShopListItemViewModel> DisableShopListViewModel::ListItemViewModel(int index) const {
  if (index < 0 || index >= DataCount()) return nullptr;
  return std::make_shared<DisableShopListItemViewModel>(_disableShops[static_cast<std::size_t>(index)]);
}
