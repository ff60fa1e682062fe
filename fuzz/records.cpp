// Feeds arbitrary JSON to every reply record and to the models built from them: whatever a
// server sends, reading a reply and applying it never crashes, never throws anything but the
// invalid-argument error the user factories raise for a player id that is no number, and
// keeps the play counts inside the 30 games the histories hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "records/account_records.h"
#include "records/friend_records.h"
#include "records/play_data_records.h"
#include "records/player_records.h"
#include "records/shop_records.h"
#include "base/exceptions.h"
#include "base/log.h"
#include "root/account_entity.h"
#include "model/account/user.h"
#include "model/playdata/play_data.h"
#include "net/session/tb_server_entity.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"

namespace {

using namespace torv::records;
using Json = nlohmann::ordered_json;

// The preference store the app always has; it tells a guest's sign-in from an account's.
torv::platform::MemoryPreferences gPreferences;

template <class... R>
void ReadAll(const Json& json) {
  (static_cast<void>(ReadReply<R>(json)), ...);
}

void ReadEveryRecord(const Json& json) {
  ReadAll<UserLoginResponse, UserRegisterResponse, GuestUserRegisterResponse, AccountClearResponse,
          PlayerCardResponse, PlayerDataAllResponse, PlayerDataScoreHistoryResponse, PlayerListResponse,
          PlayerCreateResponse, PlayerUpdateResponse, PlayerDeleteResponse, PlayerSwitchResponse,
          SwitchMasterPlayerResponse>(json);
  ReadAll<ShopResponse, TorvBoardResponse, MachineResponse, MachineEntryResponse, MachineLogoutResponse,
          TorvBoardBeaconEntryResponse, QRCodeScanningResponse, QRCodeConfirmResponse, GetShopMessageListResponse,
          GetDisableShopsResponse, ChangeShopReceiveStatusResponse, GetShopMessageDetailResponse, CouponResponse,
          CouponPushResponse, CouponUseResponse>(json);
  ReadAll<FriendListResponse, FetchFriendRequestSentResponse, AddFriendByQrCodeResponse, FriendSearchResponse,
          FriendRequestResponse, ReplyFriendResponse, ChatMessageReadResponse, SendMessageResponse,
          FriendChatSettingResponse, FriendRemoveResponse, GetChatMessageListResponse, FriendInviteResponse,
          FriendReplyPushResponse, ChatMessageReceiveResponse>(json);
  (void)Native::AccountEntity::FromJson(nlohmann::json(json));
  (void)torv::net::TBServerEntity::FromJson(json);
  (void)torv::net::UsableRoutes(json);
}

void CheckCounts(const PlayData& p) {
  if (p.ZeroOnePlayCount < 0 || p.ZeroOnePlayCount > 30 || p.CRPlayCount < 0 || p.CRPlayCount > 30) std::abort();
}

void ApplyToModels(const Json& reply) {
  PlayData playData;
  playData.ApplyPlayerDataAll(ReadReply<PlayerDataAllResponse>(reply).data);
  CheckCounts(playData);
  const auto history = ReadReply<PlayerDataScoreHistoryResponse>(reply).data;
  for (GameKind kind : GameKindExtension::kAll) playData.ApplyScoreHistory(kind, history);

  try {
    auto user = User::FromLoginResponseEntity(ReadReply<UserLoginResponse>(reply), "pw", "a@b.c");
    if (!user->CurrentPlayer() || user->PlayerCount() != 1) std::abort();
    user->CurrentPlayer()->ApplyPlayerDataAll(ReadReply<PlayerDataAllResponse>(reply).data);
    CheckCounts(*user->CurrentPlayer()->PlayData);
    for (const auto& item : ReadReply<PlayerListResponse>(reply).data.players) {
      user->AddPlayer(Player::FromPlayerListItem(item));
    }
    if (user->PlayerCount() > 5) std::abort();
  } catch (const torv::InvalidArgumentException&) {
    // A player id that is no number: the sign-in fails with this error by design.
  }
  try {
    (void)User::FromRegUserResponseEntity(ReadReply<UserRegisterResponse>(reply));
  } catch (const torv::InvalidArgumentException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Warnings are part of what runs for bad input, so they are built, just not printed.
  Log::EnableLog = true;
  Log::SetSink([](torv::LogLevel, const std::string&) {});
  torv::platform::Platform::Install(&gPreferences, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json json = Json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  // Both player limits: a guest's one and an account's five.
  if (size % 2) {
    gPreferences.SetBool("isGuest", true);
  } else {
    gPreferences.DeleteKey("isGuest");
  }
  // As the whole reply, and as the payload of one, so the fuzzer need not find the envelope.
  const Json wrapped = Json{{"ret", 1}, {"data", json}};
  for (const Json* reply : {&json, &wrapped}) {
    ReadEveryRecord(*reply);
    ApplyToModels(*reply);
  }
  return 0;
}
