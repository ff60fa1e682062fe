/*
 * Keeps one list of enterable machines in step with the check-in service and starts entry to them.
 * The constructor subscribes to shop and board changes, then fills the list from what is already
 * checked in. Boards come straight from the service's collection; shop machines come from a
 * repository call whose reply replaces those listed. Once Dispose has run, a late reply leaves the
 * list alone.
 */
#include "ui/screens/entry/machine_entry_view_model.h"

#include <algorithm>

#include "base/log.h"
#include "services/checkin/check_in_service.h"
#include "services/checkin/shop_repository.h"
#include "services/checkin/torv_board.h"
#include "services/checkin/torv_pro.h"
#include "ui/dialog_manager.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/entry/torv_board_entry_dialog.h"

namespace torv::ui {

MachineEntryViewModel::MachineEntryViewModel() {
  LaunchQRCodeCamera.Subscribe([this](const rx::Unit&) { ToQRCodeReaderScene(); }).AddTo(mSubscriptions);
  auto& service = CheckInService::Instance();
  service.ShopCheckedIn.Changes()
      .Debounce(kSettleSeconds, /*scaled=*/false)
      .Subscribe([this](const std::shared_ptr<Shop>& shop) {
        if (shop) {
          Log::i("Shop checkin change to " + shop->ShopName);
          FetchTorvProListInShop(CheckInService::Instance().CheckingShopBeaconId());
        } else {
          Log::i("Shop checkin change to empty");
          ClearMachine(MachineType::TorvPro);
        }
      })
      .AddTo(mSubscriptions);
  service.TorvBoardsCheckedIn.ObserveAdd()
      .Debounce(kSettleSeconds, /*scaled=*/false)
      .Subscribe([this](const rx::CollectionAddEvent<std::shared_ptr<TorvBoard>>& e) { AddIfMissing(e.value); })
      .AddTo(mSubscriptions);
  service.TorvBoardsCheckedIn.ObserveReset()
      .Subscribe([this](const rx::Unit&) { ClearMachine(MachineType::TorvBoard); })
      .AddTo(mSubscriptions);
  service.TorvBoardsCheckedIn.ObserveRemove()
      .Subscribe([this](const rx::CollectionRemoveEvent<std::shared_ptr<TorvBoard>>& e) {
        for (int i = 0; i < Machines.Count(); ++i) {
          // Both id and type must match, so a shop machine that shares the board's id keeps its
          // row.
          if (Machines[i]->Id() == e.value->Id() && Machines[i]->Type() == MachineType::TorvBoard) {
            Machines.RemoveAt(i);
            break;
          }
        }
      })
      .AddTo(mSubscriptions);
  // Check-ins made before this object existed are taken in at once, without the settling delay.
  for (const auto& board : service.TorvBoardsCheckedIn) AddIfMissing(board);
  if (service.IsCheckingInShop()) FetchTorvProListInShop(service.CheckingShopBeaconId());
}

MachineEntryViewModel::~MachineEntryViewModel() {
  Dispose();
  mLifetime.End();
}

bool MachineEntryViewModel::Has(int id) const {
  return std::any_of(Machines.begin(), Machines.end(), [id](const auto& m) { return m->Id() == id; });
}

void MachineEntryViewModel::AddIfMissing(const std::shared_ptr<Machine>& machine) {
  // Ids are compared across both machine types: the first machine listed under an id stays and a
  // later one is dropped.
  if (machine && !Has(machine->Id())) Machines.Add(machine);
}

void MachineEntryViewModel::FetchTorvProListInShop(const std::optional<std::string>& beaconId) {
  // A QR check-in has no beacon: the request goes with an empty one and the server answers
  // for the shop that connection checked in to by its code.
  ShopRepository::GetTorvProListByBeacon(beaconId.value_or(std::string()), mLifetime.Guard([this](std::vector<std::shared_ptr<TorvPro>> list) {
    // Dispose can run well before the destructor ends mLifetime, and the guard alone would let a
    // reply through in between.
    if (mDisposed) return;
    // Clearing waits for the reply, so the old rows stay up during the request. Boards are kept,
    // and the new shop machines land behind them.
    ClearMachine(MachineType::TorvPro);
    for (const auto& machine : list) AddIfMissing(machine);
  }));
}

void MachineEntryViewModel::ClearMachine(MachineType type) {
  // Runs backwards because RemoveAt shifts later items down: going forwards, removing index 0
  // would move the next match to 0 while i went on to 1.
  for (int i = Machines.Count() - 1; i >= 0; --i) {
    if (Machines[i]->Type() == type) Machines.RemoveAt(i);
  }
}

void MachineEntryViewModel::ToQRCodeReaderScene() {
  if (auto* t = SceneTransitionManager::Instance()) t->ToQRCodeReaderMachineEntry();
}

void MachineEntryViewModel::BeaconEntry() {
  if (Machines.Count() == 0) {
    Log::e("machine is not detect. so can't beacon entry");
    return;
  }
  const auto& first = Machines[0];
  if (first->Type() == MachineType::TorvBoard) {
    if (auto* dialogs = DialogManager::Instance()) {
      dialogs->ShowTorvBoardEntryDialog(std::make_shared<TorvBoardEntryDialogViewModel>(first));
    }
  } else {
    first->LoginAsGuest();
  }
}

void MachineEntryViewModel::RequestEntryToTorvBoardAsGuest() {
  if (!CheckInService::Instance().IsCheckingInTorvBoard()) {
    Log::e("You have not Checkin to TorvBoard. so do nothing.");
    return;
  }
  for (const auto& m : Machines) {
    // Only the first listed board is entered. A board can be checked in but not listed yet while
    // it settles; then nothing happens.
    if (m->Type() == MachineType::TorvBoard) return m->LoginAsGuest();
  }
}

void MachineEntryViewModel::RequestEntryToTorvBoardAsTeam() {
  if (!CheckInService::Instance().IsCheckingInTorvBoard()) {
    Log::e("You have not Checkin to TorvBoard. so do nothing.");
    return;
  }
  for (const auto& m : Machines) {
    if (m->Type() == MachineType::TorvBoard) return m->LoginAsTeam();
  }
}

void MachineEntryViewModel::Dispose() {
  if (mDisposed) return;
  // Set before the subject fires, so a subscriber that calls Dispose again returns at once, as
  // does the destructor's call.
  mDisposed = true;
  mSubscriptions.Dispose();
  _dispose.OnNext(rx::Unit{});
  _dispose.OnCompleted();
}

}  // namespace torv::ui
