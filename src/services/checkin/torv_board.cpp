#include "services/checkin/torv_board.h"

#include "api/api_caller.h"
#include "base/log.h"
#include "root/gm.h"
#include "l10n/db_manager_language.h"

TorvBoard::TorvBoard(int id, std::string name) : Machine(id, std::move(name)) {
  IsOnline = true;
  StartTimer();
}

void TorvBoard::StartTimer() {
  mTimer.Start(TimOutSpan(), [this] { Lost(); });
}

void TorvBoard::StillAlive() {
  Log::i("TorvBoard still alive. " + mBeaconId.value_or(""));
  StartTimer();
}

void TorvBoard::Lost() {
  Log::i("TorvBoard not found anymore. " + mBeaconId.value_or("") + " is lost.");
  if (auto onLost = OnLost) onLost(mBeaconId);
}

void TorvBoard::LoginAsGuest() {
  Login("guest", [] { return PavoFramework::GM::DBMLan().CheckLanguageData("TBGuestentry"); });
}
void TorvBoard::LoginAsTeam() {
  Login("team", [] { return PavoFramework::GM::DBMLan().CheckLanguageData("TBDoublesentry"); });
}

void TorvBoard::Login(const char* loginType, std::function<std::string()> successText) {
  auto* api = APICaller::Instance();
  if (!api) return;
  std::weak_ptr<Machine> weak = weak_from_this();
  api->LoginbyTorvBoardBeacon(
      Id(), loginType,
      [weak, successText] {
        if (auto self = weak.lock()) SendMessageIfSet(self->OnLogin, successText());
      },
      [weak] {
        if (auto self = weak.lock()) SendMessageIfSet(self->OnLoginFailed, PavoFramework::GM::DBMLan().CheckLanguageData("EntryFailed"));
      });
}
