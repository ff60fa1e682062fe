#pragma once
// The machine entry panel of the dashboard: the machines the player can enter now, or a note
// that there are none, with an entry button when there is exactly one. A tap on a machine
// enters it (after the entry dialog) or leaves it; what is refused says why. Entering a shop
// machine makes signing out leave it first.
//
// Lives on the dashboard's object and is drawn while the dashboard's entry toggle is on.
// Drawn from its ViewState (component "MachineEntryView", layer Overlay). Fields:
//   content          text    "none", "one" or "many"
//   noMachinesTitle  text    (localized) not checked in; or checked in by QR code with no
//                            machine listed
//   oneName          text    the one machine's name
//   oneKind          text    "TorvPro" or "TorvBoard" (picks its icon)
//   entryText, attentionText   text   the one machine's lines
//   entryLabel, closeLabel     text   (localized)
// List "machines": id (number), name (text), kind (text), loggedIn (bool), online (bool),
//   entries (number, 0..4; shop machines only, -1 for a board), playerIcon (image).
// Actions: "tapMachine"(int id), "beaconEntry", "qr", "close".

#include <map>
#include <memory>
#include <string>

#include "runtime/component.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "services/checkin/machine.h"
#include "ui/screens/entry/machine_entry_view_model.h"
#include "ui/view_state.h"

namespace torv::ui {

class DashBoardScene;

// One machine of the panel: its outcome callbacks and the sign-out hook of an entered shop
// machine.
class MachineItemViewModel {
 public:
  explicit MachineItemViewModel(std::shared_ptr<Machine> machine);
  ~MachineItemViewModel();
  MachineItemViewModel(const MachineItemViewModel&) = delete;
  MachineItemViewModel& operator=(const MachineItemViewModel&) = delete;

  using Callback = std::function<void(const std::string&)>;
  Callback OnLogin, OnLogout, OnLoginFailed, OnLogoutFailed;

  const std::shared_ptr<Machine>& GetMachine() const { return _machine; }
  int Id() const { return _machine->Id(); }
  bool IsCheckIn() const;
  bool IsOnline() const { return _machine->IsOnline; }
  bool IsLogin() const { return _machine->IsLogin; }
  bool IsOverEntryCount() const { return _machine->IsOverEntryCount(); }
  bool TorvBoard() const { return _machine->Type() == MachineType::TorvBoard; }
  bool TorvPro() const { return _machine->Type() == MachineType::TorvPro; }
  void LoginAsGuest() { _machine->LoginAsGuest(); }
  void LoginAsTeam() { _machine->LoginAsTeam(); }
  void Logout() { _machine->Logout({}); }
  std::shared_ptr<class TorvBoardEntryDialogViewModel> CreateTorvBoardEntryDialogViewModel() const;

 private:
  std::shared_ptr<Machine> _machine;
  rx::Lifetime mLifetime;
};

class MachineEntryView : public runtime::Component {
 public:
  static constexpr double kRefocusSeconds = 6.0;

  MachineEntryView();
  ~MachineEntryView() override;

  ViewState& View() { return mView; }
  MachineEntryViewModel* ViewModel() { return mViewModel.get(); }
  bool Shown() const { return mView.IsPublished(); }

  void Awake() override;
  void Update() override;
  // What Update follows (the dashboard's toggle, the check-in) changes only from taps,
  // replies and timers, each of which is followed by a frame: it asks for none of its own, so
  // the dashboard's main thread sleeps while nothing moves.
  bool WantsFrames() const override { return false; }
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void SetShown(bool shown);
  void Rebuild();
  void OnCountChanged();
  void Tap(int id);
  void Enter(MachineItemViewModel& item);
  void Leave(MachineItemViewModel& item);
  void Message(const std::string& text, std::optional<std::string> button = std::nullopt);
  void Refresh();

  ViewState mView{"MachineEntryView", ViewLayer::Overlay};
  Field<std::string> mContent;
  LocalizedField mNoMachinesTitle;
  Field<std::string> mOneName;
  Field<std::string> mOneKind;
  Field<std::string> _entryText;
  Field<std::string> _attentionText;
  ItemList* mList = nullptr;
  std::unique_ptr<MachineEntryViewModel> mViewModel;
  std::map<int, std::unique_ptr<MachineItemViewModel>> mItems;
  bool mItemsHidden = false;  // the focus rule took the rows away; the list stays
  std::uint64_t mRefocusTimer = 0;
  rx::CompositeDisposable mSubscriptions;
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui
