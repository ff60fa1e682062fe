#pragma once
// The whole development backend in one object: SQLite store, socket server, HTTP routes and
// file server, and (optionally) the loopback admin endpoint. `torvcard-devserver` runs one;
// tests run one in-process on port 0 with a temporary database and drive it through the
// scenario calls below.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/deployment_settings.h"
#include "devserver/action_handler.h"
#include "devserver/session_info.h"
#include "devserver/store.h"
#include "devserver/world_simulator.h"

namespace torv::devserver {

// The socket server holds the networking library; its header stays out of everyone who only
// starts a server.
class SocketServer;

class HttpServer;
class AdminServer;

struct DevServerOptions {
  // The secrets and mask values shared with the app. When absent a fresh random set is made;
  // Settings() then hands it, with this server's addresses, to the app under test.
  std::optional<DeploymentSettings> settings;
  std::string dbPath;    // empty: a temporary folder, removed by Stop()
  std::string mediaDir;  // empty: "media" beside the database
  std::string host = "127.0.0.1";
  std::uint16_t httpPort = 0;
  std::uint16_t socketPort = 0;
  bool admin = false;  // the admin endpoint, its token and port kept beside the database
  std::uint16_t adminPort = 0;
  bool route01 = false;
  int minimumVersion = 0;
  int latestVersion = 0;
  int passwordIterations = 120000;
  ClockMs clock;  // milliseconds; the steady clock when empty
  std::int64_t keepAliveIntervalMs = 15000;
  std::int64_t idleTimeoutMs = 45000;
  std::int64_t handshakeTimeoutMs = 10000;
  int ioThreads = 2;
  int workerThreads = 0;  // 0: on the I/O threads, see SocketOptions
  int signInThreads = 4;
  int signInsPerConnection = 5;      // sign-in attempts a connection may make at once
  int failedSignInsPerAddress = 20;  // failed ones a peer address may make at once
  std::int64_t signInRefillMs = 60000;  // over which each allowance comes back
  int chatMessagesPerAccount = 20;   // chat lines an account may send at once
  int chatMessagesPerAddress = 60;   // and a peer address, over all its accounts
  std::int64_t chatRefillMs = 20000;  // over which each chat allowance comes back
  int registrationsPerAddress = 10;  // new accounts a peer address may make at once
  std::int64_t registrationRefillMs = 3600000;
  // What all connections together may hold before they answer the challenge.
  std::size_t maxEarlyTotalBytes = 32u << 20;
  // The world simulator: on for the demo, off in tests unless a test turns it on and steps it.
  bool simulate = false;
  WorldTimings worldTimings;
};

struct AccountIds {
  std::int64_t accountId = 0;
  std::int64_t playerId = 0;
};

// The places and people around the demo account (listed in devserver/README.md).
struct DemoWorld {
  std::int64_t barShopId = 0;   // beacons, three machines, messages and coupons
  std::int64_t cafeShopId = 0;  // a beacon and one machine
  std::int64_t boardId = 0;     // the demo account's home board
  std::vector<std::int64_t> machineIds;
  std::vector<std::int64_t> couponIds;
  std::vector<std::int64_t> friendIds;  // friend bots with chat histories
  std::int64_t strangerId = 0;          // a bot that is nobody's friend yet
};

struct DemoAccount {
  std::string mail;
  std::string password;
  AccountIds ids;
  std::vector<std::int64_t> playerIds;
  DemoWorld world;
};

class DevServer {
 public:
  explicit DevServer(DevServerOptions options = {});
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Opens the store and starts listening; throws with a readable message on failure.
  void Start();
  void Stop();

  std::uint16_t HttpPort() const;
  std::uint16_t SocketPort() const;
  std::uint16_t AdminPort() const;
  // "http://127.0.0.1:PORT/Torvboard/inter/" and the file server's base address.
  std::string ApiBase() const;
  std::string MediaBase() const;
  // The deployment settings an app needs to talk to this server: the given (or generated)
  // ones with the API and file server addresses of the bound HTTP port.
  DeploymentSettings Settings() const;
  std::filesystem::path DataDir() const { return mDataDir; }

  // Scenario calls.
  AccountIds CreateAccount(const std::string& mail, const std::string& password, bool guest = false);
  std::int64_t AddPlayer(std::int64_t accountId, const std::string& torvId, const std::string& nickname);
  // Records a simulated game and pushes "playerdata.changed.push" to the account's sessions.
  // Returns how many sessions were told.
  int PlayGame(std::int64_t playerId, SimulatedGame game = SimulatedGame::ZeroOne);
  int SendOtherLogin(std::int64_t accountId);
  int PushVersion(const std::string& verStatus);
  int SendRestart();
  void SetVersions(int minimumVersion, int latestVersion);
  void StopSocketListener();
  void StartSocketListener();
  std::vector<OutboxMail> Outbox();
  std::vector<SessionInfo> Sessions();
  bool WaitForSessionsAtMost(std::size_t count, std::chrono::milliseconds limit);
  // Bytes held, over all connections, for peers that have not answered the challenge yet.
  std::size_t HeldBeforeChallengeBytes() const;
  // Runs the keep-alive and silence checks now, against the configured clock.
  void RunTimers();
  // One demo account with three players and believable play data, and the world around it:
  // two shops, a home board, machines, coupons, messages and friend bots. Seeding again
  // keeps what exists and only sets a new demo password.
  DemoAccount SeedDemo();

  // The world around the players. Shops are found by their beacons and their QR code; a
  // beacon's id is its two-digit minor followed by its five-digit major (minor 10-19 for a
  // shop). A home board's id is its beacon number (minor 20-39).
  std::int64_t AddShop(const std::string& name, const std::string& qrcode, const std::string& icon = "");
  std::string AddShopBeacon(std::int64_t shopId, const std::string& uuid, int major, int minor);
  std::int64_t AddMachine(std::int64_t shopId, const std::string& name, const std::string& code,
                          const std::string& qrcode, bool online = true);
  std::int64_t AddBoard(const std::string& uuid, int major, int minor, const std::string& name,
                        const std::string& qrcode, std::int64_t ownerAccountId = 0);
  std::int64_t AddShopMessage(std::int64_t shopId, const std::string& title, const std::string& content);
  // A shop's coupon; `uses` is what each player given it may redeem.
  std::int64_t AddCoupon(std::int64_t shopId, const std::string& content, int itype, int uses,
                         const std::string& expiryDate, const std::string& imageUrl = "");
  // Gives the coupon to the player and pushes "coupon.push" to it; returns the sessions told.
  int GiveCoupon(std::int64_t couponId, std::int64_t playerId);
  void MakeFriends(std::int64_t a, std::int64_t b);
  void AddFriendRequest(std::int64_t from, std::int64_t to);
  // A chat line from one player to another, as if sent at `secondsAgo` before now.
  std::int64_t AddChatLine(std::int64_t from, std::int64_t to, const std::string& content, std::int64_t secondsAgo = 0);
  // Pushes "chat.msg.receive" as if `from` had just written; returns the sessions told.
  int SendChat(std::int64_t from, std::int64_t to, const std::string& content);
  // Pushes a friend request or an accepted one from `from` to `to`.
  int SendFriendRequest(std::int64_t from, std::int64_t to);
  int AcceptFriendRequest(std::int64_t from, std::int64_t to);
  // A player that acts by itself while the simulator runs: accepts friend requests, answers chat.
  void AddFriendBot(std::int64_t playerId);
  // Does what the simulator has due at the clock's current time (the running server also
  // does this by itself when it keeps real time).
  void StepWorld();
  WorldSimulator& World() { return *mWorld; }

  // Delivers a push to the sessions it names; returns how many got it.
  int Deliver(const ServerPush& push);

  Store& Storage() { return *mStore; }
  ActionHandler& Actions() { return *mActions; }

 private:
  void SeedDemoWorld(DemoAccount& demo);

  DevServerOptions mOptions;
  DeploymentSettings mSettings;
  std::filesystem::path mDataDir;
  std::filesystem::path mTempDir;  // removed on Stop() when we made it
  std::string mMediaDir;
  std::unique_ptr<Store> mStore;
  std::unique_ptr<ActionHandler> mActions;
  std::unique_ptr<WorldSimulator> mWorld;
  std::thread mWorldTicker;
  std::mutex mTickerMutex;
  std::condition_variable mTickerWake;
  bool mTickerStop = false;
  std::unique_ptr<SocketServer> mSocket;
  std::unique_ptr<HttpServer> mHttp;
  std::unique_ptr<AdminServer> mAdmin;
  bool mStarted = false;
};

// A complete random set of deployment settings for a local server at the given addresses.
DeploymentSettings LocalDeploymentSettings(const std::string& apiBase, const std::string& mediaBase);

}  // namespace torv::devserver
