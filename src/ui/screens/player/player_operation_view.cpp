/*
 * Runs the player editor: actions from the form change the working player in the view model, and
 * each change then offers the save area. SetViewModel must come first, since the form's actions do
 * nothing without a view model. A save goes out as three calls and comes back through OnSave,
 * OnSaveFailed or the API's failure event. mBusy refuses taps, mSaving marks a running save and
 * mClosed makes closing a one-time step. Callbacks that may arrive late carry a watch on
 * mLifetime.
 */
#include "ui/screens/player/player_operation_view.h"

#include <string>
#include <utility>
#include <vector>

#include "api/api_caller.h"
#include "base/log.h"
#include "model/account/card_color.h"
#include "model/account/player_card.h"
#include "runtime/runtime.h"
#include "ui/dialog.h"
#include "ui/resource_manager.h"
#include "ui/screens/player/adjust_photo_view.h"

namespace torv::ui {

namespace {
std::string EditorText(const char* key) { return ViewState::LookupText(key); }
}  // namespace

PlayerOperationView::PlayerOperationView() {
  mTitle = mView.DeclareLocalized("title", "Playerregist");
  mTorvIdVisible = mView.DeclareBool("torvIdVisible");
  mTorvId = mView.DeclareText("torvId");
  mName = mView.DeclareText("name");
  mDeleteVisible = mView.DeclareBool("deleteVisible");
  mBackVisible = mView.DeclareBool("backVisible", true);
  mBusy = mView.DeclareBool("busy");
  mSaveText = mView.DeclareLocalized("saveText", "MSet");
  mColors = &mView.DeclareList("colors", {{"colorIndex", FieldKind::Number}, {"color", FieldKind::Color}, {"selected", FieldKind::Bool}});
  mBackgrounds = &mView.DeclareList("backgrounds",
                                    {{"backgroundIndex", FieldKind::Number}, {"image", FieldKind::Image}, {"selected", FieldKind::Bool}});
  mView.DeclareLocalized("torvIdLabel", "TorvIdLabel");
  mView.DeclareLocalized("torvIdNote", "TorvIdNote");
  mView.DeclareLocalized("nameLabel", "PlayerNameLabel");
  mView.DeclareLocalized("iconText", "ChangeIcon");
  mView.DeclareLocalized("cardPhotoText", "ChangeCardPhoto");
  mView.DeclareLocalized("colorLabel", "CardColorLabel");
  mView.DeclareLocalized("backgroundLabel", "CardBackgroundLabel");
  mView.DeclareLocalized("deleteText", "DeletePlayer");

  mView.DeclareAction<std::string>("editTorvId", [this](std::string text) {
    if (!mViewModel || mBusy.Get()) return;
    mViewModel->EditTorvId(text);
    mTorvId.Set(text);
    OfferSave();
  });
  mView.DeclareAction<std::string>("editName", [this](std::string text) {
    if (!mViewModel || mBusy.Get()) return;
    mViewModel->EditPlayerName(text);
    mName.Set(text);
    OfferSave();
  });
  mView.DeclareAction("pickIcon", [this] { OpenAdjust(true); });
  mView.DeclareAction("pickCard", [this] { OpenAdjust(false); });
  mView.DeclareAction<int>("color", [this](int index) {
    // Colours count from 0 and backgrounds from 1, so with twelve built-in backgrounds an index of
    // 0 or 13 is dropped in the action below, while 0 is a valid colour here.
    if (!mViewModel || mBusy.Get() || index < 0 || index >= CardColor::COUNT) return;
    mViewModel->EditCardColorIndex(index);
    RefreshChoices();
    OfferSave();
  });
  mView.DeclareAction<int>("background", [this](int index) {
    if (!mViewModel || mBusy.Get() || index < 1 || index > kBuiltInBackgrounds) return;
    Log::i("select card background image." + std::to_string(index));
    mViewModel->EditCardBackgroundIndex(index);
    RefreshChoices();
    OfferSave();
  });
  mView.DeclareAction("save", [this] { SavePlayerInfo(); });
  mView.DeclareAction("delete", [this] { OnClickDelete(); });
  mView.DeclareAction("back", [this] { OnClickHeaderBack(); });
  mSaveArea.OnSave = [this] { SavePlayerInfo(); };
}

PlayerOperationView::~PlayerOperationView() {
  // Ends the watches, so callbacks still held by a dialog or another screen see the editor as
  // gone.
  mLifetime.End();
  mCard.Release();
}

void PlayerOperationView::Awake() { mView.Publish(); }

void PlayerOperationView::OnDestroy() {
  mLifetime.End();
  mDisposables.Dispose();
  mCard.Release();
  mView.Withdraw();
}

void PlayerOperationView::SetViewModel(std::unique_ptr<PlayerOperationViewModel> viewModel) {
  // The old bindings and the card must let go before the assignment below destroys the old view
  // model, because the card keeps a raw pointer to it.
  mDisposables.Clear();
  mCard.Release();
  mViewModel = std::move(viewModel);
  if (!mViewModel) return;
  auto& vm = *mViewModel;
  vm.Initialize();
  mCard.InitializeView(vm.CardViewModel.get());
  if (vm.IsCreation()) {
    vm.CardViewModel->SetDefaultIconAndDefaultBackground();
    vm.EditTorvId(vm.player->TorvId);
  }
  // The late callbacks test this watch before they touch a member; a captured this alone can't
  // tell whether the editor still exists.
  rx::LifetimeWatch alive = mLifetime.Watch();
  vm.OnValidateError = [alive](const std::string& message) {
    if (!alive.Alive()) return;
    if (auto* dialog = Dialog::Instance()) (void)dialog->Show(message, std::string("OK"));
  };
  vm.OnSave.Subscribe([this](const rx::Unit&) { SaveEnded(); }).AddTo(mDisposables);
  vm.OnSaveFailed.Subscribe([this](PlayerOperationViewModel::SavePart part) { SaveFailed(part); }).AddTo(mDisposables);
  vm.OnDelete = [this, alive] {
    if (!alive.Alive()) return;
    mBusy.Set(false);
    Hide();
  };
  // A refused request's failure dialog has been confirmed: the editor takes taps again.
  if (auto* api = APICaller::Instance()) {
    api->onFailAPI
        .Add([this, alive] {
          if (alive.Alive() && mBusy.Get()) {
            // OfferSave refuses while mSaving is set, so the flag is cleared before that call. The
            // mBusy test above ignores failures that come while this editor has neither a save nor
            // a delete pending.
            mSaving = false;
            mBusy.Set(false);
            if (mViewModel) mViewModel->SaveRefused();
            OfferSave();
          }
        })
        .AddTo(mDisposables);
  }
  mDeleteVisible.Set(vm.IsEdit() && PlayerOperationViewModel::AccountHasSeveralPlayers());
  mTorvIdVisible.Set(vm.IsCreation());
  mTorvId.Set(vm.player->TorvId);
  mName.Set(vm.player->Name);
  mTitle.SetKey(vm.GetHeaderText());
  mSaveText.SetKey(vm.IsFirstCreation() ? "StartThisCard" : "MSet");
  using Variant = SlideAreaForPlayerOperationView::Variant;
  // The first player's variant makes the area invisible, so the OfferSave calls change nothing
  // there and saving is left to the form's own save action.
  mSaveArea.Initialize(vm.IsFirstCreation() ? Variant::FirstCreation : vm.IsEdit() ? Variant::Edit : Variant::Creation,
                       GetRuntime().GetTweens(), Object().GetRef());
  RefreshChoices();
  // A new player is a draft from the start.
  OfferSave();
}

void PlayerOperationView::OfferSave() {
  if (mViewModel && mViewModel->Drafted && !mSaving && !mClosed) mSaveArea.SlideIn();
}

void PlayerOperationView::RefreshChoices() {
  if (!mViewModel) return;
  // Both lists are rebuilt from the working player, so the marks follow its card. With
  // BackgroundIndex 3 the third row is marked; an index outside 1 to 12 marks none.
  const auto& card = *mViewModel->player->Card;
  std::vector<Row> colors;
  for (int i = 0; i < CardColor::COUNT; ++i) {
    colors.push_back(Row{{"colorIndex", static_cast<double>(i)}, {"color", CardColor::Get(i)}, {"selected", card.ColorIndex == i}});
  }
  mColors->Reset(colors);
  std::vector<Row> backgrounds;
  for (int i = 1; i <= kBuiltInBackgrounds; ++i) {
    backgrounds.push_back(Row{{"backgroundIndex", static_cast<double>(i)},
                              {"image", ResourceManager::LoadCardBackgroundByIndex(i)},
                              {"selected", card.BackgroundIndex == i}});
  }
  mBackgrounds->Reset(backgrounds);
}

void PlayerOperationView::OpenAdjust(bool icon) {
  if (!mViewModel || mBusy.Get() || mClosed) return;
  auto& player = *mViewModel->player;
  rx::LifetimeWatch alive = mLifetime.Watch();
  auto& object = GetRuntime().CreateObject(icon ? "AdjustPlayerIconView" : "AdjustCardView");
  if (icon) {
    object.AddComponent<AdjustPlayerIconView>(player.Icon.Value(), [this, alive](platform::ImagePtr picture) {
      // The picture may come back after the editor is gone, so the watch is tested before
      // mViewModel is read.
      if (!alive.Alive() || !mViewModel) return;
      mViewModel->EditIcon(std::move(picture));
      OfferSave();
    });
  } else {
    object.AddComponent<AdjustCardView>(player.Card->Background(), [this, alive](platform::ImagePtr picture) {
      if (!alive.Alive() || !mViewModel) return;
      mViewModel->EditBackground(std::move(picture));
      RefreshChoices();
      OfferSave();
    });
  }
}

void PlayerOperationView::SavePlayerInfo() {
  if (!mViewModel || mSaving || mClosed) return;
  // The area goes away while the form is checked and saved; a refusal brings it back, as the
  // draft still waits.
  mSaveArea.SlideOut();
  // When the tap came from the save area, the area was already on its way out and the call above
  // did nothing. After a refusal OfferSave can bring it back, as mSaving is still false.
  if (!mViewModel->Validate()) {
    OfferSave();
    return;
  }
  // The flags are set before the calls, so an answer that came during them would find a save under
  // way, and SaveFailed would report it.
  mSaving = true;
  mBusy.Set(true);
  mViewModel->BeginSave();
  mViewModel->SavePlayer();
  mViewModel->SavePlayerIcon();
  mViewModel->SaveCard();
}

void PlayerOperationView::SaveEnded() {
  mSaving = false;
  mBusy.Set(false);
  if (OnComplete) OnComplete();
  Hide();
}

void PlayerOperationView::SaveFailed(PlayerOperationViewModel::SavePart part) {
  Log::w(std::string("a save of the player editor failed: ") + (part == PlayerOperationViewModel::SavePart::Icon ? "icon" : "card"));
  // One message for the attempt, however many of its uploads failed.
  if (!mSaving) return;
  // Clearing mSaving here is what silences the other parts: when icon and card both fail, the
  // second only leaves a log line. It also lets OfferSave bring the area back.
  mSaving = false;
  mBusy.Set(false);
  OfferSave();
  if (auto* dialog = Dialog::Instance()) (void)dialog->Show(EditorText("PlayerSaveFailed"), std::string("OK"));
}

void PlayerOperationView::OnClickDelete() {
  if (!mViewModel || mBusy.Get() || mClosed) return;
  auto* dialog = Dialog::Instance();
  if (!dialog) return;
  rx::LifetimeWatch alive = mLifetime.Watch();
  (void)dialog->Show(EditorText("MDeletCurrentPlayer"), std::string("OK"), EditorText("MCancel"), [this, alive] {
    if (!alive.Alive() || !mViewModel) return;
    // The account is checked again on confirmation, since it may have changed while the dialog was
    // open. mBusy then stays set until OnDelete or the API failure handler clears it.
    if (PlayerOperationViewModel::AccountHasSeveralPlayers()) {
      mBusy.Set(true);
      mViewModel->Delete();
    } else if (auto* d = Dialog::Instance()) {
      (void)d->Show(EditorText("MDeletAllPlayer"), std::string("OK"));
    }
  });
}

void PlayerOperationView::OnClickHeaderBack() {
  if (!mBackVisible.Get() || mBusy.Get() || mClosed) return;
  if (!mViewModel || !mViewModel->Drafted) {
    Hide();
    if (OnClickBack) OnClickBack();
    return;
  }
  auto* dialog = Dialog::Instance();
  if (!dialog) return;
  rx::LifetimeWatch alive = mLifetime.Watch();
  (void)dialog->Show(EditorText("PlayerEditDeleteCation"), std::string("OK"), EditorText("Cancel2"), [this, alive] {
    if (!alive.Alive()) return;
    Hide();
    if (OnClickBack) OnClickBack();
  });
}

// OnClickHeaderBack reads this field too, so the back action is refused as well as hidden.
void PlayerOperationView::DisableBackButton() { mBackVisible.Set(false); }

void PlayerOperationView::Hide() {
  if (mClosed) return;
  // From here on back, delete, save and the photo screens are refused, and a second Hide doesn't
  // destroy the object again.
  mClosed = true;
  mView.Withdraw();
  runtime::Destroy(Object());
}

}  // namespace torv::ui
