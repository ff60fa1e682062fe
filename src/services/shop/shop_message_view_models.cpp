#include "services/shop/shop_message_view_models.h"

#include <utility>

namespace {

template <class F>
auto WhileAlive(const ViewModelLife& life, F f) {
  return [weak = std::weak_ptr<int>(life), f = std::move(f)](auto&&... args) {
    if (weak.lock()) f(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace

void ShopListItemViewModel::Load() {
  Name.SetValue(_shop.ShopName);
  ShopIcons::FetchIfNotExist(_shop.IconPath, WhileAlive(mLife, [this](ShopIconPtr icon) {
                               if (icon) Icon.SetValue(icon);
                             }));
}

void ShopListViewModel::Load() {
  ShopMessageSource::GetShopsWithMessage(WhileAlive(mLife, [this](std::vector<MessageShop> shops) {
    for (auto& shop : shops) ShopListItems.Add(std::make_shared<ShopListItemViewModel>(std::move(shop)));
  }));
}

void ShopMessageListViewModel::Fetch() {
  ShopMessageSource::GetShopMessages(_shop.Id, WhileAlive(mLife, [this](std::vector<MessageOfShop> messages) {
                                       const ShopIconPtr icon = ShopIcons::Get(_shop.IconPath);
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

ShopMessageItemViewModel::ShopMessageItemViewModel(MessageShop shop)
    : ShopName(shop.ShopName),
      MessageTitle(shop.MainMessageTitle),
      ExistNonReadMessage(shop.ExistNonReadMessage()),
      _shop(std::move(shop)) {
  ShopIcons::FetchIfNotExist(_shop.IconPath, WhileAlive(mLife, [this](ShopIconPtr icon) {
                               if (icon) Icon.SetValue(icon);
                             }));
}

void ShopMessageItemViewModel::ToDisableReceiveMessage() {
  ShopMessageSource::ChangeShopStatus(_shop.Id, ShopMessageSource::kDoNotReceive, WhileAlive(mLife, [this] {
                                        if (OnDisableReceiveMessage) OnDisableReceiveMessage();
                                      }),
                                      nullptr);
}

std::shared_ptr<ShopMessageListViewModel> ShopMessageItemViewModel::CreateListViewModel() const {
  return std::make_shared<ShopMessageListViewModel>(_shop);
}

void MessageSceneViewModel::LoadData() {
  ShopMessageSource::GetShopsWithMessage(WhileAlive(mLife, [this](std::vector<MessageShop> shops) {
    for (auto& shop : shops) ShopItemViewModels.Add(std::make_shared<ShopMessageItemViewModel>(std::move(shop)));
  }));
}

void DisableShopListItemViewModel::FetchIconIfNotExist() {
  ShopIcons::FetchIfNotExist(_model.IconPath, WhileAlive(mLife, [this](ShopIconPtr icon) { OnLoadIcon.OnNext(icon); }));
}

void DisableShopListItemViewModel::ReleaseDisable() {
  ShopMessageSource::ChangeShopStatus(_model.Id, ShopMessageSource::kReceive,
                                      WhileAlive(mLife, [this] { OnToEnable.OnNext(torv::rx::Unit{}); }), nullptr);
}

void DisableShopListViewModel::Fetch() {
  ShopMessageSource::GetDisableShops(WhileAlive(mLife, [this](std::vector<MessageShop> shops) {
    _disableShops = std::move(shops);
    OnFetchData.OnNext(torv::rx::Unit{});
  }));
}

std::shared_ptr<DisableShopListItemViewModel> DisableShopListViewModel::ListItemViewModel(int index) const {
  if (index < 0 || index >= DataCount()) return nullptr;
  return std::make_shared<DisableShopListItemViewModel>(_disableShops[static_cast<std::size_t>(index)]);
}
