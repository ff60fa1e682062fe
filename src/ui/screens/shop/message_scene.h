#pragma once
// The shop message screen: the shops that sent the player messages (newest title, unread
// mark), one shop's messages, and an edit mode whose controls hide a shop's messages after a
// confirmation; the hidden shops are listed apart, each with its release.
//
// Drawn by the shell from its ViewState (component "MessageScene", layer Scene). Fields:
//   editMode         bool    the edit controls are out (the control button then opens the
//                            hidden shops)
//   editSlide        number  how far the rows' edit controls have slid in, 0 to 1
//   controlText      text    the control button: "Edit" or "Hidden" (localized)
//   messagesVisible  bool    one shop's messages are open
//   messagesShop     text    that shop's name
//   hiddenVisible    bool    the hidden shops are open
//   hiddenLoaded     bool    their list has come (until then "none" is not said)
//   emptyText, hideText, releaseText, hiddenTitle, emptyHiddenText  text  (localized)
// Lists:
//   shops        shopId number, name text, title text, unread bool, icon image
//   messages     title text, content text, shopName text, icon image
//   hiddenShops  shopId number, name text, icon image
// Actions: "control", "openShop"(int shopId), "hideShop"(int shopId), "release"(int shopId),
// "back".

#include <memory>
#include <vector>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "services/shop/shop_message_view_models.h"
#include "ui/view_state.h"

namespace torv::ui {

class MessageScene : public runtime::Component {
 public:
  enum class ControlType { Edit = 0, Disable = 1 };
  static constexpr const char* kTitle = "Message";
  static constexpr double kSlideSeconds = 0.5;

  MessageScene();

  void OnClickControl();
  void OpenShop(int shopId);
  // Asks first; after the server agreed the shop leaves the list.
  void HideShop(int shopId);
  void Release(int shopId);
  // Closes what is open on top, or leaves the screen.
  void Back();

  ControlType Mode() const { return _controlType; }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowHeader();
  void LoadShops();
  void SlideEditControls(bool in);
  void SetMode(ControlType mode);
  void ShowHiddenShops();
  void CloseHiddenShops();
  int RowOfShop(int shopId) const;

  std::unique_ptr<MessageSceneViewModel> _viewModel;
  std::vector<std::shared_ptr<ShopMessageItemViewModel>> mItems;
  rx::CompositeDisposable mItemSubscriptions;
  std::shared_ptr<ShopMessageListViewModel> mMessages;
  rx::CompositeDisposable mMessageSubscriptions;
  std::unique_ptr<DisableShopListViewModel> mHidden;
  std::vector<std::shared_ptr<DisableShopListItemViewModel>> mHiddenItems;
  rx::CompositeDisposable mHiddenSubscriptions;
  ControlType _controlType = ControlType::Edit;
  runtime::TweenHandle mSlide;

  ViewState mView{"MessageScene", ViewLayer::Scene};
  Field<bool> mEditMode;
  Field<double> mEditSlide;
  LocalizedField mControlText;
  Field<bool> mMessagesVisible;
  Field<std::string> mMessagesShop;
  Field<bool> mHiddenVisible;
  Field<bool> mHiddenLoaded;
  ItemList* mShopRows = nullptr;
  ItemList* mMessageRows = nullptr;
  ItemList* mHiddenRows = nullptr;
};

}  // namespace torv::ui
