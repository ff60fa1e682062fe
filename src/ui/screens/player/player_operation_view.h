#pragma once
// The player editor over the current screen: a new player, the current player's edit, or the
// first player of a new account. The card at the top shows the working player as it is being
// edited; below are the id (new players only) and name fields, the icon and card-photo
// buttons, the ten card colours and the built-in backgrounds, save, and delete (an edit, while
// the account has another player). Save checks the inputs, sends the three saves and closes
// once all three are through; a failed one keeps the editor open with what was drafted.
//
// Drawn by the shell from its ViewState (component "PlayerOperationView", layer Overlay).
// Fields: the card's (PlayerCardView), and
//   title           text    the header text (localized by the variant's key)
//   torvIdVisible   bool    the id field and its note (creation variants)
//   torvId, name    text    the working player's values
//   deleteVisible   bool    the delete button
//   backVisible     bool    the header's back button (not for the first player)
//   busy            bool    the saves are under way: the spinner turns, taps are refused
//   saveText        text    the form's save button's label
//   and the save area's (SlideAreaForPlayerOperationView), which slides in while there is
//   a draft to save,
//   colors          list    colorIndex (number), color (colour), selected (bool)
//   backgrounds     list    backgroundIndex (number), image (image), selected (bool)
//   and the labels torvIdLabel, torvIdNote, nameLabel, iconText, cardPhotoText, colorLabel,
//   backgroundLabel, deleteText.
// Actions: "editTorvId"(text), "editName"(text), "pickIcon", "pickCard", "color"(int),
//          "background"(int), "save", "delete", "back", "saveAreaSave".

#include <functional>
#include <memory>

#include "runtime/component.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "services/account/player_operation_view_model.h"
#include "ui/screens/player/player_card_view.h"
#include "ui/screens/player/slide_area_for_player_operation_view.h"
#include "ui/view_state.h"

namespace torv::ui {

class PlayerOperationView : public runtime::Component {
 public:
  static constexpr int kBuiltInBackgrounds = 12;

  PlayerOperationView();
  ~PlayerOperationView() override;

  void SetViewModel(std::unique_ptr<PlayerOperationViewModel> viewModel);
  void SavePlayerInfo();
  void OnClickDelete();
  void OnClickHeaderBack();
  void Hide();
  void DisableBackButton();
  void DisableBackButtonInRoot() { DisableBackButton(); }

  std::function<void()> OnComplete;
  std::function<void()> OnClickBack;

  ViewState& View() { return mView; }
  const SlideAreaForPlayerOperationView& SaveArea() const { return mSaveArea; }
  PlayerOperationViewModel* ViewModel() const { return mViewModel.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void RefreshChoices();
  void OpenAdjust(bool icon);
  void SaveEnded();
  void SaveFailed(PlayerOperationViewModel::SavePart part);
  // Brings the save area in while a draft waits to be saved and no save is under way.
  void OfferSave();

  ViewState mView{"PlayerOperationView", ViewLayer::Overlay};
  PlayerCardView mCard{mView};
  SlideAreaForPlayerOperationView mSaveArea{mView};
  LocalizedField mTitle, mSaveText;
  Field<bool> mTorvIdVisible, mDeleteVisible, mBackVisible, mBusy;
  Field<std::string> mTorvId, mName;
  ItemList* mColors = nullptr;
  ItemList* mBackgrounds = nullptr;
  std::unique_ptr<PlayerOperationViewModel> mViewModel;
  bool mClosed = false;
  bool mSaving = false;
  rx::CompositeDisposable mDisposables;
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui
