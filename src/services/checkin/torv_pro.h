#pragma once
// A shop machine: up to four players at once, entered by the current player's id.

#include <memory>
#include <stdexcept>
#include <string>

#include "services/checkin/machine.h"

class NotImplementedException : public std::logic_error {
 public:
  explicit NotImplementedException(const std::string& what) : std::logic_error(what) {}
};

class TorvPro : public Machine {
 public:
  using Machine::Machine;

  int MAX_ENTRY_COUNT() const override { return 4; }
  // Enters the current player; OnLogin or OnLoginFailed gets the server's text.
  void LoginAsGuest() override;
  // A shop machine has no team entry.
  void LoginAsTeam() override { throw NotImplementedException("a shop machine has no team login"); }
  // Leaves; OnLogout then onSuccess, or OnLogoutFailed, with the server's text.
  void Logout(std::function<void()> onSuccess) override;
  MachineType Type() const override { return MachineType::TorvPro; }
  bool IsOverEntryCount() const override { return EntryCount >= MAX_ENTRY_COUNT(); }

 private:
  // Null (with a warning) for a machine not made with make_shared.
  std::shared_ptr<TorvPro> Shared();
};
