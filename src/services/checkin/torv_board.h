#pragma once
// A home board, found by its own beacon and kept while that beacon keeps showing up. The
// board's id is its beacon number; it has no entry limit in the app.

#include <optional>
#include <string>

#include "model/checkin/beacon_presence.h"
#include "services/checkin/machine.h"

class TorvBoard : public Machine, public BeaconPresence {
 public:
  // Online from the start; the silence timer starts at once.
  TorvBoard(int id, std::string name);

  int MAX_ENTRY_COUNT() const override { return 0; }
  // OnLogin gets the guest (or team) entry text, OnLoginFailed the entry failure text.
  void LoginAsGuest() override;
  void LoginAsTeam() override;
  // A board keeps no login of its own to end: nothing is sent and onSuccess is not called.
  void Logout(std::function<void()>) override {}
  MachineType Type() const override { return MachineType::TorvBoard; }
  bool IsOverEntryCount() const override { return false; }

 private:
  void Login(const char* loginType, std::function<std::string()> successText);
};
