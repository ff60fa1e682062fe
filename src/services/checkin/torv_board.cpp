/*
 * Sends guest and team entries for a home board through one Login, which differ only in the type
 * sent and the success text. The reply reaches the screen through the board's OnLogin or
 * OnLoginFailed.
 */
#include "services/checkin/torv_board.h"

#include "api/api_caller.h"
#include "root/gm.h"
#include "l10n/db_manager_language.h"

TorvBoard::TorvBoard(int id, std::string name)
    : Machine(id, std::move(name)), BeaconPresence({"TorvBoard still alive. ", "TorvBoard not found anymore. ", " is lost."}) {
  IsOnline = true;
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
  // The request does not keep the board alive: if it is gone by the time of the reply, the message
  // is dropped.
  std::weak_ptr<Machine> weak = weak_from_this();
  api->LoginbyTorvBoardBeacon(
      Id(), loginType,
      [weak, successText] {
        // The text is looked up now rather than when the request was sent, so it follows the
        // language data of this moment.
        if (auto self = weak.lock()) SendMessageIfSet(self->OnLogin, successText());
      },
      [weak] {
        if (auto self = weak.lock()) SendMessageIfSet(self->OnLoginFailed, PavoFramework::GM::DBMLan().CheckLanguageData("EntryFailed"));
      });
}
