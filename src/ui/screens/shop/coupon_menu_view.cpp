/*
 * Walks the player from a shop list to one shop's coupons and on to a confirm step, with mLevel as
 * the step on show. The footer's tab opens and closes the menu. Level changes go through SetLevel,
 * which also publishes or withdraws the view and sets the header. Coupons arrive through the list
 * view model's collection events; AddItem, RemoveItem and ClearItems keep mItems and mCouponRows
 * in the same order, so one index serves both. mOpenedId names the coupon at the confirm step, 0
 * for none.
 */
#include "ui/screens/shop/coupon_menu_view.h"

#include <utility>

#include "base/log.h"
#include "model/shop/coupon_type.h"
#include "runtime/scene_object.h"
#include "services/checkin/check_in_service.h"
#include "ui/dialog.h"
#include "ui/screens/dashboard_view.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/picture.h"
#include "ui/ui_language.h"

namespace torv::ui {

namespace {
const char* LevelName(CouponMenuView::Level level) {
  switch (level) {
    case CouponMenuView::Level::Shops: return "shops";
    case CouponMenuView::Level::Coupons: return "coupons";
    case CouponMenuView::Level::Confirm: return "confirm";
    case CouponMenuView::Level::Closed: break;
  }
  return "";
}

std::string CouponText(const char* key) { return UiLanguage().CheckLanguageData(key); }
}  // namespace

CouponMenuView::CouponMenuView(FooterView* footer) : mFooter(footer) {
  mLevelField = mView.DeclareText("level");
  mShopName = mView.DeclareText("shopName");
  mEmptyVisible = mView.DeclareBool("emptyVisible", false);
  mView.DeclareLocalized("emptyText", "CouponNone");
  mView.DeclareLocalized("useText", "CouponUse");
  mView.DeclareLocalized("openText", "CouponOpen");
  mView.DeclareLocalized("unusableText", "CouponUsedUp");
  mOpenedTitle = mView.DeclareText("openedTitle");
  mOpenedLabel = mView.DeclareText("openedLabel");
  mOpenedImage = mView.DeclareImage("openedImage");
  mOpenedUseShown = mView.DeclareBool("openedUseShown", false);
  mOpenedUnusableShown = mView.DeclareBool("openedUnusableShown", false);
  mShopRows = &mView.DeclareList("shops", {{"shopId", FieldKind::Number},
                                           {"name", FieldKind::Text},
                                           {"icon", FieldKind::Image},
                                           {"iconLoaded", FieldKind::Bool}});
  mCouponRows = &mView.DeclareList("coupons", {{"couponId", FieldKind::Number},
                                               {"title", FieldKind::Text},
                                               {"label", FieldKind::Text},
                                               {"image", FieldKind::Image},
                                               {"confirmShown", FieldKind::Bool},
                                               {"useShown", FieldKind::Bool},
                                               {"unusableShown", FieldKind::Bool}});
  mView.DeclareAction<int>("openShop", [this](int shopId) { OpenShop(shopId); });
  mView.DeclareAction<int>("openCoupon", [this](int couponId) { OpenCoupon(couponId); });
  mView.DeclareAction("use", [this] { UseOpenedCoupon(); });
  mView.DeclareAction("back", [this] { Back(); });
}

void CouponMenuView::Awake() {
  if (!mFooter) return;
  mFooter->SetTabOpens(FooterMenu::Coupon, true);
  // The tab opens and closes the menu, the tab remembered from the last visit too.
  mTab = mFooter->Model().ActiveMenu.Subscribe([this](const FooterMenu& menu) {
    if (menu == FooterMenu::Coupon) {
      ShowShopList();
    } else if (mLevel != Level::Closed) {
      Close();
      // The header is put back here for the dashboard alone; for other tabs this menu leaves it as
      // it is.
      if (menu == FooterMenu::Dashboard) {
        if (auto* header = Header::Instance()) header->Show(DashboardView::kTitle, LeftControlType::Menu, RightControlType::Message);
      }
    }
  });
}

void CouponMenuView::OnDestroy() {
  // The subscriptions go before the lists, so tearing those down can't call back into a menu that
  // is going away.
  mTab.Dispose();
  mShopSubscriptions.Clear();
  SetCouponList(nullptr);
  mView.Withdraw();
}

void CouponMenuView::FixedUpdate() {
  // Expiry is polled only while coupons or the confirm step are on show. A coupon the check takes
  // out of the collection reaches RemoveItem through the remove subscription.
  if (mCoupons && (mLevel == Level::Coupons || mLevel == Level::Confirm)) mCoupons->CheckExpiration();
}

void CouponMenuView::SetLevel(Level level) {
  mLevel = level;
  mLevelField.Set(LevelName(level));
  if (level == Level::Closed) {
    mView.Withdraw();
  } else {
    mView.Publish();
    ShowHeader();
  }
}

void CouponMenuView::ShowHeader() {
  auto* header = Header::Instance();
  if (!header) return;
  if (mLevel == Level::Shops) {
    header->Show(kTitle, LeftControlType::Menu, RightControlType::Message);
    return;
  }
  header->Show(kTitle, LeftControlType::Back, RightControlType::Message);
  // The header may keep this callback longer than the menu lives, so it holds a Ref and checks it
  // instead of capturing this.
  const runtime::Ref<CouponMenuView> self = GetRef<CouponMenuView>();
  header->onClickBack = [self] {
    if (auto* menu = self.Get()) menu->Back();
  };
}

void CouponMenuView::ShowShopList() {
  // Each visit starts afresh: the coupons go, and the old shop handlers are cut before the view
  // model they listen to is replaced.
  SetCouponList(nullptr);
  mShopSubscriptions.Clear();
  mShopItems.clear();
  mShopRows->Clear();
  mShops = std::make_unique<ShopListViewModel>();
  mShops->ShopListItems.ObserveAdd()
      .Subscribe([this](const rx::CollectionAddEvent<std::shared_ptr<ShopListItemViewModel>>& e) {
        const auto item = e.value;
        if (!item) return;
        // The size before the append is the new row's index: with two shops listed, the third gets
        // row 2. The handlers below can keep it because rows here are only appended or cleared all
        // together.
        const int row = mShopRows->Size();
        mShopItems.push_back(item);
        mShopRows->Append({{"shopId", static_cast<double>(item->ShopId())}, {"name", item->Shop().ShopName}});
        item->Name.Subscribe([this, row](const std::string& name) {
          if (row < mShopRows->Size()) mShopRows->Update(row, {{"name", name}});
        }).AddTo(mShopSubscriptions);
        item->Icon.Subscribe([this, row](const platform::ImagePtr& icon) {
          if (icon && row < mShopRows->Size()) mShopRows->Update(row, {{"icon", PictureOf(icon)}, {"iconLoaded", true}});
        }).AddTo(mShopSubscriptions);
        item->Load();
      })
      .AddTo(mShopSubscriptions);
  mShops->ShopListItems.ObserveReset()
      .Subscribe([this](const rx::Unit&) {
        mShopItems.clear();
        mShopRows->Clear();
      })
      .AddTo(mShopSubscriptions);
  // The level comes first and Load last, so the menu is up and the handlers are in place when the
  // shops arrive.
  SetLevel(Level::Shops);
  mShops->Load();
}

void CouponMenuView::Close() {
  SetCouponList(nullptr);
  // With the handlers cut, a reset of the shop list is no longer heard, so items and rows are
  // cleared by hand below.
  mShopSubscriptions.Clear();
  if (mShops) mShops->Clear();
  mShops.reset();
  mShopItems.clear();
  mShopRows->Clear();
  SetLevel(Level::Closed);
}

void CouponMenuView::OpenShop(int shopId) {
  std::string name;
  for (const auto& item : mShopItems) {
    if (item->ShopId() == shopId) name = item->Shop().ShopName;
  }
  if (name.empty()) {
    Log::w("no listed shop " + std::to_string(shopId));
    return;
  }
  // The list names the shop chosen, which is what the player tapped (the checked-in shop
  // may be another one, or none).
  mShopName.Set(name);
  // Nothing is known yet about this shop's coupons, so the note stays hidden until the reset
  // handler in SetCouponList marks the answer.
  mEmptyVisible.Set(false);
  SetCouponList(std::make_unique<CouponListViewModel>(shopId));
  SetLevel(Level::Coupons);
  mCoupons->Load();
}

void CouponMenuView::SetCouponList(std::unique_ptr<CouponListViewModel> list) {
  // The handlers are cut before the old list is disposed, so its teardown can't touch the rows.
  // Null stops after this cleanup and leaves no list.
  mCouponSubscriptions.Clear();
  ClearItems();
  mOpenedId = 0;
  if (mCoupons) mCoupons->Dispose();
  mCoupons = std::move(list);
  if (!mCoupons) return;
  // The server's answer starts with a reset: from then on an empty list means none.
  mCoupons->Coupons.ObserveReset()
      .Subscribe([this](const rx::Unit&) {
        ClearItems();
        // Coupons that follow the reset hide the note again in AddItem, so it stays only when none
        // come.
        mEmptyVisible.Set(true);
      })
      .AddTo(mCouponSubscriptions);
  mCoupons->Coupons.ObserveAdd()
      .Subscribe([this](const rx::CollectionAddEvent<CouponPtr>& e) { AddItem(e.value); })
      .AddTo(mCouponSubscriptions);
  mCoupons->Coupons.ObserveRemove()
      .Subscribe([this](const rx::CollectionRemoveEvent<CouponPtr>& e) {
        if (e.value) RemoveItem(e.value->Id);
      })
      .AddTo(mCouponSubscriptions);
  mCoupons->Coupons.ObserveCountChanged()
      .Subscribe([this](const int& count) { mEmptyVisible.Set(count == 0); })
      .AddTo(mCouponSubscriptions);
}

void CouponMenuView::AddItem(const CouponPtr& coupon) {
  if (!coupon) return;
  auto item = std::make_unique<Item>();
  item->viewModel = std::make_unique<CouponItemViewModel>();
  CouponItemViewModel* vm = item->viewModel.get();
  vm->SetData(coupon);
  mCouponRows->Append({{"couponId", static_cast<double>(coupon->Id)},
                       {"title", vm->GetTitle()},
                       {"label", vm->ServiceText()}});
  // The item is stored before the subscriptions below, as refresh finds its row by searching
  // mItems. The captured vm stays put when the vector grows, since items and view models are held
  // by pointer, and RemoveItem and ClearItems dispose the subscriptions before it goes.
  mItems.push_back(std::move(item));
  auto refresh = [this, vm] {
    RefreshItem(*vm);
    // The confirm step shows its own copy of these values, so it is refreshed too.
    if (vm->Id() == mOpenedId) RefreshOpened();
  };
  vm->Title.Subscribe([refresh](const std::string&) { refresh(); }).AddTo(mItems.back()->subscriptions);
  vm->CouponImage.Subscribe([refresh](const platform::ImagePtr&) { refresh(); }).AddTo(mItems.back()->subscriptions);
  vm->actionType.Subscribe([refresh](const CouponItemViewModel::ActionType&) { refresh(); })
      .AddTo(mItems.back()->subscriptions);
  mEmptyVisible.Set(false);
}

// Finds the index shared by mItems and mCouponRows, or -1 if the coupon isn't listed. With nothing
// opened, a search for mOpenedId gives -1 as long as no coupon has id 0.
int CouponMenuView::RowOf(int couponId) const {
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->viewModel->Id() == couponId) return static_cast<int>(i);
  }
  return -1;
}

void CouponMenuView::RemoveItem(int couponId) {
  const int row = RowOf(couponId);
  if (row < 0) return;
  mItems[row]->subscriptions.Dispose();
  mItems[row]->viewModel->Dispose();
  // Both lists drop the same index: with coupons 11, 12 and 13, removing 12 takes row 1 from each
  // and 13 moves up to it.
  mItems.erase(mItems.begin() + row);
  mCouponRows->Remove(row);
  // The opened coupon expired under the player's eyes: back to what is still offered.
  if (couponId == mOpenedId) BackToList();
}

void CouponMenuView::ClearItems() {
  for (auto& item : mItems) {
    item->subscriptions.Dispose();
    item->viewModel->Dispose();
  }
  mItems.clear();
  mCouponRows->Clear();
}

void CouponMenuView::RefreshItem(const CouponItemViewModel& vm) {
  const int row = RowOf(vm.Id());
  if (row < 0) return;
  mCouponRows->Update(row, {{"title", vm.GetTitle()},
                            {"image", PictureOf(vm.GetCouponImage())},
                            {"confirmShown", vm.IsConfirmAction()},
                            {"useShown", vm.IsUseAction()},
                            {"unusableShown", vm.IsUnusableAction()}});
}

const CouponItemViewModel* CouponMenuView::Opened() const {
  const int row = RowOf(mOpenedId);
  return row < 0 ? nullptr : mItems[row]->viewModel.get();
}

void CouponMenuView::RefreshOpened() {
  const CouponItemViewModel* vm = Opened();
  mOpenedTitle.Set(vm ? vm->GetTitle() : std::string());
  mOpenedLabel.Set(vm ? vm->ServiceText() : std::string());
  mOpenedImage.Set(vm ? PictureOf(vm->GetCouponImage()) : ImageHandle());
  mOpenedUseShown.Set(vm && vm->IsUseAction());
  mOpenedUnusableShown.Set(vm && vm->IsUnusableAction());
}

void CouponMenuView::OpenCoupon(int couponId) {
  const int row = RowOf(couponId);
  if (row < 0 || mLevel != Level::Coupons) return;
  CouponItemViewModel& vm = *mItems[row]->viewModel;
  if (!vm.IsConfirmAction()) return;
  // Set before the action type changes, as the handler from AddItem compares ids to decide whether
  // the confirm step needs a refresh.
  mOpenedId = couponId;
  vm.actionType.SetValue(CouponItemViewModel::ActionType::Use);
  RefreshOpened();
  SetLevel(Level::Confirm);
}

void CouponMenuView::BackToList() {
  const int row = RowOf(mOpenedId);
  // Only a coupon still offered for use goes back to asking for confirmation; one that became
  // unusable keeps its state. After RemoveItem the row is already gone, so this step is skipped.
  if (row >= 0 && mItems[row]->viewModel->GetActionType() == CouponItemViewModel::ActionType::Use) {
    mItems[row]->viewModel->actionType.SetValue(CouponItemViewModel::ActionType::Confirm);
  }
  mOpenedId = 0;
  RefreshOpened();
  if (mLevel == Level::Confirm) SetLevel(Level::Coupons);
}

void CouponMenuView::Back() {
  switch (mLevel) {
    case Level::Confirm:
      BackToList();
      return;
    case Level::Coupons:
      // The shop rows were kept while the coupons were on show, so going back needs no new load.
      SetCouponList(nullptr);
      SetLevel(Level::Shops);
      return;
    default:
      return;
  }
}

void CouponMenuView::UseOpenedCoupon() {
  const int row = RowOf(mOpenedId);
  if (row < 0 || mLevel != Level::Confirm) return;
  CouponItemViewModel* vm = mItems[row]->viewModel.get();
  if (!vm->IsUseAction()) return;
  auto* dialog = Dialog::Instance();
  if (!dialog) return;
  // Asked before the confirmation, so a player who can't redeem here gets the notice instead of
  // the question.
  if (!CouponItemViewModel::CanRedeemHere()) {
    (void)dialog->Show(CouponText("coupon_use_error_need_checkin"), std::string("OK"), std::nullopt, {}, {}, false);
    return;
  }
  const runtime::Ref<CouponMenuView> self = GetRef<CouponMenuView>();
  const int couponId = mOpenedId;
  (void)dialog->Show(
      CouponText("DialogCoupon"), CouponText("Yes"), CouponText("MCancel"),
      [self, couponId] {
        auto* menu = self.Get();
        auto* d = Dialog::Instance();
        if (!menu || !d) return;
        // The row is looked up again by id: while the question was open the coupon may have gone,
        // or moved up as another was removed.
        const int at = menu->RowOf(couponId);
        if (at < 0) return;
        // The waiting dialog's id goes to both callbacks, so either outcome closes that dialog
        // without needing the menu.
        const std::string usingId = d->Show(CouponText("coupon_using"), std::nullopt, std::nullopt, {}, {}, false);
        menu->mItems[at]->viewModel->UseCoupon(
            [usingId] {
              if (auto* dd = Dialog::Instance()) dd->Hide(usingId);
            },
            [usingId] {
              auto* dd = Dialog::Instance();
              if (!dd) return;
              dd->Hide(usingId);
              (void)dd->Show(CouponText("coupon_use_error"), std::string("OK"), std::nullopt, {}, {}, true);
            });
      },
      {}, false);
}

}  // namespace torv::ui
