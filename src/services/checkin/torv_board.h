#pragma once
// A home board, found by its own beacon and kept while that beacon keeps showing up. The
// board's id is its beacon number; it has no entry limit in the app.

#include <optional>
#include <string>

#include "model/checkin/beacon_device.h"
#include "model/checkin/silence_timer.h"
#include "services/checkin/machine.h"

class TorvBoard : public Machine, public IBeaconDevice {
 public:
  using LostCallback = std::function<void(const std::optional<std::string>& beaconId)>;
  static constexpr double kSilenceTimeoutSeconds = 30.0;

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

  LostCallback OnLost;
  const std::optional<std::string>& BeaconId() const override { return mBeaconId; }
  void BeaconId(std::optional<std::string> beaconId) override { mBeaconId = std::move(beaconId); }
  double TimOutSpan() const override { return kSilenceTimeoutSeconds; }
  void StillAlive() override;
  void Lost() override;
  void StartTimer();
  void StopTimer() { mTimer.Stop(); }
  bool IsTimerRunning() const { return mTimer.IsRunning(); }

 private:
  void Login(const char* loginType, std::function<std::string()> successText);

  std::optional<std::string> mBeaconId;
  SilenceTimer mTimer;
};
