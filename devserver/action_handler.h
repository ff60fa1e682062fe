#pragma once
// The actions of the socket envelope: checks who may ask, does the work against the store
// and shapes the reply payload. Transport-free, so every action can be driven directly.

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/play_data.h"
#include "devserver/store.h"

namespace torv::devserver {

// What one connection knows about its sign-in.
struct SessionState {
  std::uint64_t sessionId = 0;
  std::int64_t accountId = 0;  // 0: nobody signed in
  std::int64_t currentPlayerId = 0;
  // Digest of the token the app presented when it connected (its gateway token).
  std::string connectTokenDigest;
};

struct ServerPush {
  std::int64_t accountId = 0;
  std::string action;
  ordered_json message;
};

struct ActionResult {
  bool ok = false;
  ordered_json data;        // the reply payload when ok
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

  static Handler Find(const std::string& name);
  ordered_json SignInReply(const AccountRecord& account, const PlayerRecord& player, const std::string* password);
  std::string NewTorvId();
  // The player when it belongs to the account.
  std::optional<PlayerRecord> OwnPlayer(const SessionState& state, std::int64_t playerId);

  Store& mStore;
  mutable std::mutex mMutex;  // guards mSettings and mRandom
  ActionSettings mSettings;
  std::mt19937 mRandom;
  // Checked in place of a stored hash when the address has no account, so that a sign-in
  // costs the same either way and its time does not tell who has an account.
  std::string mNobodysHash;
};

}  // namespace torv::devserver
