#pragma once
// Accounts and their players: sign-in data, push tokens, the players with their cards and
// play data (parsed once and kept until it changes), stored images, the mail outbox,
// password resets and the device bindings that let an install resume its sign-in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/read_cache.h"
#include "devserver/store_part.h"

namespace torv::devserver {

struct AccountRecord {
  std::int64_t id = 0;
  std::string mail;
  std::string passwordHash;
  bool isGuest = false;
  int countryCode = 0;
  std::string language;
  std::int64_t masterPlayerId = 0;
  int loginedShopCount = 0;
};

struct PlayerRecord {
  std::int64_t id = 0;
  std::int64_t accountId = 0;
  std::string torvId;
  std::string nickname;
  std::string imagePass;
  int color = 0;
  int backgroundType = 1;
  std::string backgroundIndex = "1";
  int iorder = 0;
};

struct OutboxMail {
  std::int64_t id = 0;
  std::string recipient;
  std::string subject;
  std::string body;
  std::int64_t createdAt = 0;
};

class AccountStore : protected StorePart {
 public:
  explicit AccountStore(StoreDatabase& database) : StorePart(database) {}

  // A new account with its first player (who is also its master card) and that player's
  // play data. MailTaken or TorvIdTaken leave nothing behind.
  StoreResult CreateAccount(const AccountRecord& account, const PlayerRecord& firstPlayer,
                            const nlohmann::json& playData, std::int64_t* accountId, std::int64_t* playerId);
  std::optional<AccountRecord> FindAccountByMail(const std::string& mail);
  std::optional<AccountRecord> GetAccount(std::int64_t accountId);
  // New sign-in values; the account stops being a guest account.
  StoreResult UpdateCredentials(std::int64_t accountId, const std::string& mail, const std::string& passwordHash);
  StoreResult DeleteAccount(std::int64_t accountId);
  void SetPushToken(std::int64_t accountId, const std::string& token, const std::string& device);
  std::string PushTokenOf(std::int64_t accountId);

  std::vector<PlayerRecord> Players(std::int64_t accountId);
  std::optional<PlayerRecord> GetPlayer(std::int64_t playerId);
  // The account a player belongs to, or nothing for no such player. Every request asks it of
  // the player it names, so the answer is kept: a player never moves to another account and
  // its id is never given again, so only removing the player (or its account) changes it.
  std::optional<std::int64_t> PlayerOwner(std::int64_t playerId);
  StoreResult CreatePlayer(const PlayerRecord& player, const nlohmann::json& playData, int maxPlayers,
                           std::int64_t* playerId);
  StoreResult UpdatePlayer(std::int64_t playerId, const std::string& torvId, const std::string& nickname);
  // Removes a player; when it was the master card, `successor` becomes the master.
  StoreResult DeletePlayer(std::int64_t playerId, std::int64_t successor);
  StoreResult SetMasterPlayer(std::int64_t accountId, std::int64_t playerId);
  void SetIcon(std::int64_t playerId, const std::string& path);
  void SetCard(std::int64_t playerId, int color, int backgroundType, const std::string& backgroundIndex);
  bool TorvIdExists(const std::string& torvId);
  std::optional<PlayerRecord> FindPlayerByTorvId(const std::string& torvId);

  std::optional<nlohmann::json> GetPlayData(std::int64_t playerId);
  // The same without a copy: play data is parsed once and kept until it changes.
  std::shared_ptr<const nlohmann::json> PlayDataOf(std::int64_t playerId);
  void SetPlayData(std::int64_t playerId, const nlohmann::json& data);

  void RecordImage(std::int64_t playerId, const std::string& kind, const std::string& path);

  void AddMail(const std::string& recipient, const std::string& subject, const std::string& body);
  std::vector<OutboxMail> Outbox();
  void AddPasswordReset(std::int64_t accountId, const std::string& tokenDigest, std::int64_t expiresAt);

  // Remembers that the app presenting this connect token signed in to the account, so that
  // it may re-announce itself after a reconnect. Only the token's digest is kept.
  void BindDevice(const std::string& tokenDigest, std::int64_t accountId);
  std::optional<std::int64_t> BoundAccount(const std::string& tokenDigest);
  // Ends every resumable sign-in of the account but the one of `keepDigest` (may be empty).
  void UnbindDevices(std::int64_t accountId, const std::string& keepDigest = "");

 private:
  void ForgetPlayData(std::int64_t playerId);
  // 0: every player's.
  void ForgetOwner(std::int64_t playerId);
  std::optional<PlayerRecord> GetPlayerLocked(std::int64_t playerId);
  // The player's row and its play data, inside the caller's transaction and lock.
  StoreResult InsertPlayerLocked(const PlayerRecord& player, int order, const nlohmann::json& playData,
                                 std::int64_t* playerId);

  ReadCache<std::shared_ptr<const nlohmann::json>> mPlayData{50000};
  ReadCache<std::int64_t> mOwners{200000};
};

}  // namespace torv::devserver
