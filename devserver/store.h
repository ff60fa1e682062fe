#pragma once
// The devserver's persistent data: accounts, players, play data, stored images, the mail
// outbox and device bindings, shops, machines, coupons, messages, friends and chat, in one
// SQLite database (WAL) with numbered migrations. All calls are thread-safe. Writes go one
// at a time through one connection; reads use a few connections of their own, so that
// (with WAL) they never wait for a writer. Each call is one short statement or transaction.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/sqlite_db.h"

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

struct ShopRecord {
  std::int64_t id = 0;
  std::string name;
  std::string icon;
  std::string qrcode;
};

struct MachineRecord {
  std::int64_t id = 0;
  std::int64_t shopId = 0;
  std::string name;
  std::string code;
  std::string qrcode;
  bool online = true;
  int entries = 0;  // players entered now
};

struct BoardRecord {
  std::int64_t id = 0;  // its beacon number
  std::string uuid;
  std::string name;
  std::string qrcode;
  std::int64_t ownerAccountId = 0;
};

enum class MachineKind { ShopMachine = 0, Board = 1 };

struct MachineEntry {
  MachineKind kind = MachineKind::ShopMachine;
  std::int64_t machineId = 0;
  std::int64_t playerId = 0;
  std::int64_t since = 0;  // seconds
};

struct ShopMessageRecord {
  std::int64_t id = 0;
  std::string title;
  std::string content;
};

struct ShopWithMessages {
  ShopRecord shop;
  std::string latestTitle;
  int unread = 0;
};

struct CouponRecord {
  std::int64_t id = 0;
  std::int64_t shopId = 0;
  std::string imageUrl;
  std::string content;
  int itype = 0;
  int uses = 1;             // uses a player gets when the coupon is given to it
  std::string expiryDate;   // "YYYY-MM-DD hh:mm:ss"
  int remaining = 0;        // a holder's uses left, where a holder is concerned
};

struct FriendRow {
  PlayerRecord player;
  bool chatBlocked = false;  // this player blocked the friend's chat
  int unread = 0;            // chat messages from the friend not read yet
};

struct ChatRecord {
  std::int64_t id = 0;
  std::int64_t sendId = 0;
  std::int64_t receiveId = 0;
  std::string content;
  int type = 1;
  int status = 0;  // 1 once read
  std::string addTime;
};

enum class StoreResult { Ok, NotFound, MailTaken, TorvIdTaken, PlayerLimit, LastPlayer, Full, NoneLeft, Taken };

class Store {
 public:
  // Opens (creating when missing) the database and brings its schema up to date.
  explicit Store(const std::string& path, int readers = 4);

  static int SchemaVersion();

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

  // Shops, their beacons (beacon ids as the app forms them: two-digit minor, five-digit
  // major), machines, messages and coupons; home boards.
  static std::string BeaconId(int major, int minor);
  std::int64_t AddShop(const std::string& name, const std::string& icon, const std::string& qrcode);
  // The beacon id, or empty when that beacon already stands for something.
  std::string AddShopBeacon(std::int64_t shopId, const std::string& uuid, int major, int minor);
  std::int64_t AddMachine(std::int64_t shopId, const std::string& name, const std::string& code,
                          const std::string& qrcode, bool online = true);
  StoreResult AddBoard(const BoardRecord& board);
  std::optional<ShopRecord> GetShop(std::int64_t shopId);
  std::optional<ShopRecord> FindShopByBeacon(const std::string& beaconId);
  std::optional<ShopRecord> FindShopByQr(const std::string& qrcode);
  std::vector<MachineRecord> ShopMachines(std::int64_t shopId);
  std::optional<MachineRecord> GetMachine(std::int64_t machineId);
  std::optional<MachineRecord> FindMachineByQr(const std::string& qrcode);
  std::optional<BoardRecord> GetBoard(std::int64_t boardId);
  std::optional<BoardRecord> FindBoardByQr(const std::string& qrcode);
  // Enters the player at a machine; Full when `maxEntries` others are there (0: no limit).
  StoreResult Enter(MachineKind kind, std::int64_t machineId, std::int64_t playerId, const std::string& loginType,
                    int maxEntries);
  StoreResult Leave(MachineKind kind, std::int64_t machineId, std::int64_t playerId);
  bool IsEntered(MachineKind kind, std::int64_t machineId, std::int64_t playerId);
  std::vector<MachineEntry> Entries();
  std::optional<MachineKind> EntryKindOf(std::int64_t playerId);

  void RecordVisit(std::int64_t playerId, std::int64_t shopId);
  std::int64_t AddShopMessage(std::int64_t shopId, const std::string& title, const std::string& content);
  // Shops the player has visited that have messages and are not muted, newest message first.
  std::vector<ShopWithMessages> ShopsWithMessages(std::int64_t playerId);
  std::vector<ShopMessageRecord> ShopMessages(std::int64_t shopId);
  void MarkShopMessagesRead(std::int64_t playerId, std::int64_t shopId);
  void SetShopMuted(std::int64_t playerId, std::int64_t shopId, bool muted);
  std::vector<ShopRecord> MutedShops(std::int64_t playerId);

  std::int64_t AddCoupon(const CouponRecord& coupon);
  std::optional<CouponRecord> GetCoupon(std::int64_t couponId);
  std::vector<CouponRecord> ShopCoupons(std::int64_t shopId);
  // Gives the coupon to the player with its uses; false when the player already has it.
  bool GiveCoupon(std::int64_t couponId, std::int64_t playerId);
  // The coupons of the shop the player holds, with their uses left.
  std::vector<CouponRecord> HeldCoupons(std::int64_t playerId, std::int64_t shopId);
  // One use, in one transaction: NotFound when the player does not hold the coupon,
  // NoneLeft when it has no use left (two requests at once cannot both take the last one).
  StoreResult UseCoupon(std::int64_t couponId, std::int64_t playerId, int* remaining);

  bool AreFriends(std::int64_t a, std::int64_t b);
  // Both directions at once; a pending request either way is settled by it.
  void AddFriendship(std::int64_t a, std::int64_t b);
  bool RemoveFriendship(std::int64_t a, std::int64_t b);
  // One page of the player's friends, in the order they became friends.
  std::vector<FriendRow> Friends(std::int64_t playerId, int offset, int limit);
  int FriendCount(std::int64_t playerId);
  void AddFriendRequest(std::int64_t from, std::int64_t to);
  bool RemoveFriendRequest(std::int64_t from, std::int64_t to);
  bool HasFriendRequest(std::int64_t from, std::int64_t to);
  // Players whose requests wait for this player's answer.
  std::vector<PlayerRecord> FriendRequestsTo(std::int64_t playerId);
  bool SetChatBlocked(std::int64_t playerId, std::int64_t friendId, bool blocked);
  bool IsChatBlocked(std::int64_t byPlayer, std::int64_t ofPlayer);
  std::int64_t AddChatMessage(const ChatRecord& message);
  // The conversation of the two players, oldest first, at most `limit` latest messages.
  std::vector<ChatRecord> Conversation(std::int64_t a, std::int64_t b, int limit);
  void MarkChatRead(std::int64_t from, std::int64_t to);
  // Players whose public id contains `torvIdPart` (taken literally), of the country when it is
  // not 0, other than `except`; one page.
  std::vector<PlayerRecord> SearchPlayers(const std::string& torvIdPart, int country, std::int64_t except, int offset,
                                          int limit);
  int CountryOf(std::int64_t playerId);

 private:
  // A reading connection, held for one call.
  class ReadHandle {
   public:
    ReadHandle(std::mutex& m, SqliteDb& db) : mLock(m), mDb(&db) {}
    SqliteDb* operator->() const { return mDb; }

   private:
    std::unique_lock<std::mutex> mLock;
    SqliteDb* mDb;
  };
  struct ReaderSlot {
    std::mutex mutex;
    std::unique_ptr<SqliteDb> db;
  };
  ReadHandle Reader();
  void ForgetPlayData(std::int64_t playerId);

  void Migrate();
  std::optional<PlayerRecord> GetPlayerLocked(std::int64_t playerId);
  // The player's row and its play data, inside the caller's transaction and lock.
  StoreResult InsertPlayerLocked(const PlayerRecord& player, int order, const nlohmann::json& playData,
                                 std::int64_t* playerId);

  std::mutex mMutex;  // the writing connection
  std::unique_ptr<SqliteDb> mDb;
  std::vector<std::unique_ptr<ReaderSlot>> mReaders;

  std::shared_mutex mPlayDataMutex;
  std::unordered_map<std::int64_t, std::shared_ptr<const nlohmann::json>> mPlayData;
  std::atomic<std::uint64_t> mPlayDataGeneration{0};
};

}  // namespace torv::devserver
