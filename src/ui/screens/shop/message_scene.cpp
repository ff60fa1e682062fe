/*
 * Drives a screen of three views that share one ViewState: the shop rows, one shop's messages and
 * the hidden shops. View models deliver items through events, and the handlers here copy them into
 * row lists; each shop list also has a vector of items kept in the same order as its rows, so a
 * shop id is turned into a row index only at the moment of use. The two visible flags and
 * _controlType decide what a tap does, and Back undoes them from the top. Handlers are subscribed
 * before the matching load or fetch starts.
 */
#include "ui/screens/shop/message_scene.h"

#include <string>

#include "base/log.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "ui/dialog.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"
#include "ui/picture.h"
#include "ui/ui_language.h"

namespace torv::ui {

// Handles are kept only for the fields and lists that change later; the localized labels without a
// handle stay as declared.
MessageScene::MessageScene() {
  mEditMode = mView.DeclareBool("editMode", false);
  mEditSlide = mView.DeclareNumber("editSlide", 0);
  mControlText = mView.DeclareLocalized("controlText", "Edit");
  mMessagesVisible = mView.DeclareBool("messagesVisible", false);
  mMessagesShop = mView.DeclareText("messagesShop");
  mHiddenVisible = mView.DeclareBool("hiddenVisible", false);
  mHiddenLoaded = mView.DeclareBool("hiddenLoaded", false);
  mView.DeclareLocalized("emptyText", "MessageNone");
  mView.DeclareLocalized("hideText", "Hidden");
  mView.DeclareLocalized("releaseText", "MessageRelease");
  mView.DeclareLocalized("hiddenTitle", "MessageHiddenShops");
  mView.DeclareLocalized("emptyHiddenText", "MessageNoHiddenShops");
  mShopRows = &mView.DeclareList("shops", {{"shopId", FieldKind::Number},
                                           {"name", FieldKind::Text},
                                           {"title", FieldKind::Text},
                                           {"unread", FieldKind::Bool},
                                           {"icon", FieldKind::Image}});
  mMessageRows = &mView.DeclareList("messages", {{"title", FieldKind::Text},
                                                 {"content", FieldKind::Text},
                                                 {"shopName", FieldKind::Text},
                                                 {"icon", FieldKind::Image}});
  mHiddenRows = &mView.DeclareList("hiddenShops", {{"shopId", FieldKind::Number},
                                                   {"name", FieldKind::Text},
                                                   {"icon", FieldKind::Image}});
  mView.DeclareAction("control", [this] { OnClickControl(); });
  mView.DeclareAction<int>("openShop", [this](int id) { OpenShop(id); });
  mView.DeclareAction<int>("hideShop", [this](int id) { HideShop(id); });
  mView.DeclareAction<int>("release", [this](int id) { Release(id); });
  mView.DeclareAction("back", [this] { Back(); });
}

void MessageScene::Awake() { _viewModel = std::make_unique<MessageSceneViewModel>(); }

void MessageScene::Start() {
  SetMode(ControlType::Edit);
  _viewModel->ShopItemViewModels.ObserveAdd()
      .Subscribe([this](const rx::CollectionAddEvent<std::shared_ptr<ShopMessageItemViewModel>>& e) {
        const auto item = e.value;
        if (!item) return;
        const int shopId = item->Shop().Id;
        // The item and its row are appended together, so index i in mItems is row i in mShopRows.
        // With shops 7, 9 and 12 loaded, RowOfShop(9) gives 1 for both. Whatever removes one must
        // remove the other.
        mItems.push_back(item);
        mShopRows->Append({{"shopId", static_cast<double>(shopId)},
                           {"name", item->ShopName},
                           {"title", item->MessageTitle},
                           {"unread", item->ExistNonReadMessage}});
        // The handler captures the shop id, not the row, because rows shift: once shop 7 leaves
        // the list 7, 9, 12, shop 9 moves from row 1 to row 0. A null icon, or one for a shop no
        // longer listed, changes nothing.
        item->Icon.Subscribe([this, shopId](const platform::ImagePtr& icon) {
          const int row = RowOfShop(shopId);
          if (icon && row >= 0) mShopRows->Update(row, {{"icon", PictureOf(icon)}});
        }).AddTo(mItemSubscriptions);
        // The callback holds a bare this, so the reset handler and OnDestroy both clear it before
        // letting the items go.
        item->OnDisableReceiveMessage = [this, shopId] {
          const int row = RowOfShop(shopId);
          if (row < 0) return;
          mItems.erase(mItems.begin() + row);
          mShopRows->Remove(row);
        };
      })
      .AddTo(*this);
  _viewModel->ShopItemViewModels.ObserveReset()
      .Subscribe([this](const rx::Unit&) {
        // Items are shared and may outlive the vector, so their subscriptions and callbacks are
        // cut first; otherwise an old item could change rows of the next list.
        mItemSubscriptions.Clear();
        for (auto& item : mItems) item->OnDisableReceiveMessage = nullptr;
        mItems.clear();
        mShopRows->Clear();
      })
      .AddTo(*this);
  mView.Publish();
  ShowHeader();
  // Comes last, so that shops added or reset during the load find their handlers in place.
  _viewModel->LoadData();
}

void MessageScene::OnDestroy() {
  mItemSubscriptions.Clear();
  mMessageSubscriptions.Clear();
  mHiddenSubscriptions.Clear();
  for (auto& item : mItems) item->OnDisableReceiveMessage = nullptr;
  mView.Withdraw();
}

void MessageScene::ShowHeader() {
  auto* header = Header::Instance();
  if (!header) return;
  header->Show(kTitle, LeftControlType::Back, RightControlType::None);
  const runtime::Ref<MessageScene> self = GetRef<MessageScene>();
  // The header keeps this handler, so it captures a Ref instead of this; after the scene is
  // destroyed Get yields null and the click does nothing.
  header->onClickBack = [self] {
    if (auto* scene = self.Get()) scene->Back();
  };
}

// Gives the index valid for both mItems and mShopRows, or -1 when the shop is not listed; callers
// must test for that before indexing.
int MessageScene::RowOfShop(int shopId) const {
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->Shop().Id == shopId) return static_cast<int>(i);
  }
  return -1;
}

// Edit is the resting state, in which the button offers to start editing; Disable is the editing
// state, in which editMode is true and the button reads "Hidden".
void MessageScene::SetMode(ControlType mode) {
  _controlType = mode;
  mEditMode.Set(mode == ControlType::Disable);
  mControlText.SetKey(mode == ControlType::Edit ? "Edit" : "Hidden");
}

void MessageScene::SlideEditControls(bool in) {
  // The running slide is stopped first, so that two tweens never write mEditSlide at once. The
  // getter supplies the present value: turned back at 0.4, the slide runs from 0.4 to 0 instead of
  // jumping.
  mSlide.Kill();
  mSlide = GetRuntime()
               .GetTweens()
               .To<float>([this] { return static_cast<float>(mEditSlide.Get()); }, [this](float v) { mEditSlide.Set(v); },
                          in ? 1.f : 0.f, kSlideSeconds)
               .SetEase(runtime::Ease::OutQuart)
               .SetTarget(Object().GetRef());
}

// The first tap brings out the edit controls, the next opens the hidden shops. While either view
// is open over the shop list the tap is ignored.
void MessageScene::OnClickControl() {
  if (mMessagesVisible.Get() || mHiddenVisible.Get()) return;
  if (_controlType == ControlType::Edit) {
    SetMode(ControlType::Disable);
    SlideEditControls(true);
    return;
  }
  ShowHiddenShops();
}

// Undoes one layer per call: messages, then hidden shops, then edit mode, then the scene itself.
// CloseHiddenShops also ends edit mode, so from the hidden shops the second Back already leaves
// the screen.
void MessageScene::Back() {
  if (mMessagesVisible.Get()) {
    mMessagesVisible.Set(false);
    // The subscriptions go before the messages are removed, so nothing raised by the removal
    // reaches the rows; these are cleared directly below.
    mMessageSubscriptions.Clear();
    if (mMessages) mMessages->RemoveAllMessages();
    mMessages.reset();
    mMessageRows->Clear();
    return;
  }
  if (mHiddenVisible.Get()) {
    CloseHiddenShops();
    return;
  }
  if (_controlType == ControlType::Disable) {
    SlideEditControls(false);
    SetMode(ControlType::Edit);
    return;
  }
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToPrevious();
}

void MessageScene::OpenShop(int shopId) {
  const int row = RowOfShop(shopId);
  if (row < 0 || mMessagesVisible.Get() || mHiddenVisible.Get()) return;
  // The unread mark goes with the opening: the server counts the messages read when it
  // hands them out.
  mShopRows->Update(row, {{"unread", false}});
  // Handlers and rows of a previously opened shop are dropped before a new list view model is
  // created for this one.
  mMessageSubscriptions.Clear();
  mMessageRows->Clear();
  mMessages = mItems[row]->CreateListViewModel();
  mMessagesShop.Set(mItems[row]->ShopName);
  mMessages->MessageContentsViewModels.ObserveAdd()
      .Subscribe([this](const rx::CollectionAddEvent<std::shared_ptr<ShopMessageContentItemViewModel>>& e) {
        if (!e.value) return;
        mMessageRows->Append({{"title", e.value->Title},
                              {"content", e.value->Content},
                              {"shopName", e.value->ShopName},
                              {"icon", PictureOf(e.value->Icon)}});
      })
      .AddTo(mMessageSubscriptions);
  mMessages->MessageContentsViewModels.ObserveReset()
      .Subscribe([this](const rx::Unit&) { mMessageRows->Clear(); })
      .AddTo(mMessageSubscriptions);
  mMessagesVisible.Set(true);
  mMessages->Fetch();
}

// Works only in edit mode and for a listed shop. Nothing leaves the list here: the row goes when
// the item calls the OnDisableReceiveMessage set in Start.
void MessageScene::HideShop(int shopId) {
  const int row = RowOfShop(shopId);
  auto* dialog = Dialog::Instance();
  if (row < 0 || !dialog || _controlType != ControlType::Disable) return;
  // The list may be reset while the dialog is open; a weak pointer then fails to lock, and "Yes"
  // does nothing.
  const std::weak_ptr<ShopMessageItemViewModel> item = mItems[row];
  (void)dialog->Show(
      UiLanguage().CheckLanguageData("HiddenShopTip"), UiLanguage().CheckLanguageData("Yes"),
      UiLanguage().CheckLanguageData("MCancel"),
      [item] {
        if (auto it = item.lock()) it->ToDisableReceiveMessage();
      },
      {}, false);
}

void MessageScene::ShowHiddenShops() {
  mHiddenSubscriptions.Clear();
  mHiddenItems.clear();
  mHiddenRows->Clear();
  mHidden = std::make_unique<DisableShopListViewModel>();
  mHidden->OnFetchData
      .Subscribe([this](const rx::Unit&) {
        // Each fetch result rebuilds the list from nothing, so a repeated event cannot double the
        // rows. The loaded flag is set even when DataCount is 0, which lets the screen say that
        // there are none.
        mHiddenItems.clear();
        mHiddenRows->Clear();
        mHiddenLoaded.Set(true);
        for (int i = 0; i < mHidden->DataCount(); ++i) {
          auto item = mHidden->ListItemViewModel(i);
          if (!item) continue;
          const int shopId = item->Model().Id;
          mHiddenItems.push_back(item);
          mHiddenRows->Append({{"shopId", static_cast<double>(shopId)}, {"name", item->ShopName()}});
          // Looks the row up by id at call time, since each released shop shifts the rows below
          // it.
          auto rowOf = [this](int id) {
            for (std::size_t r = 0; r < mHiddenItems.size(); ++r) {
              if (mHiddenItems[r]->Model().Id == id) return static_cast<int>(r);
            }
            return -1;
          };
          item->OnLoadIcon.Subscribe([this, shopId, rowOf](const platform::ImagePtr& icon) {
            const int row = rowOf(shopId);
            if (row >= 0 && icon) mHiddenRows->Update(row, {{"icon", PictureOf(icon)}});
          }).AddTo(mHiddenSubscriptions);
          item->OnToEnable.Subscribe([this, shopId, rowOf](const rx::Unit&) {
            const int row = rowOf(shopId);
            if (row < 0) return;
            mHiddenItems.erase(mHiddenItems.begin() + row);
            mHiddenRows->Remove(row);
          }).AddTo(mHiddenSubscriptions);
          // Asked for only after the row and its handlers exist, so an icon delivered at once
          // still finds its row.
          item->FetchIconIfNotExist();
        }
      })
      .AddTo(mHiddenSubscriptions);
  mHiddenLoaded.Set(false);
  mHiddenVisible.Set(true);
  mHidden->Fetch();
}

void MessageScene::CloseHiddenShops() {
  SlideEditControls(false);
  mHiddenVisible.Set(false);
  // The fetch handler reads mHidden, so the subscriptions must be cleared before mHidden is reset.
  mHiddenSubscriptions.Clear();
  mHiddenItems.clear();
  mHiddenRows->Clear();
  mHidden.reset();
  // Released shops come back with a fresh list.
  _viewModel->ResetData();
  _viewModel->LoadData();
  SetMode(ControlType::Edit);
}

// Only asks the item to release itself; the row is removed by the OnToEnable handler. An unknown
// id does nothing.
void MessageScene::Release(int shopId) {
  if (!mHiddenVisible.Get()) return;
  for (const auto& item : mHiddenItems) {
    if (item->Model().Id == shopId) {
      item->ReleaseDisable();
      return;
    }
  }
}

}  // namespace torv::ui
