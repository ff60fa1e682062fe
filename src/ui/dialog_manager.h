#pragma once
// Creates the app's pop-ups and owns the single busy indicator.
//
// Each pop-up kind is made from a template: a factory that builds the pop-up's components on a
// fresh scene object (by default the pop-up component alone). Screens that need their pop-up
// wired differently install their own with SetTemplate<T>. Pop-ups hang below the manager's
// object, so a scene load does not tear them down mid-animation; each removes itself when done.
//
// The pop-ups whose classes belong to their screens (coupon recommendation, friend request,
// chat notice, the two machine entry dialogs) are named here and defined with those screens,
// in this namespace; the entry operations below are templates so that only their callers need
// the full classes. A test passes its own pop-up type as the last template argument.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "runtime/component_singleton.h"
#include "base/log.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "runtime/sequence.h"
#include "ui/loading_dialog.h"
#include "ui/shop_toast.h"

namespace torv::ui {

class RecommendCouponDialog;
class NotificationMessageReceivedView;
class AcceptFriendRequestDialog;
class TorvBoardEntryDialog;
class EntryDialog;

class DialogManager : public ComponentSingleton<DialogManager> {
 public:
  template <class T>
  using Template = std::function<T&(runtime::SceneObject& object)>;

  template <class T>
  void SetTemplate(Template<T> make) {
    mTemplates[std::type_index(typeid(T))] = std::move(make);
  }

  // A new pop-up of kind T on an object named `objectName` below the manager's object, or
  // nullptr (with an error log) when T has neither a template nor a default constructor.
  template <class T>
  T* Instantiate(const std::string& objectName) {
    runtime::SceneObject& object = Object().CreateChild(objectName);
    if (auto it = mTemplates.find(std::type_index(typeid(T))); it != mTemplates.end())
      return &std::any_cast<const Template<T>&>(it->second)(object);
    if constexpr (std::is_default_constructible_v<T>) {
      return &object.AddComponent<T>();
    } else {
      Log::e("no template for pop-up " + objectName);
      runtime::Destroy(object);
      return nullptr;
    }
  }

  // Instantiates T, runs `before` on it at once and `after` at the end of the frame (the end
  // of the next frame when called between frames), once the pop-up has been through its first
  // frame. A pop-up destroyed meanwhile gets no `after`.
  template <class T>
  T* InstantiateThenAtEndOfFrame(const std::string& objectName, const std::function<void(T&)>& before,
                                 std::function<void(T&)> after) {
    T* popup = Instantiate<T>(objectName);
    if (popup == nullptr) return nullptr;
    if (before) before(*popup);
    popup->StartSequence(AfterEndOfFrame<T>(popup->template GetRef<T>(), std::move(after)));
    return popup;
  }

  // The busy indicator: one at most; showing it again keeps the running one as it is.
  void ShowLoadingDialog(bool immediateAnimation);
  void HideLoadingDialog();
  LoadingDialog* ShowingLoading() const { return _showingLoading.Get(); }

  // The shop toasts; `onHide` runs as the check-in toast starts to leave.
  void ShowShopCheckInDialog(const std::string& shopName, std::function<void()> onHide);
  void ShowShopMessageReceivedDialog(const std::string& shopName);
  void ShowShopCouponUpdateDialog(const std::string& shopName);

  template <class Coupon, class Popup = RecommendCouponDialog>
  void ShowRecommendCouponDialog(const Coupon& coupon) {
    InstantiateThenAtEndOfFrame<Popup>("RecommendCouponDialog", {}, [coupon](Popup& p) { p.Show(coupon); });
  }
  template <class Popup = AcceptFriendRequestDialog>
  void ShowAcceptFriendRequestDialog(int friendId) {
    InstantiateThenAtEndOfFrame<Popup>("AcceptFriendRequestDialog", {}, [friendId](Popup& p) { p.Show(friendId); });
  }
  // `response` is a chat push record; its `data` goes to the notice.
  template <class Response, class Popup = NotificationMessageReceivedView>
  void ShowReceiveMessage(const Response& response) {
    InstantiateThenAtEndOfFrame<Popup>("NotificationMessageReceivedView", {},
                                       [data = response.data](Popup& p) { p.Initialize(data); });
  }
  template <class ViewModel, class Popup = TorvBoardEntryDialog>
  Popup* ShowTorvBoardEntryDialog(ViewModel viewModel) {
    Popup* popup = Instantiate<Popup>("TorvBoardEntryDialog");
    if (popup != nullptr) popup->SetViewModel(std::move(viewModel));
    return popup;
  }
  template <class Popup = EntryDialog>
  Popup* ShowEntryDialog() {
    return Instantiate<Popup>("EntryDialog");
  }

 private:
  template <class T>
  static runtime::Sequence AfterEndOfFrame(runtime::Ref<T> popup, std::function<void(T&)> after) {
    co_await runtime::EndOfFrame();
    if (T* p = popup.Get(); p != nullptr && after) after(*p);
  }

  std::map<std::type_index, std::any> mTemplates;
  runtime::Ref<LoadingDialog> _showingLoading;
};

}  // namespace torv::ui
