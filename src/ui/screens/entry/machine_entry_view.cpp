/*
 * Lists the shop's machines and lets the player enter or leave one. A change in the machine list
 * leads to Rebuild, which pairs each machine with an item view model and refills the rows. A tap
 * goes through Enter or Leave to a dialog, and the machine's answer returns through the item's
 * callbacks as a message, followed on success by a new fetch. Update takes the panel's visibility
 * from the dashboard scene, and SetShown keeps footer and header in step. A TorvPro login also
 * installs a hook that leaves the machine before sign-out.
 */
#include "ui/screens/entry/machine_entry_view.h"

#include "base/conster.h"
#include "base/log.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/checkin/beacon_core.h"
#include "platform/platform.h"
#include "root/common_data_manager.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/picture.h"
#include "ui/resource_manager.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/dashboard_scene.h"
#include "ui/screens/dashboard_view.h"
#include "ui/screens/entry/entry_dialog.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/entry/torv_board_entry_dialog.h"
#include "ui/screens/header.h"
#include "ui/ui_language.h"

namespace torv::ui {

namespace {

bool AnyBeaconDetected() {
  auto* core = BeaconCore::Instance();
  return core != nullptr && core->IsBeaconDetected();
}

ImageHandle CurrentPlayerIcon() {
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  auto icon = player ? player->Icon.Value() : nullptr;
  // An icon object can exist without a valid picture; the default stands in then too.
  if (icon && icon->IsValid()) return PictureOf(icon);
  return ResourceManager::LoadDefaultPlayerIcon();
}

// Signing out first leaves the shop machine the player entered. A refusal (the server no
// longer has the player there) must not stop the sign-out.
void InstallLeaveBeforeSignOut(const std::shared_ptr<Machine>& machine) {
  // The hook keeps the machine it entered: a refreshed list replaces the panel's objects.
  AccountService::Instance().PreLogout = [machine](std::function<void()> next) {
    // Tested when the sign-out runs, not when the hook is installed: the player may have left the
    // machine since, and the sign-out then goes straight on.
    if (!machine->IsLogin) {
      if (next) next();
      return;
    }
    // Replaces the item's failure handler, so a refusal continues the sign-out instead of showing
    // a message. It must be in place before Logout is called.
    machine->OnLogoutFailed = [next](const std::string&) {
      if (next) next();
    };
    machine->Logout(next);
  };
}

}  // namespace

// Takes over the machine's four callbacks. Assigning them drops the earlier ones, so a second item
// for the same machine would cut off the first; Rebuild therefore reuses items.
MachineItemViewModel::MachineItemViewModel(std::shared_ptr<Machine> machine) : _machine(std::move(machine)) {
  // Entered some other way (by the machine's QR code, or before the app restarted): the server
  // lists the player there, and signing out must leave it just the same.
  if (_machine->Type() == MachineType::TorvPro && _machine->IsLogin) InstallLeaveBeforeSignOut(_machine);
  // The machine holds this callback, so it may only know itself weakly.
  _machine->OnLogin = [this, self = std::weak_ptr<Machine>(_machine), alive = mLifetime.Watch()](const std::string& text) {
    // Comes before the alive check on purpose: the sign-out must leave the machine even when the
    // item is gone. Forwarding the text is the part that needs the item.
    if (auto m = self.lock(); m && m->Type() == MachineType::TorvPro) InstallLeaveBeforeSignOut(m);
    if (alive.Alive() && OnLogin) OnLogin(text);
  };
  _machine->OnLogout = [this, alive = mLifetime.Watch()](const std::string& text) {
    // The hook is removed whether or not the item still exists, since there is no longer a machine
    // to leave.
    AccountService::Instance().PreLogout = {};
    if (alive.Alive() && OnLogout) OnLogout(text);
  };
  // The failure callbacks do nothing beyond forwarding to the item, so they can be guarded whole,
  // unlike the two above.
  _machine->OnLoginFailed = mLifetime.Guard([this](const std::string& text) {
    if (OnLoginFailed) OnLoginFailed(text);
  });
  _machine->OnLogoutFailed = mLifetime.Guard([this](const std::string& text) {
    if (OnLogoutFailed) OnLogoutFailed(text);
  });
}

MachineItemViewModel::~MachineItemViewModel() { mLifetime.End(); }

// A board asks for its own kind of check-in. Other machines accept a shop check-in known to the
// service or, failing that, a stored QR check-in id.
bool MachineItemViewModel::IsCheckIn() const {
  auto& service = CheckInService::Instance();
  if (TorvBoard()) return service.IsCheckingInTorvBoard();
  return service.IsCheckingInShop() ||
         !platform::Platform::Preferences().GetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID).empty();
}

std::shared_ptr<TorvBoardEntryDialogViewModel> MachineItemViewModel::CreateTorvBoardEntryDialogViewModel() const {
  return std::make_shared<TorvBoardEntryDialogViewModel>(_machine);
}

MachineEntryView::MachineEntryView() {
  mContent = mView.DeclareText("content", "none");
  mNoMachinesTitle = mView.DeclareLocalized("noMachinesTitle", "NonCheckInTtl");
  mOneName = mView.DeclareText("oneName");
  mOneKind = mView.DeclareText("oneKind");
  _entryText = mView.DeclareText("entryText");
  _attentionText = mView.DeclareText("attentionText");
  mView.DeclareLocalized("entryLabel", "EntryButton");
  mView.DeclareLocalized("closeLabel", "Close");
  // The id travels as a number in the row and comes back as the int argument of tapMachine, where
  // Tap uses it to find the item.
  mList = &mView.DeclareList("machines", {{"id", FieldKind::Number},
                                          {"name", FieldKind::Text},
                                          {"kind", FieldKind::Text},
                                          {"loggedIn", FieldKind::Bool},
                                          {"online", FieldKind::Bool},
                                          {"entries", FieldKind::Number},
                                          {"playerIcon", FieldKind::Image}});
  mView.DeclareAction<int>("tapMachine", [this](int id) { Tap(id); });
  // Actions are declared in the constructor but the view model is created in Awake, hence the null
  // check.
  mView.DeclareAction("beaconEntry", [this] {
    if (mViewModel) mViewModel->BeaconEntry();
  });
  mView.DeclareAction("qr", [this] {
    if (mViewModel) mViewModel->LaunchQRCodeCamera.Execute();
  });
  // Just clears the scene's flag; the next Update sees it and withdraws the panel.
  mView.DeclareAction("close", [this] {
    if (auto* dashboard = Object().GetComponent<DashBoardScene>()) dashboard->SetEntryOpen(false);
  });
}

// Disarms the guarded refocus timer, which captures this view.
MachineEntryView::~MachineEntryView() { mLifetime.End(); }

void MachineEntryView::Awake() {
  mViewModel = std::make_unique<MachineEntryViewModel>();
  // A list change also lifts the hiding done after a refocus without a beacon, so the rows come
  // back with the new list.
  auto changed = [this] {
    mItemsHidden = false;
    Rebuild();
  };
  mViewModel->Machines.ObserveAdd().Subscribe([changed](const auto&) { changed(); }).AddTo(mSubscriptions);
  mViewModel->Machines.ObserveRemove().Subscribe([changed](const auto&) { changed(); }).AddTo(mSubscriptions);
  mViewModel->Machines.ObserveReset().Subscribe([changed](const auto&) { changed(); }).AddTo(mSubscriptions);
  // The subscriptions report changes, so machines already in the list need this first pass.
  Rebuild();
}

void MachineEntryView::Update() {
  auto* dashboard = Object().GetComponent<DashBoardScene>();
  SetShown(dashboard != nullptr && dashboard->EntryOpen());
  // Checked in by QR code and no machine listed (yet): saying "not checked in" would be wrong.
  const auto& service = CheckInService::Instance();
  const char* title = service.IsCheckingInShop() && !service.CheckingShopBeaconId() ? "QRCheckInNoList" : "NonCheckInTtl";
  // Update runs repeatedly, so the key is set only when it differs.
  if (mNoMachinesTitle.Key() != title) mNoMachinesTitle.SetKey(title);
}

void MachineEntryView::SetShown(bool shown) {
  // The published state serves as the memory of what was last shown, so footer and header are
  // touched on a change and not on each update.
  if (shown == mView.IsPublished()) return;
  // The footer's tabs follow the panel however it was opened or closed.
  if (auto* footer = GetRuntime().FindObjectOfType<FooterView>()) {
    const FooterMenu tab = shown ? FooterMenu::MachineEntry : FooterMenu::Dashboard;
    // Skipped when the tab is already right, as when a footer tap opened the panel, so the footer
    // is not sent its own value back.
    if (footer->Model().ActiveMenu.Value() != tab) footer->Model().ActiveMenu.OnNext(tab);
  }
  auto* header = Header::Instance();
  if (shown) {
    mView.Publish();
    if (header) header->Show("ENTRY", LeftControlType::Menu, RightControlType::Message | RightControlType::QR);
  } else {
    mView.Withdraw();
    if (header) header->Show(DashboardView::kTitle, LeftControlType::Menu, RightControlType::Message);
  }
}

void MachineEntryView::Rebuild() {
  if (!mViewModel) return;
  std::map<int, std::unique_ptr<MachineItemViewModel>> items;
  std::vector<Row> rows;
  const ImageHandle icon = CurrentPlayerIcon();
  for (const auto& machine : mViewModel->Machines) {
    auto it = mItems.find(machine->Id());
    std::unique_ptr<MachineItemViewModel> item;
    // A matching id is not enough: a refreshed list may bring a new object for the same machine,
    // and the old item's callbacks are wired to the old object.
    if (it != mItems.end() && it->second->GetMachine() == machine) {
      // Ids must be unique within the list: the entry in mItems is left empty by this move, and a
      // second machine with the same id would look it up again.
      item = std::move(it->second);
    } else {
      item = std::make_unique<MachineItemViewModel>(machine);
      const std::string name = machine->Name();
      item->OnLogin = [this, name](const std::string& text) {
        // Word order depends on the language: Japanese puts the machine's name before the phrase,
        // the others after it.
        const std::string shown = UiLanguage().Language() == "Japanese" ? name + UiLanguage().CheckLanguageData("LoginShop")
                                                                       : UiLanguage().CheckLanguageData("LoginShop") + name;
        Message(shown, text);
        Refresh();
      };
      item->OnLogout = [this](const std::string& text) {
        Message(UiLanguage().CheckLanguageData("LogoutShop"), text);
        Refresh();
      };
      item->OnLoginFailed = [this](const std::string& text) { Message(text); };
      item->OnLogoutFailed = [this](const std::string& text) { Message(text); };
    }
    const bool board = machine->Type() == MachineType::TorvBoard;
    // Entries is -1 for a board, which has no count to show, and otherwise is clamped to 0..4: a
    // count of 6 is sent as 4 and logged below. The player's icon appears on rows of machines the
    // player has entered.
    rows.push_back(Row{{"id", static_cast<double>(machine->Id())},
                       {"name", machine->Name()},
                       {"kind", std::string(board ? "TorvBoard" : "TorvPro")},
                       {"loggedIn", machine->IsLogin},
                       {"online", machine->IsOnline},
                       {"entries", board ? -1.0 : static_cast<double>(std::clamp(machine->EntryCount, 0, 4))},
                       {"playerIcon", machine->IsLogin ? icon : ImageHandle{}}});
    if (!board && machine->EntryCount > 4) Log::e("entry count is reach max." + std::to_string(machine->EntryCount));
    items[machine->Id()] = std::move(item);
  }
  // Items left in the old map belong to machines that were removed or replaced. They are destroyed
  // here, which ends their lifetimes, so late answers no longer reach this view.
  mItems = std::move(items);
  if (mItemsHidden) rows.clear();
  mList->Reset(rows);
  OnCountChanged();
}

void MachineEntryView::OnCountChanged() {
  const int count = mViewModel ? mViewModel->Machines.Count() : 0;
  mContent.Set(count == 0 ? "none" : count == 1 ? "one" : "many");
  // The single-machine texts are filled for a count of exactly 1. With 0 or several they keep
  // their old values, and content ("none" or "many") tells the shell which layout applies.
  if (count != 1) return;
  const auto& machine = mViewModel->Machines[0];
  const bool board = machine->Type() == MachineType::TorvBoard;
  mOneName.Set(machine->Name());
  mOneKind.Set(board ? "TorvBoard" : "TorvPro");
  _entryText.Set(board ? UiLanguage().CheckLanguageData("EntryTBSubTtl") : std::string("Entry to TorvPro"));
  _attentionText.Set(board ? UiLanguage().CheckLanguageData("InfoTBEntry") + "\n" + UiLanguage().CheckLanguageData("InfoTBEntry2")
                           : std::string());
}

void MachineEntryView::Tap(int id) {
  auto it = mItems.find(id);
  // The tapped row may belong to a list that has been replaced since; an unknown id is ignored.
  if (it == mItems.end()) return;
  if (it->second->IsLogin()) {
    Leave(*it->second);
  } else {
    Enter(*it->second);
  }
}

// The first check that fails decides the message, so the order matters: a player who is not
// checked in hears about that even if the machine is also full or offline.
void MachineEntryView::Enter(MachineItemViewModel& item) {
  auto& lan = UiLanguage();
  // Not being checked in has two messages, chosen by whether a beacon is in range at this moment.
  if (!item.IsCheckIn()) return Message(lan.CheckLanguageData(AnyBeaconDetected() ? "checkout_entry_error" : "NoBeacon"));
  if (item.IsOverEntryCount()) return Message(lan.CheckLanguageData("maxentry_entry_error"));
  if (!item.IsOnline()) return Message(lan.CheckLanguageData("offline_entry_error"));
  auto* dialogs = DialogManager::Instance();
  if (!dialogs) return;
  if (item.TorvPro()) {
    if (auto* dialog = dialogs->ShowEntryDialog()) {
      // Held weakly because the list may drop the machine while the dialog is open; confirming
      // then does nothing.
      std::weak_ptr<Machine> machine = item.GetMachine();
      dialog->ShowEntry(item.GetMachine()->Name(), [machine] {
        if (auto m = machine.lock()) m->LoginAsGuest();
      });
    }
  } else {
    dialogs->ShowTorvBoardEntryDialog(item.CreateTorvBoardEntryDialogViewModel());
  }
}

// Leaving needs a check-in as well, but a full or offline machine does not stop the request here.
void MachineEntryView::Leave(MachineItemViewModel& item) {
  if (!item.IsCheckIn()) return Message(UiLanguage().CheckLanguageData("checkout_deentry"));
  if (auto* dialogs = DialogManager::Instance()) {
    if (auto* dialog = dialogs->ShowEntryDialog()) {
      std::weak_ptr<Machine> machine = item.GetMachine();
      dialog->ShowDeEntry(item.GetMachine()->Name(), [machine] {
        // No continuation is passed; the result arrives through the item's OnLogout or
        // OnLogoutFailed.
        if (auto m = machine.lock()) m->Logout({});
      });
    }
  }
}

void MachineEntryView::Message(const std::string& text, std::optional<std::string> button) {
  if (auto* dialog = Dialog::Instance()) dialog->Show(text, std::move(button), std::nullopt, {}, {}, true);
}

void MachineEntryView::Refresh() {
  // The beacon id may be unset, as after a QR check-in, and is passed on as it is. The rows change
  // when the Machines observers fire, not on return from this call.
  if (mViewModel) mViewModel->FetchTorvProListInShop(CheckInService::Instance().CheckingShopBeaconId());
}

void MachineEntryView::OnApplicationFocus(bool focused) {
  if (!focused) return;
  auto& rt = GetRuntime();
  // Regaining focus twice in quick succession leaves one timer, counted from the latest return.
  if (mRefocusTimer) rt.CancelTimer(mRefocusTimer);
  mRefocusTimer = rt.After(kRefocusSeconds, mLifetime.Guard([this] {
    // Cleared first, so a later focus change does not try to cancel a timer that has already
    // fired.
    mRefocusTimer = 0;
    if (AnyBeaconDetected()) {
      Log::i("got beacon , so u was in beacon area");
      Refresh();
    } else {
      Log::i("no beacon , so u was out of beacon area");
      // Clears the drawn rows but leaves the machines and their items in place; the next list
      // change resets the flag and fills the rows again.
      mItemsHidden = true;
      mList->Clear();
    }
  }), false, Object().GetRef());
}

void MachineEntryView::OnDestroy() {
  // Unsubscribe before disposing the view model, so that a list change during its disposal cannot
  // call Rebuild on a view being destroyed.
  mSubscriptions.Dispose();
  if (mViewModel) mViewModel->Dispose();
}

}  // namespace torv::ui
