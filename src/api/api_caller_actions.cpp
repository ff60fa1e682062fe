// The server actions of the request queue: what each sends and what its reply does.

#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "api/api_caller.h"
#include "records/account_records.h"
#include "records/friend_records.h"
#include "records/play_data_records.h"
#include "records/player_records.h"
#include "records/shop_records.h"
#include "base/conster.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "model/account/player.h"
#include "model/account/player_card.h"
#include "model/account/temporary_player.h"
#include "model/account/user.h"
#include "model/playdata/game_kind.h"
#include "model/playdata/play_data.h"
#include "model/playdata/rank.h"
#include "net/session/native_net_manager.h"

namespace {

using Action = Conster::SocketAction;
using torv::records::ReadReply;
namespace rec = torv::records;

// Lets every optional callback be left empty: calling an empty std::function would throw
// std::bad_function_call. With no further arguments it also serves the plain Callback type.
template <class F, class... A>
void CallIfSet(const F& f, A&&... args) {
  // Forwarding keeps an argument's value category, so a temporary such as the status string in
  // CheckAppVersion reaches the callback without an extra named copy.
  if (f) f(std::forward<A>(args)...);
}

// Sends and reports that it did.
template <class F>
std::function<bool(NativeNetManager&)> Send(F f) {
  // Queue wants a sender that says whether it sent something. This adapter serves the session
  // calls whose outcome is not reported: it answers true, so the reply that Queue already expects
  // stays registered.
  return [f = std::move(f)](NativeNetManager& nm) {
    f(nm);
    return true;
  };
}

// Accepts the text only if all of it is one int. "12" gives 12 and "-3" gives -3, while "12a", "
// 12", "+12", an empty text and a number too large for int give nullopt.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first character that does not fit, so for "12a" it reports
  // success with ptr at the "a". Comparing ptr with end is what turns that into a refusal.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Whole decimal text, whatever the process locale: Qt sets it from the environment, and a
// comma-decimal one would make the C library read "7.25" as 7.
std::optional<float> ParseFloat(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The same whole-text rule as in ParseInt. "7.25" gives 7.25 and "1e2" gives 100, but "7,25"
  // stops at the comma with ptr short of end and gives nullopt rather than 7.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// A Rank member by its exact name; NONE for anything else.
Rank RankByName(const std::string& text) { return RankExtension::FromName(text).value_or(Rank::NONE); }

}  // namespace

// Wraps Queue for the actions whose reply maps onto one record type. The header only declares this
// template, so it can be instantiated only from this source file; an action written elsewhere has
// to use Queue directly. fireOnce stays at its default, false.
template <class R>
void APICaller::QueueRecord(const std::string& action, std::function<bool(NativeNetManager&)> send,
                            std::function<void(const R&)> onRecord) {
  Queue(action, std::move(send), [onRecord = std::move(onRecord)](const Json& reply) {
    // The mapping runs inside the reply handler, which OnReply calls under its guard after the
    // indicator is down and the request is off the waiting list. The record lives only for this
    // call, so a handler that keeps it must copy it.
    const R record = ReadReply<R>(reply);
    // An empty CallbackOf<R> passed as onRecord converts to an empty std::function, not to a
    // wrapper that throws when called. This one test therefore covers the many actions below that
    // pass their callback straight through.
    if (onRecord) onRecord(record);
  });
}

// ---- Account ----

std::shared_ptr<User> APICaller::OnUserRegistered(const Json& d) {
  // Shared by GuestLogin and CreateUser, so both registration replies are read through the same
  // record and build their User in the same way.
  return User::FromRegUserResponseEntity(ReadReply<rec::UserRegisterResponse>(d));
}

// Uses Queue rather than QueueRecord because the caller gets the untouched JSON. The credentials
// are captured by value, since the step runs on a later tick when the caller's strings may be
// gone.
void APICaller::SignIn(const std::string& mailAddress, const std::string& password, const std::string& language,
                       CallbackOf<const Json&> onReply) {
  Queue(
      Action::Login,
      [mailAddress, password, language](NativeNetManager& nm) {
        // The reply comes to this queue; the session's own stream of it is not needed.
        (void)nm.Login(mailAddress, password, language);
        // True means only that the request was handed to the session. Whether the sign-in
        // succeeded is decided from the reply.
        return true;
      },
      [onReply = std::move(onReply)](const Json& reply) {
        // A failed answer follows a refusal notice, which already told whoever waits.
        const auto ret = reply.is_object() ? reply.find("ret") : reply.end();
        // The tests run left to right, so the value is read only once it is known to exist and to
        // be an integer. {"ret":1} passes; {"ret":"1"}, {"ret":1.0}, {"ret":0} and a reply that is
        // no object all end here without the callback.
        if (ret == reply.end() || !ret->is_number_integer() || ret->get<int>() != 1) {
          Log::w("sign-in answered without success");
          return;
        }
        // The callback receives a reference to the dispatcher's reply, so it must copy whatever it
        // wants to keep beyond the call.
        CallIfSet(onReply, reply);
      });
}

// The reply is picked apart by hand, because only one string deep inside it matters and a missing
// one must end quietly instead of reaching the caller as an empty status.
void APICaller::CheckAppVersion(int versionCode, CallbackOf<const std::string&> onStatus) {
  Queue(
      Action::CheckAppVersion,
      [versionCode](NativeNetManager& nm) {
        (void)nm.CheckAppVersion(versionCode);
        return true;
      },
      [onStatus = std::move(onStatus)](const Json& reply) {
        const auto data = reply.is_object() ? reply.find("data") : reply.end();
        // Each level is checked before the next is opened: {"data":{"verStatus":"upgrade"}} gets
        // through, while {"data":null} or a missing "data" stops here.
        if (data == reply.end() || !data->is_object()) return;
        const auto status = data->find("verStatus");
        if (status == data->end() || !status->is_string()) return;
        // The string is a temporary that lives until the callback returns. A callback that stores
        // the status must take a copy, not a reference.
        CallIfSet(onStatus, status->get<std::string>());
      });
}

// The message in the reply is logged but not judged. onSuccess means that the server answered, and
// clearing the user or the saved login on this device is left to the caller.
void APICaller::ClearAccount(Callback onSuccess) {
  QueueRecord<rec::AccountClearResponse>(
      Action::AccountClean, Send([](NativeNetManager& nm) { nm.ClearAccount(); }),
      [onSuccess](const rec::AccountClearResponse& r) {
        Log::i(r.data.msg);
        CallIfSet(onSuccess);
      });
}

// The one action here queued with fireOnce set. The dispatcher drops its entry after one reply, so
// when several guest registrations are in flight OnReply registers again for the next one waiting.
void APICaller::GuestLogin(const std::string& deviceToken, CallbackOf<std::shared_ptr<User>> callback) {
  Queue(
      Action::GusetUserRegister, Send([deviceToken](NativeNetManager& nm) { nm.RegisterGuestAccount(deviceToken); }),
      [this, callback](const Json& reply) {
        auto user = OnUserRegistered(reply);  // a player id that is no number stops here
        // The user is installed and the login saved before the callback runs, so a screen that
        // moves on from the callback already finds the new account in place.
        if (auto* common = CommonDataManager::Instance()) common->SetUser(user);
        // The last argument marks the saved login as a guest's. CreateUser and the upgrade in
        // RegisterGuestAccount pass false.
        if (mKeeping) mKeeping->SaveLogin(user->MailAddress(), user->Password(), true);
        CallIfSet(callback, user);
      },
      true);
}

// Handlers such as this one may capture `this`, because they are held in this object's own queue
// and waiting list and are reached through a Ref to it. Objects belonging to a screen have no such
// tie.
void APICaller::CreateUser(const std::string& lang, const std::string& deviceToken, const std::string& email,
                           const std::string& password, CallbackOf<std::shared_ptr<User>> callback) {
  Queue(
      Action::UserRegister,
      Send([=](NativeNetManager& nm) { nm.RegisterUser(lang, deviceToken, email, password); }),
      [this, callback](const Json& reply) {
        auto user = OnUserRegistered(reply);
        if (mKeeping) mKeeping->SaveLogin(user->MailAddress(), user->Password(), false);
        if (auto* common = CommonDataManager::Instance()) common->SetUser(user);
        CallIfSet(callback, user);
      });
}

// Gives the signed-in guest an e-mail address and a password. It updates the existing user instead
// of building a new one, and calls the two-argument session overload, not the device-token one
// that GuestLogin uses.
void APICaller::RegisterGuestAccount(const std::string& email, const std::string& password,
                                     CallbackOf<std::shared_ptr<User>> callback) {
  QueueRecord<rec::GuestUserRegisterResponse>(
      Action::UserUpdate, Send([=](NativeNetManager& nm) { nm.RegisterGuestAccount(email, password); }),
      [this, callback](const rec::GuestUserRegisterResponse& r) {
        // Any message but exactly "ok" leaves the user and the saved login as they were, and the
        // callback does not run.
        if (r.data.msg != "ok") return;
        auto* common = CommonDataManager::Instance();
        // The address and password stored are those the server sent back, not the ones typed, so
        // the local copy follows what the server reports.
        if (common) common->UpdateUser(r.data.email, r.data.password);
        if (mKeeping) mKeeping->SaveLogin(r.data.email, r.data.password, false);
        // Read only after the update above, so the callback sees the user with the new address and
        // password.
        CallIfSet(callback, CommonDataManager::SignedInUser());
      });
}

// ---- Players ----

void APICaller::GetPlayerCard(int playerId, CallbackOf<std::shared_ptr<PlayerCard>> callback) {
  // Builds a fresh card for each reply. Replies carry no player id that is read here, so the
  // captured playerId is what files the background under the right player; that relies on replies
  // being matched in send order.
  QueueRecord<rec::PlayerCardResponse>(
      Action::PlayerCard, Send([playerId](NativeNetManager& nm) { nm.GetPlayerCard(playerId); }),
      [this, playerId, callback](const rec::PlayerCardResponse& r) {
        const auto& d = r.data.data;
        auto card = std::make_shared<PlayerCard>();
        // The type decides how the same text field is read. With type 1, backgroundIndex is a
        // number choosing a built-in background; with any other type it is the path of a picture.
        if (d.backgroundType == 1) {
          auto index = ParseInt(d.backgroundIndex);
          if (!index) {
            Log::w("backgroundIndex is not number.");
            // An unreadable number falls back to background 0, so "3" selects 3 and "abc" selects
            // 0 with a warning. The averages, rank and callback below still happen.
            index = 0;
          }
          card->SetCardBackgroundIndex(*index);
          card->IsLoadedOnce = true;
          if (mKeeping) mKeeping->StoreCardBackground(playerId, card->Background(), card->ImagePath);
        } else {
          card->ImagePath = d.backgroundIndex;
          if (mKeeping) {
            // The load may outlast the card. Holding it weakly lets the card go when its screen
            // drops it, and a picture that arrives afterwards is simply ignored.
            std::weak_ptr<PlayerCard> weak = card;
            // The handler does not wait for the picture. The caller may get the card before its
            // background is there, with IsLoadedOnce telling the two states apart.
            mKeeping->LoadCardBackground(playerId, card->ImagePath, [weak](ImagePtr texture) {
              if (auto c = weak.lock()) {
                c->IsLoadedOnce = true;
                c->SetCardBackground(std::move(texture));
              }
            });
          }
        }
        card->ColorIndex = d.color;
        card->ZeroOneGameAverage = static_cast<float>(d.game01);
        card->CricketGameAverage = static_cast<float>(d.cricket);
        card->CountUpGameAverage = static_cast<float>(d.countup);
        card->FriendCount = d.friendCount;
        // A rating that is not a whole decimal number leaves the new card's own initial value in
        // place, while an unknown rank name below becomes Rank::NONE.
        if (auto rating = ParseFloat(d.rating)) card->Rating = *rating;
        card->Rank = RankByName(d.rank);
        CallIfSet(callback, card);
      });
}

// The handler shares ownership of tempPlayer, so the object survives until the reply even if the
// screen that made it has closed.
void APICaller::CreatePlayer(const std::string& torvId, const std::string& nickname,
                             std::shared_ptr<TemporaryPlayer> tempPlayer, CallbackOf<std::shared_ptr<Player>> callback) {
  QueueRecord<rec::PlayerCreateResponse>(
      Action::PlayerCreate, Send([=](NativeNetManager& nm) { nm.CreatePlayer(torvId, nickname); }),
      [tempPlayer, callback](const rec::PlayerCreateResponse& r) {
        // The id exists only once the server has created the player. It is set before the
        // callback, which receives this same object as a Player; with a null tempPlayer the
        // callback still runs and gets null.
        if (tempPlayer) tempPlayer->SetId(r.data.playerId);
        CallIfSet(callback, tempPlayer);
      });
}

// The arrival of the reply is the whole signal; its content is not passed on. No local Player is
// changed here, so the caller applies the new names in its callback.
void APICaller::UpdatePlayer(int playerId, const std::string& torvId, const std::string& nickname, Callback callback) {
  QueueRecord<rec::PlayerUpdateResponse>(
      Action::PlayerUpdate, Send([=](NativeNetManager& nm) { nm.UpdatePlayer(playerId, torvId, nickname); }),
      [callback](const rec::PlayerUpdateResponse&) { CallIfSet(callback); });
}

// The server's message goes to the callback unjudged, so the caller decides what counts as success
// and removes the player from its own list.
void APICaller::DeletePlayer(int playerId, int newCurrentPlayerId, CallbackOf<std::string> callback) {
  QueueRecord<rec::PlayerDeleteResponse>(
      Action::PlayerDelete, Send([=](NativeNetManager& nm) { nm.DeletePlayer(playerId, newCurrentPlayerId); }),
      [callback](const rec::PlayerDeleteResponse& r) { CallIfSet(callback, r.data.msg); });
}

// Only asks the server. The current player held locally does not change here, so the callback is
// the place to do that.
void APICaller::SwitchPlayer(int currentPlayerId, int newPlayerId, Callback callback) {
  QueueRecord<rec::PlayerSwitchResponse>(
      Action::PlayerSwitch, Send([=](NativeNetManager& nm) { nm.SwitchPlayer(currentPlayerId, newPlayerId); }),
      [callback](const rec::PlayerSwitchResponse&) { CallIfSet(callback); });
}

void APICaller::SwitchMasterPlayer(int playerId, CallbackOf<int> callback) {
  QueueRecord<rec::SwitchMasterPlayerResponse>(
      Action::SwitchMasterPlayer, Send([=](NativeNetManager& nm) { nm.SwitchMasterPlayer(playerId); }),
      [callback](const rec::SwitchMasterPlayerResponse& r) {
        Log::i(r.data.msg);
        // Passes on the id the server reports as master, which the caller should use in preference
        // to the one it asked for.
        CallIfSet(callback, r.data.newMasterPlayer);
      });
}

void APICaller::GetPlayerList(CallbackOf<std::vector<std::shared_ptr<Player>>> callback) {
  QueueRecord<rec::PlayerListResponse>(
      Action::PlayerList, Send([](NativeNetManager& nm) { nm.GetPlayerList(); }),
      [callback](const rec::PlayerListResponse& r) {
        Log::i("res.data.players:" + std::to_string(r.data.players.size()));
        std::vector<std::shared_ptr<Player>> players;
        // Keeps the server's order. An empty list still reaches the callback, as an empty vector,
        // so a waiting screen is not left hanging.
        for (const auto& item : r.data.players) players.push_back(Player::FromPlayerListItem(item));
        CallIfSet(callback, players);
      });
}

// ---- Play data ----

void APICaller::GetPlayerDataAll(std::shared_ptr<Player> p, Callback callback) {
  // The request does not name a player; p only says where the answer is put. The caller must pass
  // the player whose data the server will return, and the handler keeps p alive until then.
  QueueRecord<rec::PlayerDataAllResponse>(
      Action::PlayerDataAll, Send([](NativeNetManager& nm) { nm.GetPlayerDataAll(); }),
      [this, p, callback](const rec::PlayerDataAllResponse& r) {
        // Without a player or its play data there is nothing to fill, but the callback and the
        // change signal below still go out.
        if (p && p->PlayData) {
          // The model's own step: an analysis list the reply leaves out clears the rates.
          p->ApplyPlayerDataAll(r.data);
          // Stored after the reply has been applied, so the cache receives the merged play data
          // and not the state before it.
          if (mKeeping) mKeeping->StorePlayDataCache(p->Id, *p->PlayData);
        }
        CallIfSet(callback);
        OnPlayerDataChanged.OnNext(torv::rx::Unit{});
      });
}

void APICaller::GetPlayerDataScoreHistory(std::shared_ptr<Player> p, GameKind kind, Callback callback) {
  // The kind is needed in two forms: as a number for the request and as the enum for the handler.
  // Capturing the enum pairs each reply with its own kind when histories for two kinds are in
  // flight, since replies go out oldest first.
  const int scoreType = GameKindExtension::ToInt(kind);
  QueueRecord<rec::PlayerDataScoreHistoryResponse>(
      Action::PlayerDataScoreHistory,
      Send([scoreType](NativeNetManager& nm) { nm.GetPlayerDataScoreHistory(scoreType); }),
      [this, p, kind, callback](const rec::PlayerDataScoreHistoryResponse& r) {
        if (p && p->PlayData) {
          // A position outside the history is skipped, not thrown: the rest still lands and
          // the caller still hears back.
          p->PlayData->ApplyScoreHistory(kind, r.data);
          if (mKeeping) mKeeping->StorePlayDataCache(p->Id, *p->PlayData);
        }
        // Unlike GetPlayerDataAll this raises no OnPlayerDataChanged, so only the caller learns
        // that the history has changed.
        CallIfSet(callback);
      });
}

// ---- HTTP ----

void APICaller::UploadPlayerIconImage(int playerId, const std::vector<std::uint8_t>& imagepass, Callback callback,
                                      Callback onFailed) {
  NativeNetManager* nm = Session();
  if (!nm) {
    // With no session the failure is reported at once, before this method returns. A caller must
    // therefore have its own state ready before it calls.
    CallIfSet(onFailed);
    return;
  }
  nm->UploadPlayerIcon(
      playerId, imagepass, [callback](const Json&) { CallIfSet(callback); },
      [onFailed](const Json&) { CallIfSet(onFailed); });
}

void APICaller::UploadPlayerCardBakGroundImage(int playerId, int color, int backgroundIndex,
                                               const std::vector<std::uint8_t>& backgroundimagepass,
                                               Callback callback, Callback onFailed) {
  NativeNetManager* nm = Session();
  if (!nm) {
    CallIfSet(onFailed);
    return;
  }
  // The type text is derived from the index: index 3 sends "1" with "3", and index 0 sends "2"
  // with "0". Zero thus stands for no built-in background, matching the split on type 1 in
  // GetPlayerCard.
  nm->UploadPlayerCardBackGround(
      playerId, color, backgroundIndex != 0 ? "1" : "2", std::to_string(backgroundIndex), backgroundimagepass,
      [callback](const Json&) { CallIfSet(callback); }, [onFailed](const Json&) { CallIfSet(onFailed); });
}

void APICaller::ForgetPassword(const std::string& mail, Callback callback) {
  NativeNetManager* nm = Session();
  // There is no failure callback here: without a session nothing is sent and the caller hears
  // nothing, so a screen should not block on the answer.
  if (!nm) return;
  nm->ForgetPwd(mail, [callback](const Json&) { CallIfSet(callback); });
}

void APICaller::LoadTexture(const std::string& path,
                            std::function<void(torv::platform::ImagePtr)> callback) {
  NativeNetManager* nm = Session();
  if (!nm) return;
  // Runs on this long-lived object, so a screen that goes meanwhile does not cut it short;
  // the callback's owner must check that it is still there.
  StartSequence(nm->LoadTexture(path, [callback](torv::platform::ImagePtr image) {
    // An empty callback is allowed; the download then runs to its end and the picture is dropped.
    if (callback) callback(std::move(image));
  }));
}

// ---- Shops, beacons, machines, QR codes and coupons ----

void APICaller::GetShopByBeacon(const std::string& torvId, const std::string& beaconId,
                                CallbackOf<rec::ShopResponse> callback) {
  // Shares its reply name with ShopCheckInByShopId. Both wait in one line under that name, so
  // their replies are told apart only by the order of sending; both also map onto the same record.
  QueueRecord<rec::ShopResponse>(Action::Beacon::GetShop,
                                 Send([=](NativeNetManager& nm) { nm.GetShopBeacon(torvId, beaconId); }), callback);
}

void APICaller::ShopCheckInByShopId(const std::string& torvId, const std::string& shopId,
                                    CallbackOf<rec::ShopResponse> callback) {
  QueueRecord<rec::ShopResponse>(Action::Beacon::GetShop,
                                 Send([=](NativeNetManager& nm) { nm.GetShopQRCode(torvId, shopId); }), callback);
}

void APICaller::DetectTorvBoardBeacon(int beaconId, CallbackOf<rec::TorvBoardResponse> callback) {
  QueueRecord<rec::TorvBoardResponse>(Action::Beacon::GetTorvBoardBeacon,
                                      Send([=](NativeNetManager& nm) { nm.GetTorvBoardBeacon(beaconId); }), callback);
}

void APICaller::GetTorvProListByBeaconId(const std::string& beaconId, CallbackOf<rec::MachineResponse> callback) {
  // Passes on the session's own answer instead of using Send, because this call can decide to send
  // nothing. On false, Queue withdraws the expected reply and takes the indicator down.
  QueueRecord<rec::MachineResponse>(
      Action::Beacon::GetMachineList, [beaconId](NativeNetManager& nm) { return nm.GetTorvProListByBeaconID(beaconId); },
      callback);
}

void APICaller::LoginToTorvPro(const std::string& torvId, int machineId, CallbackOf<rec::MachineEntryResponse> onLogined) {
  QueueRecord<rec::MachineEntryResponse>(Action::Beacon::Login,
                                         Send([=](NativeNetManager& nm) { nm.LoginByBeacon(torvId, machineId); }),
                                         onLogined);
}

void APICaller::LogoutFromTorvPro(int machineId, CallbackOf<rec::MachineLogoutResponse> onLogout) {
  QueueRecord<rec::MachineLogoutResponse>(Action::Beacon::Logout,
                                          Send([=](NativeNetManager& nm) { nm.LogoutByBeacon(machineId); }), onLogout);
}

// OnLoginFailed covers only a reply that says no. If a failure notice or a lost connection retires
// the request, neither callback runs, and the caller has to follow OnRequestRejected and
// OnDisconnectServer.
void APICaller::LoginbyTorvBoardBeacon(int beaconId, const std::string& logintype, Callback onLogined,
                                       Callback OnLoginFailed) {
  QueueRecord<rec::TorvBoardBeaconEntryResponse>(
      Action::Beacon::TorvBoardBeaconLogin,
      Send([=](NativeNetManager& nm) { nm.LoginByTorvBoardBeacon(beaconId, logintype); }),
      [onLogined, OnLoginFailed](const rec::TorvBoardBeaconEntryResponse& r) {
        Log::i("beaconlogin result:" + r.data.msg);
        // Only the exact text "ok" counts as signed in; every other message, an empty one
        // included, takes the failure path.
        if (r.data.msg == "ok") {
          CallIfSet(onLogined);
        } else {
          CallIfSet(OnLoginFailed);
        }
      });
}

void APICaller::EntryByQRCode(const std::string& qrcode, CallbackOf<rec::QRCodeScanningResponse> callback) {
  QueueRecord<rec::QRCodeScanningResponse>(Action::QRCodeEntry,
                                           Send([=](NativeNetManager& nm) { nm.QRCodeScanning(qrcode); }), callback);
}

// Nothing is remembered from EntryByQRCode, so the caller passes the scanned code again together
// with the id it confirms for.
void APICaller::ConfirmQRCode(const std::string& qrcode, const std::string& torvId,
                              CallbackOf<rec::QRCodeConfirmResponse> callback) {
  QueueRecord<rec::QRCodeConfirmResponse>(Action::QRCodeConfirm,
                                          Send([=](NativeNetManager& nm) { nm.QRCodeConfirm(qrcode, torvId); }), callback);
}

void APICaller::GetShopsWithMessage(CallbackOf<rec::GetShopMessageListResponse> callback) {
  QueueRecord<rec::GetShopMessageListResponse>(Action::ShopMessages,
                                               Send([](NativeNetManager& nm) { nm.GetShopMessages(); }), callback);
}

void APICaller::GetDisableShops(CallbackOf<rec::GetDisableShopsResponse> callback) {
  QueueRecord<rec::GetDisableShopsResponse>(Action::DisableShops,
                                            Send([](NativeNetManager& nm) { nm.GetDisableShops(); }), callback);
}

// The status goes out as given, without a range check, and the callback gets the record whatever
// it says.
void APICaller::ChangeShopStatus(int shopId, int status, CallbackOf<rec::ChangeShopReceiveStatusResponse> callback) {
  QueueRecord<rec::ChangeShopReceiveStatusResponse>(
      Action::ChangeShopReceiveStatus, Send([=](NativeNetManager& nm) { nm.ChangeShopReceiveStatus(shopId, status); }),
      callback);
}

void APICaller::GetShopMessageDetails(int shopId, CallbackOf<rec::GetShopMessageDetailResponse> callback) {
  QueueRecord<rec::GetShopMessageDetailResponse>(
      Action::ShopMessageDetails, Send([=](NativeNetManager& nm) { nm.GetShopMessageDetails(shopId); }), callback);
}

void APICaller::GetCoupons(int shopId, CallbackOf<rec::CouponResponse> callback) {
  QueueRecord<rec::CouponResponse>(Action::Coupons, Send([=](NativeNetManager& nm) { nm.GetCoupons(shopId); }),
                                   callback);
}

// The callback runs for a reply of any content, so the caller must read the outcome from the
// record before it shows the coupon as used.
void APICaller::UseCoupon(int couponId, CallbackOf<rec::CouponUseResponse> callback) {
  QueueRecord<rec::CouponUseResponse>(Action::UseCoupon, Send([=](NativeNetManager& nm) { nm.UseCoupon(couponId); }),
                                      callback);
}

// ---- Friends and chat ----

void APICaller::FetchFriendList(int page, CallbackOf<rec::FriendListResponse> callback) {
  // The callback is not told which page was asked for. A caller that loads several pages captures
  // the number itself and relies on replies coming back in send order.
  QueueRecord<rec::FriendListResponse>(Action::FriendList, Send([=](NativeNetManager& nm) { nm.FetchFriendList(page); }),
                                       callback);
}

void APICaller::FetchFriendRequestSent(CallbackOf<rec::FetchFriendRequestSentResponse> callback) {
  QueueRecord<rec::FetchFriendRequestSentResponse>(
      Action::FriendRequestSent, Send([](NativeNetManager& nm) { nm.FetchRequestSentFriends(); }), callback);
}

void APICaller::ReplyFriendRequest(int playerId, int statusCode, CallbackOf<rec::ReplyFriendResponse> callback) {
  QueueRecord<rec::ReplyFriendResponse>(
      Action::FriendReply, Send([=](NativeNetManager& nm) { nm.ReplyFriendRequest(playerId, statusCode); }), callback);
}

void APICaller::AddFriendByQrCode(int playerId, CallbackOf<rec::AddFriendByQrCodeResponse> callback) {
  QueueRecord<rec::AddFriendByQrCodeResponse>(
      Action::FriendQrInvite, Send([=](NativeNetManager& nm) { nm.FriendInviteByQrCode(playerId); }), callback);
}

// Only the server's list is changed here; the caller updates any friend list it holds once the
// callback runs.
void APICaller::RemoveFriend(int playerId, CallbackOf<rec::FriendRemoveResponse> callback) {
  QueueRecord<rec::FriendRemoveResponse>(Action::DeleteFriend,
                                         Send([=](NativeNetManager& nm) { nm.DeleteFriend(playerId); }), callback);
}

void APICaller::ModifyFriendChatSetting(int playerId, int status, CallbackOf<rec::FriendChatSettingResponse> callback) {
  QueueRecord<rec::FriendChatSettingResponse>(
      Action::FriendChatSet, Send([=](NativeNetManager& nm) { nm.ModifyFriendSetting(playerId, status); }), callback);
}

// All four criteria are sent exactly as given, empty text included. The rank is plain text and is
// not checked against the Rank names.
void APICaller::SearchFriend(const std::string& rank, int countryCode, const std::string& torvId, int page,
                             CallbackOf<rec::FriendSearchResponse> callback) {
  QueueRecord<rec::FriendSearchResponse>(
      Action::SearchFriend, Send([=](NativeNetManager& nm) { nm.SearchFriend(rank, countryCode, torvId, page); }),
      callback);
}

void APICaller::RequestToBeFriend(int playerId, CallbackOf<rec::FriendRequestResponse> callback) {
  QueueRecord<rec::FriendRequestResponse>(Action::FriendRequest,
                                          Send([=](NativeNetManager& nm) { nm.RequestToBeFriend(playerId); }), callback);
}

// The record is handed on without the playerId, so a chat screen should capture the player it
// asked about and check that it still shows that conversation.
void APICaller::FetchChatMessages(int playerId, CallbackOf<rec::GetChatMessageListResponse> callback) {
  QueueRecord<rec::GetChatMessageListResponse>(
      Action::ChatMsgList, Send([=](NativeNetManager& nm) { nm.FetchChatMessages(playerId); }), callback);
}

void APICaller::SendChatMessage(int opponentId, const std::string& content, int type, Callback OnSuccess,
                                Callback OnFail) {
  QueueRecord<rec::SendMessageResponse>(
      Action::ChatMsgSend, Send([=](NativeNetManager& nm) { nm.SendChatMessage(opponentId, content, type); }),
      [OnSuccess, OnFail](const rec::SendMessageResponse& r) {
        // A ret of 1 means accepted and any other value runs OnFail. As with the beacon login, a
        // request retired by a notice or a lost connection runs neither, so a message shown as
        // being sent needs another way out.
        if (r.data.ret == 1) {
          CallIfSet(OnSuccess);
        } else {
          CallIfSet(OnFail);
        }
      });
}

void APICaller::ChatMessageReadAll(int opponentPlayerId, Callback onSuccess, Callback onFail) {
  QueueRecord<rec::ChatMessageReadResponse>(
      Action::ChatMsgRead, Send([=](NativeNetManager& nm) { nm.ChatMessageRead(opponentPlayerId); }),
      [onSuccess, onFail](const rec::ChatMessageReadResponse& r) {
        // The same rule as for sending a message: 1 is success, everything else is failure. Unread
        // counts kept locally are not touched here and belong in onSuccess.
        if (r.data.ret == 1) {
          CallIfSet(onSuccess);
        } else {
          CallIfSet(onFail);
        }
      });
}
