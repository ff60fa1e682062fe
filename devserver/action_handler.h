#pragma once
// The actions of the socket envelope: checks who may ask, does the work against the store
// and shapes the reply payload. Transport-free, so every action can be driven directly.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/play_data.h"
#include "devserver/server_texts.h"
#include "devserver/store.h"

namespace torv::devserver {

// What one connection knows about its sign-in.
struct SessionState {
  std::uint64_t sessionId = 0;
  std::int64_t accountId = 0;  // 0: nobody signed in
  std::int64_t currentPlayerId = 0;
  // Digest of the token the app presented when it connected (its gateway token).
  std::string connectTokenDigest;
  std::vector<std::int64_t> createdPlayerIds;  // by this session, for its uploads
  // The language of the app's sign-in, in which its refusals and notices are written.
  TextLanguage language = TextLanguage::English;
  bool languageKnown = false;
  // The shop this connection last checked in to by its QR code, and for which account: such a
  // check-in has no beacon, so the app asks for the shop's machines with an empty beacon id.
  std::int64_t qrShopId = 0;
  std::int64_t qrShopAccountId = 0;
};

struct ServerPush {
  std::int64_t accountId = 0;
  std::string action;
  ordered_json message;
  // Only the sessions whose current player this is; 0: every session of the account.
  std::int64_t playerId = 0;
};

// What the world simulator reacts to; the handler tells it from the request's thread.
class WorldEvents {
 public:
  virtual ~WorldEvents() = default;
  virtual void CheckedIn(std::int64_t /*playerId*/, std::int64_t /*shopId*/) {}
  virtual void FriendRequested(std::int64_t /*from*/, std::int64_t /*to*/) {}
  virtual void ChatSent(std::int64_t /*from*/, std::int64_t /*to*/, const std::string& /*content*/) {}
};

struct ActionResult {
  bool ok = false;
  int ret = 1;              // the reply envelope's "ret" when ok
  ordered_json data;        // the reply payload when ok
  // Or the whole reply already framed for the wire (then `data` is not used): a reply the
  // handler keeps for when it is asked the same again. It carries no "msg" to translate.
  std::shared_ptr<const std::vector<std::uint8_t>> frame;
  std::string message;      // the rejection text otherwise
  bool signedIn = false;    // the session has just signed in to state.accountId
  bool signedOut = false;   // the session's account is gone
  std::vector<ServerPush> pushes;

  static ActionResult Ok(ordered_json d) {
    ActionResult r;
    r.ok = true;
    r.data = std::move(d);
    return r;
  }
  // A reply whose envelope "ret" reports an outcome other than success (a full machine, a
  // friend no longer there), for the actions whose callers read it.
  static ActionResult Answer(int ret, ordered_json d) {
    ActionResult r = Ok(std::move(d));
    r.ret = ret;
    return r;
  }
  static ActionResult Reject(std::string text) {
    ActionResult r;
    r.message = std::move(text);
    return r;
  }
};

struct ActionSettings {
  int passwordIterations = 120000;
  int minimumVersion = 0;  // below it: "upgrade_must"
  int latestVersion = 0;   // below it: "upgrade"
  int maxPlayers = 5;
  int maxGuestPlayers = 1;
};

class ActionHandler {
 public:
  ActionHandler(Store& store, ActionSettings settings);

  // Runs one envelope request for a connection; `playerId` is the envelope's acting player.
  ActionResult Handle(SessionState& state, const std::string& name, std::int64_t playerId,
                      const nlohmann::json& data);

  // Whether an action may run without a signed-in session.
  static bool IsOpenAction(const std::string& name);
  static bool IsKnownAction(const std::string& name);
  // The actions that hash a password (slow on purpose).
  static bool HashesPasswords(const std::string& name);
  // The actions that make a new account.
  static bool CreatesAccount(const std::string& name);

  // The login record of a player ("player" of the sign-in and registration replies).
  ordered_json PlayerResponse(const AccountRecord& account, const PlayerRecord& player);
  // Records a simulated game for a player and names the push that announces it.
  std::optional<ServerPush> PlayGame(std::int64_t playerId, SimulatedGame game, int practiceCode = 0);

  static std::string VersionStatus(int version, int minimumVersion, int latestVersion);
  // Country of a registration's language value (a country member name such as "Japan").
  static int CountryFromLanguage(const std::string& language);
  static bool IsValidMail(const std::string& mail);
  static bool IsValidTorvId(const std::string& torvId);

  void SetVersions(int minimumVersion, int latestVersion);
  void SetWorldEvents(WorldEvents* events) { mEvents.store(events); }

  // The records of a player as friend lists, requests and pushes show it.
  ordered_json FriendRecord(const PlayerRecord& player, int unread = 0);
  ordered_json FriendReplyRecord(const PlayerRecord& player);
  static ordered_json CouponItem(const CouponRecord& coupon, int remaining);
  static ordered_json ChatPushRecord(const ChatRecord& message, const PlayerRecord& sender);
  // "YYYY-MM-DD hh:mm:ss" in universal time, as chat times travel.
  static std::string UtcTimeText(std::int64_t secondsSinceEpoch);
  static std::int64_t NowSeconds();
  ActionSettings Settings() const;

 private:
  using Handler = ActionResult (ActionHandler::*)(SessionState&, std::int64_t, const nlohmann::json&);

  ActionResult Login(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult Register(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult GuestRegister(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult UpdateAccount(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult CleanAccount(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayerCard(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayerList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayerCreate(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayerUpdate(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayerDelete(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayerSwitch(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult MasterCard(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PlayDataAll(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ScoreHistory(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult Version(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult Init(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult DeviceToken(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult PushTest(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult Logout(SessionState&, std::int64_t, const nlohmann::json&);

  ActionResult BeaconShop(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult BoardByBeacon(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult MachineList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult MachineLogin(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult MachineLogout(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult BoardLogin(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult QrScan(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult QrConfirm(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ShopMessageList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult MutedShopList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ShopMessageShow(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ShopMessageDetail(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult CouponList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult CouponUse(SessionState&, std::int64_t, const nlohmann::json&);

  ActionResult FriendList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendRequestsWaiting(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendReply(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendByQr(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendDelete(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendChatSet(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendSearch(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult FriendInvite(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ChatList(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ChatSend(SessionState&, std::int64_t, const nlohmann::json&);
  ActionResult ChatRead(SessionState&, std::int64_t, const nlohmann::json&);

  static Handler Find(const std::string& name);
  ordered_json SignInReply(const AccountRecord& account, const PlayerRecord& player, const std::string* password);
  std::string NewTorvId();
  // The player when it belongs to the account.
  std::optional<PlayerRecord> OwnPlayer(const SessionState& state, std::int64_t playerId);
  // The account's player with this public id.
  std::optional<PlayerRecord> OwnPlayerByTorvId(const SessionState& state, const std::string& torvId);
  // Another existing player than `self`.
  std::optional<PlayerRecord> OtherPlayer(std::int64_t self, std::int64_t playerId);
  WorldEvents* Events() { return mEvents.load(); }
  // The player's play data as kept by the store (no copy), or empty play data.
  std::shared_ptr<const nlohmann::json> PlayDataOf(std::int64_t playerId);
  // A player's "playerdata.all" reply, framed. It follows from the play data and the two
  // counts alone, and the store hands out a new object whenever a player's play data changes,
  // so a reply made from the very object `data` and the same counts is still right; it is
  // made again otherwise.
  std::shared_ptr<const std::vector<std::uint8_t>> AllReplyFrame(std::int64_t playerId,
                                                                 const std::shared_ptr<const nlohmann::json>& data,
                                                                 int friendCount, int inviteCount);

  Store& mStore;
  mutable std::mutex mMutex;  // guards mSettings and mRandom
  ActionSettings mSettings;
  std::mt19937 mRandom;
  // Checked in place of a stored hash when the address has no account, so that a sign-in
  // costs the same either way and its time does not tell who has an account.
  std::string mNobodysHash;
  std::atomic<WorldEvents*> mEvents{nullptr};
  struct KeptReply {
    std::shared_ptr<const nlohmann::json> source;  // kept, so its address names only it
    int friendCount = 0, inviteCount = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> frame;
  };
  std::mutex mKeptRepliesMutex;
  std::unordered_map<std::int64_t, KeptReply> mKeptReplies;
};

}  // namespace torv::devserver
