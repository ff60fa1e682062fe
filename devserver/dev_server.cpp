/*
 * Builds, runs and tears down the in-process backend, and offers the calls that fill and drive it.
 * Start makes the store first, then the action handler and world simulator that work on it, then
 * the servers in front of them; Stop destroys them in the reverse order. Calls that only prepare
 * data write to the store and tell nobody, while calls that imitate a live event go through the
 * simulator or the action handler and pass any resulting push to the socket server. Nearly all of
 * them use these parts unchecked, so they need a running server.
 */
#include "devserver/dev_server.h"

#include "devserver/socket_server.h"

#include <random>

#include "devserver/admin_server.h"
#include "devserver/http_server.h"
#include "devserver/play_data.h"
#include "devserver/secrets.h"
#include "net/transport/byte_util.h"

namespace torv::devserver {
namespace fs = std::filesystem;

namespace {

// The path part of an http(s) address ("http://h:1/a/b/" → "/a/b/"), "/" when none.
std::string PathOf(const std::string& address) {
  const auto scheme = address.find("://");
  const auto slash = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  std::string path = slash == std::string::npos ? "/" : address.substr(slash);
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

// The random suffix keeps servers that run at the same time in separate folders.
// create_directories throws on failure, so Start ends here before a database is opened.
fs::path MakeTempDir() {
  const fs::path dir = fs::temp_directory_path() / ("torv-devserver-" + RandomHex(8));
  fs::create_directories(dir);
  return dir;
}

}  // namespace

// apiBase must end in kApiPathSuffix: the root is cut off by length, without comparing the text.
// Each call draws new secrets, so a caller that wants those of a running server has to copy them
// over, as Settings() does.
DeploymentSettings LocalDeploymentSettings(const std::string& apiBase, const std::string& mediaBase) {
  DeploymentSettings s;
  s.apiBaseAddress = apiBase;
  s.fileServerBaseAddress = mediaBase;
  std::string root = apiBase.substr(0, apiBase.size() - std::string(DeploymentSettings::kApiPathSuffix).size());
  s.privacyPolicyAddress = root + DeploymentSettings::kPrivacyPathSuffix;
  s.androidStorePage = root + "/store/android";
  s.iosStorePage = root + "/store/ios";
  s.supportEmail = "support@torvcard.test";
  s.androidMarketCode = RandomHex(12);
  s.appleMarketCode = RandomHex(12);
  // substr can only shorten, so if the key or salt length grows, the argument of RandomHex has to
  // grow with it.
  s.sharedKey = RandomHex(27).substr(0, DeploymentSettings::kSharedKeyLength);
  s.messageSalt = RandomHex(13).substr(0, DeploymentSettings::kMessageSaltLength);
  std::mt19937 random(std::random_device{}());
  s.maskThreshold = std::uniform_int_distribution<std::int32_t>(1000, 1 << 20)(random);
  // Setting the lowest bit makes the multiplier odd: a draw of 4 becomes 5, 7 stays 7, and the
  // highest draw, 65536, becomes 65537.
  s.maskMultiplier = std::uniform_int_distribution<std::int32_t>(3, 1 << 16)(random) | 1;
  return s;
}

DevServer::DevServer(DevServerOptions options) : mOptions(std::move(options)) {}

// Joins the ticker thread through Stop; destroying a std::thread that is still joinable would end
// the process. After an explicit Stop this finds nothing left to do.
DevServer::~DevServer() { Stop(); }

// mStarted is set on the last line only, so a second call on a running server returns at once.
// When a step throws, the parts already made stay in place until Stop or the destructor removes
// them.
void DevServer::Start() {
  if (mStarted) return;
  if (mOptions.dbPath.empty()) {
    mTempDir = MakeTempDir();
    mDataDir = mTempDir;
    mOptions.dbPath = (mTempDir / "devserver.sqlite").string();
  } else {
    // A bare file name has an empty parent path; made absolute first, its parent is the working
    // directory.
    mDataDir = fs::absolute(mOptions.dbPath).parent_path();
    fs::create_directories(mDataDir);
  }
  mMediaDir = mOptions.mediaDir.empty() ? (mDataDir / "media").string() : mOptions.mediaDir;
  fs::create_directories(mMediaDir);

  // Port 0 is written because the real port is unknown until the HTTP server has bound. Start
  // takes only the paths from these two addresses; ApiBase() and MediaBase() put the bound port
  // in.
  const std::string localApi = "http://" + mOptions.host + ":0" + DeploymentSettings::kApiPathSuffix;
  mSettings = mOptions.settings ? *mOptions.settings : LocalDeploymentSettings(localApi, "http://" + mOptions.host + ":0/Torvboard/media/");
  // The packet codec reads its salt and mask values process-wide.
  TBNetCore::ByteUtil::Configure(mSettings);

  mStore = std::make_unique<Store>(mOptions.dbPath);
  ActionSettings actionSettings;
  actionSettings.passwordIterations = mOptions.passwordIterations;
  actionSettings.minimumVersion = mOptions.minimumVersion;
  actionSettings.latestVersion = mOptions.latestVersion;
  mActions = std::make_unique<ActionHandler>(*mStore, actionSettings);
  // The callback goes through Deliver, which uses mSocket, and that is made further down. The
  // simulator must therefore push nothing before it is set running at the end of Start.
  mWorld = std::make_unique<WorldSimulator>(
      *mStore, *mActions, [this](const ServerPush& push) { Deliver(push); }, mOptions.worldTimings);
  // The simulator needs the handler at construction and the handler reports back to the simulator,
  // so this link can only be made once both exist.
  mActions->SetWorldEvents(mWorld.get());

  SocketOptions socket;
  socket.host = mOptions.host;
  socket.port = mOptions.socketPort;
  socket.ioThreads = mOptions.ioThreads;
  socket.workerThreads = mOptions.workerThreads;
  socket.signInThreads = mOptions.signInThreads;
  socket.signInsPerConnection = mOptions.signInsPerConnection;
  socket.failedSignInsPerAddress = mOptions.failedSignInsPerAddress;
  socket.signInRefillMs = mOptions.signInRefillMs;
  socket.maxEarlyTotalBytes = mOptions.maxEarlyTotalBytes;
  socket.chatMessagesPerAccount = mOptions.chatMessagesPerAccount;
  socket.chatMessagesPerAddress = mOptions.chatMessagesPerAddress;
  socket.chatRefillMs = mOptions.chatRefillMs;
  socket.registrationsPerAddress = mOptions.registrationsPerAddress;
  socket.registrationRefillMs = mOptions.registrationRefillMs;
  socket.keepAliveIntervalMs = mOptions.keepAliveIntervalMs;
  socket.idleTimeoutMs = mOptions.idleTimeoutMs;
  socket.handshakeTimeoutMs = mOptions.handshakeTimeoutMs;
  socket.messageSalt = mSettings.messageSalt;
  socket.clock = mOptions.clock;
  mSocket = std::make_unique<SocketServer>(socket, *mActions, *mStore);
  // The socket server runs before the HTTP server starts, because the HTTP callbacks below reach
  // into mSocket and a request may come in as soon as HTTP listens.
  mSocket->Start();

  HttpOptions http;
  http.host = mOptions.host;
  http.port = mOptions.httpPort;
  // Only the path of each configured address matters here; the host and port to listen on come
  // from mOptions.
  http.apiPath = PathOf(mSettings.apiBaseAddress);
  http.mediaPath = PathOf(mSettings.fileServerBaseAddress);
  http.mediaDir = mMediaDir;
  http.sharedKey = mSettings.sharedKey;
  http.socketHost = mOptions.host;
  // Asked for at call time, not copied, so that a configured port of 0 is answered with the one
  // really bound.
  http.socketPort = [this] { return mSocket->Port(); };
  http.route01 = mOptions.route01;
  http.pages = {{PagePathOf(mSettings.privacyPolicyAddress), PrivacyPolicyPage()},
                {PagePathOf(mSettings.androidStorePage), StorePage("Android")},
                {PagePathOf(mSettings.iosStorePage), StorePage("iOS")}};
  http.playerSignedIn = [this](std::int64_t accountId, std::int64_t playerId) {
    return mSocket->PlayerSignedIn(accountId, playerId);
  };
  mHttp = std::make_unique<HttpServer>(http, *mStore);
  mHttp->Start();

  if (mOptions.admin) {
    // Bound to loopback even when mOptions.host names another address. It comes after the other
    // servers because its commands act on this object and need them in place.
    mAdmin = std::make_unique<AdminServer>(*this, "127.0.0.1", mOptions.adminPort, mDataDir);
    mAdmin->Start();
  }
  // The same clock starts the world and drives the ticker, so both count from one time base.
  const ClockMs clock = mOptions.clock ? mOptions.clock : SteadyClockMs();
  mWorld->SetRunning(mOptions.simulate, clock());
  if (mOptions.simulate && !mOptions.clock) {
    // With the real clock the world keeps time by itself; an injected clock is stepped. A step
    // only looks at what is due in memory, so a short period keeps the world's "after 2 s"
    // within a frame or two of 2 s.
    mTickerStop = false;
    // wait_for gives false after 50 ms without a stop request, which runs a step, and true once
    // mTickerStop is set, which ends the loop. The lock is released during Step so that Stop can
    // set the flag while a step is still running.
    mWorldTicker = std::thread([this, clock] {
      std::unique_lock lock(mTickerMutex);
      while (!mTickerWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return mTickerStop; })) {
        lock.unlock();
        mWorld->Step(clock());
        lock.lock();
      }
    });
  }
  mStarted = true;
}

// Without an injected clock, SteadyClockMs() yields a clock function and the second pair of
// brackets reads it.
void DevServer::StepWorld() { mWorld->Step(mOptions.clock ? mOptions.clock() : SteadyClockMs()()); }
void DevServer::AddFriendBot(std::int64_t playerId) { mWorld->AddBot(playerId); }

// Works on a server that never started or only half started, since each part is tested before use.
// The ticker goes first because its steps can push through mSocket.
void DevServer::Stop() {
  if (mWorldTicker.joinable()) {
    {
      // Setting the flag under the mutex keeps it from changing between the ticker's check and its
      // wait, where the wake-up would be missed.
      std::lock_guard lock(mTickerMutex);
      mTickerStop = true;
    }
    mTickerWake.notify_all();
    mWorldTicker.join();
  }
  // The handler is destroyed after the simulator, so its pointer to it is cleared first.
  if (mActions) mActions->SetWorldEvents(nullptr);
  // All three servers are stopped before the first is destroyed, as the HTTP callbacks use mSocket
  // and the admin endpoint works on this whole object.
  if (mAdmin) mAdmin->Stop();
  if (mHttp) mHttp->Stop();
  if (mSocket) mSocket->Stop();
  mAdmin.reset();
  mHttp.reset();
  mSocket.reset();
  mWorld.reset();
  mActions.reset();
  mStore.reset();
  if (!mTempDir.empty()) {
    // With an error code, a file that cannot be removed does not throw; an exception here could
    // leave the destructor and end the process. The store is already closed by now.
    std::error_code ec;
    fs::remove_all(mTempDir, ec);
    mTempDir.clear();
  }
  mStarted = false;
}

// The three port getters return 0 before Start and after Stop.
std::uint16_t DevServer::HttpPort() const { return mHttp ? mHttp->Port() : 0; }
std::uint16_t DevServer::SocketPort() const { return mSocket ? mSocket->Port() : 0; }
std::uint16_t DevServer::AdminPort() const { return mAdmin ? mAdmin->Port() : 0; }

std::string DevServer::ApiBase() const {
  return "http://" + mOptions.host + ":" + std::to_string(HttpPort()) + PathOf(mSettings.apiBaseAddress);
}

std::string DevServer::MediaBase() const {
  return "http://" + mOptions.host + ":" + std::to_string(HttpPort()) + PathOf(mSettings.fileServerBaseAddress);
}

DeploymentSettings DevServer::Settings() const {
  DeploymentSettings s = mSettings;
  // The ports are only known once bound.
  s.apiBaseAddress = ApiBase();
  s.fileServerBaseAddress = MediaBase();
  // Generated settings are built anew so that the privacy and store pages carry the bound port
  // too; given settings keep their own page addresses.
  if (!mOptions.settings) {
    s = LocalDeploymentSettings(ApiBase(), MediaBase());
    // Same secrets as the running server; only the addresses were unknown before binding.
    s.sharedKey = mSettings.sharedKey;
    s.messageSalt = mSettings.messageSalt;
    s.maskThreshold = mSettings.maskThreshold;
    s.maskMultiplier = mSettings.maskMultiplier;
    s.androidMarketCode = mSettings.androidMarketCode;
    s.appleMarketCode = mSettings.appleMarketCode;
  }
  return s;
}

// Creates the account together with its first player, which has a random id and a default nickname
// until UpdatePlayer changes them. Any result but Ok throws, so returned ids can be used directly.
AccountIds DevServer::CreateAccount(const std::string& mail, const std::string& password, bool guest) {
  AccountRecord account;
  account.mail = mail;
  account.passwordHash = HashPassword(password, mOptions.passwordIterations);
  account.isGuest = guest;
  account.countryCode = 1392;
  PlayerRecord player;
  player.torvId = "TV" + RandomHex(4);
  player.nickname = "Player";
  AccountIds ids;
  if (mStore->CreateAccount(account, player, PlayData::Empty(), &ids.accountId, &ids.playerId) != StoreResult::Ok) {
    throw std::runtime_error("account exists: " + mail);
  }
  return ids;
}

std::int64_t DevServer::AddPlayer(std::int64_t accountId, const std::string& torvId, const std::string& nickname) {
  PlayerRecord player;
  player.accountId = accountId;
  player.torvId = torvId;
  player.nickname = nickname;
  std::int64_t id = 0;
  if (mStore->CreatePlayer(player, PlayData::Empty(), 5, &id) != StoreResult::Ok) {
    throw std::runtime_error("player not added: " + torvId);
  }
  return id;
}

// 0 means either that the handler gave no push or that no session was reached. Unlike Deliver,
// this addresses the account without naming the player.
int DevServer::PlayGame(std::int64_t playerId, SimulatedGame game) {
  auto push = mActions->PlayGame(playerId, game);
  if (!push) return 0;
  return mSocket->PushToAccount(push->accountId, push->action, push->message);
}

int DevServer::SendOtherLogin(std::int64_t accountId) {
  // Signed out everywhere: no device may resume.
  mStore->UnbindDevices(accountId);
  // The bindings are gone before the notice goes out, so a device that reconnects on hearing it
  // finds nothing to resume.
  return mSocket->SendOtherLogin(accountId);
}

int DevServer::PushVersion(const std::string& verStatus) {
  return mSocket->Broadcast("zeapp.version.push", ordered_json{{"ret", 1}, {"data", {{"verStatus", verStatus}}}});
}

// Sends the notice only; neither the listener nor any session is stopped here.
int DevServer::SendRestart() {
  return mSocket->Broadcast(
      "notify", ordered_json{{"ret", 1},
                             {"data", {{"code", "restart"}, {"msg", "The server is restarting."}, {"action", "restart"}}}});
}

void DevServer::SetVersions(int minimumVersion, int latestVersion) {
  mActions->SetVersions(minimumVersion, latestVersion);
}

void DevServer::StopSocketListener() { mSocket->StopListener(); }
void DevServer::StartSocketListener() { mSocket->StartListener(); }
std::vector<OutboxMail> DevServer::Outbox() { return mStore->Outbox(); }
std::vector<SessionInfo> DevServer::Sessions() { return mSocket->Sessions(); }
bool DevServer::WaitForSessionsAtMost(std::size_t count, std::chrono::milliseconds limit) {
  return mSocket->WaitForSessionsAtMost(count, limit);
}
void DevServer::RunTimers() { mSocket->Sweep(); }
std::size_t DevServer::HeldBeforeChallengeBytes() const { return mSocket ? mSocket->EarlyBytes() : 0; }

// The mail address decides between the two paths: a known account keeps its players and gets a new
// password, an unknown one is built from scratch. Both fill demo.ids before SeedDemoWorld, which
// ties friends and the home board to them.
DemoAccount DevServer::SeedDemo() {
  DemoAccount demo;
  demo.mail = "demo@torvcard.test";
  if (auto existing = mStore->FindAccountByMail(demo.mail)) {
    // A fresh password each start: none is kept in clear anywhere, so it can be shown.
    demo.password = RandomPassword(12);
    mStore->UpdateCredentials(existing->id, demo.mail, HashPassword(demo.password, mOptions.passwordIterations));
    demo.ids.accountId = existing->id;
    for (const auto& p : mStore->Players(existing->id)) demo.playerIds.push_back(p.id);
    demo.ids.playerId = existing->masterPlayerId;
    SeedDemoWorld(demo);
    return demo;
  }
  demo.password = RandomPassword(12);
  demo.ids = CreateAccount(demo.mail, demo.password);
  demo.playerIds.push_back(demo.ids.playerId);
  mStore->UpdatePlayer(demo.ids.playerId, "TVDEMO001", "Akira");
  demo.playerIds.push_back(AddPlayer(demo.ids.accountId, "TVDEMO002", "Mika"));
  demo.playerIds.push_back(AddPlayer(demo.ids.accountId, "TVDEMO003", "Ken"));
  // Matched to playerIds by position, so another player added above needs another entry here.
  const double skills[] = {0.72, 0.45, 0.2};
  for (std::size_t i = 0; i < demo.playerIds.size(); ++i) {
    mStore->SetPlayData(demo.playerIds[i],
                        PlayData::Generate(static_cast<std::uint32_t>(demo.playerIds[i]), skills[i]));
    // The three players get 0, 3 and 6 with the texts "1", "2" and "3".
    mStore->SetCard(demo.playerIds[i], static_cast<int>(i * 3), 1, std::to_string(i + 1));
  }
  SeedDemoWorld(demo);
  return demo;
}

std::int64_t DevServer::AddShop(const std::string& name, const std::string& qrcode, const std::string& icon) {
  // The store takes the icon before the QR code, the reverse of this method; both are strings, so
  // the compiler would not notice a swap.
  return mStore->AddShop(name, icon, qrcode);
}

std::string DevServer::AddShopBeacon(std::int64_t shopId, const std::string& uuid, int major, int minor) {
  auto id = mStore->AddShopBeacon(shopId, uuid, major, minor);
  if (id.empty()) throw std::runtime_error("beacon already in use: " + Store::BeaconId(major, minor));
  return id;
}

std::int64_t DevServer::AddMachine(std::int64_t shopId, const std::string& name, const std::string& code,
                                   const std::string& qrcode, bool online) {
  return mStore->AddMachine(shopId, name, code, qrcode, online);
}

std::int64_t DevServer::AddBoard(const std::string& uuid, int major, int minor, const std::string& name,
                                 const std::string& qrcode, std::int64_t ownerAccountId) {
  BoardRecord board;
  // The id follows from the beacon numbers: major 303 and minor 21 give "2100303", hence board
  // 2100303.
  board.id = std::stoll(Store::BeaconId(major, minor));
  board.uuid = uuid;
  board.name = name;
  board.qrcode = qrcode;
  board.ownerAccountId = ownerAccountId;
  if (mStore->AddBoard(board) != StoreResult::Ok) throw std::runtime_error("board not added: " + name);
  return board.id;
}

std::int64_t DevServer::AddShopMessage(std::int64_t shopId, const std::string& title, const std::string& content) {
  return mStore->AddShopMessage(shopId, title, content);
}

// An expiry date in the past is accepted here; the demo world uses that for its expired offer.
std::int64_t DevServer::AddCoupon(std::int64_t shopId, const std::string& content, int itype, int uses,
                                  const std::string& expiryDate, const std::string& imageUrl) {
  CouponRecord coupon;
  coupon.shopId = shopId;
  coupon.content = content;
  coupon.itype = itype;
  coupon.uses = uses;
  coupon.expiryDate = expiryDate;
  coupon.imageUrl = imageUrl;
  return mStore->AddCoupon(coupon);
}

int DevServer::GiveCoupon(std::int64_t couponId, std::int64_t playerId) {
  auto push = mWorld->GiveCoupon(couponId, playerId);
  return push ? Deliver(*push) : 0;
}

void DevServer::MakeFriends(std::int64_t a, std::int64_t b) { mStore->AddFriendship(a, b); }
void DevServer::AddFriendRequest(std::int64_t from, std::int64_t to) { mStore->AddFriendRequest(from, to); }

// Stores the line without a push, unlike SendChat. A secondsAgo of 7200 dates it two hours back.
std::int64_t DevServer::AddChatLine(std::int64_t from, std::int64_t to, const std::string& content,
                                    std::int64_t secondsAgo) {
  ChatRecord message;
  message.sendId = from;
  message.receiveId = to;
  message.content = content;
  message.addTime = ActionHandler::UtcTimeText(ActionHandler::NowSeconds() - secondsAgo);
  return mStore->AddChatMessage(message);
}

int DevServer::SendChat(std::int64_t from, std::int64_t to, const std::string& content) {
  auto push = mWorld->Chat(from, to, content);
  return push ? Deliver(*push) : 0;
}

int DevServer::SendFriendRequest(std::int64_t from, std::int64_t to) {
  auto push = mWorld->FriendRequest(from, to);
  return push ? Deliver(*push) : 0;
}

int DevServer::AcceptFriendRequest(std::int64_t from, std::int64_t to) {
  auto push = mWorld->AcceptFriendRequest(from, to);
  return push ? Deliver(*push) : 0;
}

// Also the simulator's way out, so with the real clock it runs on the ticker thread as well as on
// the callers' threads.
int DevServer::Deliver(const ServerPush& push) {
  return mSocket->PushToAccount(push.accountId, push.action, push.message, push.playerId);
}

}  // namespace torv::devserver
