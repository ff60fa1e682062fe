#pragma once
// A dart machine the player can log in to, so that games played there are recorded for the
// current player. Outcomes come back through the four callbacks with the text to show; each
// holds one receiver, and setting it replaces the one before. Machines are shared objects
// (make_shared): a request in flight keeps its machine until the reply.

#include <functional>
#include <memory>
#include <string>

#include "model/checkin/machine_type.h"

class Machine : public std::enable_shared_from_this<Machine> {
 public:
  using MessageCallback = std::function<void(const std::string& message)>;

  Machine(int id, std::string name) : mId(id), mName(std::move(name)) {}
  virtual ~Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  int Id() const { return mId; }
  const std::string& Name() const { return mName; }
  std::string Code;
  int EntryCount = 0;
  bool IsLogin = false;
  bool IsOnline = false;

  MessageCallback OnLogin;
  MessageCallback OnLoginFailed;
  MessageCallback OnLogout;
  MessageCallback OnLogoutFailed;

  virtual int MAX_ENTRY_COUNT() const = 0;
  virtual void LoginAsGuest() = 0;
  virtual void LoginAsTeam() = 0;
  virtual void Logout(std::function<void()> onSuccess) = 0;
  virtual MachineType Type() const = 0;
  virtual bool IsOverEntryCount() const = 0;

  bool operator==(const Machine& other) const { return mId == other.mId; }

 protected:
  static void SendMessageIfSet(const MessageCallback& callback, const std::string& message) {
    if (auto copy = callback) copy(message);
  }

 private:
  int mId;
  std::string mName;
};
