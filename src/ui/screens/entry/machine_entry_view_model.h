#pragma once
// The machines the player can enter now: the checked-in shop's machines and the checked-in
// home boards, following the check-ins once they have held still for five seconds (a beacon
// flickering at the edge of its range does not rebuild the list each time).

#include <memory>
#include <optional>
#include <string>

#include "model/checkin/machine_type.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_command.h"
#include "runtime/rx/subject.h"
#include "services/checkin/machine.h"

namespace torv::ui {

class MachineEntryViewModel {
 public:
  static constexpr double kSettleSeconds = 5.0;

  MachineEntryViewModel();
  ~MachineEntryViewModel();
  MachineEntryViewModel(const MachineEntryViewModel&) = delete;
  MachineEntryViewModel& operator=(const MachineEntryViewModel&) = delete;

  rx::ReactiveCollection<std::shared_ptr<Machine>> Machines;
  rx::ReactiveCommand<> LaunchQRCodeCamera;

  // Replaces the listed shop machines with the shop's, in the server's order. Without a
  // beacon (a QR check-in) it asks with an empty one.
  void FetchTorvProListInShop(const std::optional<std::string>& beaconId);
  void ClearMachine(MachineType type);
  void ToQRCodeReaderScene();
  // The entry button of the one-machine content.
  void BeaconEntry();
  void RequestEntryToTorvBoardAsGuest();
  void RequestEntryToTorvBoardAsTeam();
  void Dispose();

 private:
  bool Has(int id) const;
  void AddIfMissing(const std::shared_ptr<Machine>& machine);

  rx::CompositeDisposable mSubscriptions;
  rx::Subject<rx::Unit> _dispose;
  bool mDisposed = false;
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui
