// The account service and its repositories against the devserver over loopback, as the
// screens use them: sign-in, refusal, registration, guest start, upgrade and sign-out, the
// players of an account up to its limit, password reset, icons and card backgrounds with
// the phone's cache, and play-data snapshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "api_actions_fixture.h"
#include "model/account/player.h"
#include "model/account/player_card.h"
#include "services/account/account_service.h"
#include "services/account/account_service_hooks.h"
#include "services/account/card_background_repository.h"
#include "services/account/player_repository.h"
#include "services/account/user_repository.h"
#include "model/account/temporary_player.h"
#include "model/playdata/cached_data_service.h"
#include "model/playdata/game_kind.h"
#include "model/playdata/play_data.h"
#include "services/playdata/player_data_repository.h"
#include "platform/local_file_system.h"
#include "platform/png_codec.h"
#include "support/memory_secure_store.h"
#include "unit/platform/temp_folder.h"

namespace torv::integration {
namespace {

namespace fs = std::filesystem;
using ImagePtr = std::shared_ptr<const platform::Image>;

// Reads the whole file in binary mode, so no byte is altered on the way. A file that cannot be
// opened gives an empty vector, because iterators on a failed stream compare equal to the end
// iterator.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture that does not decode is recorded as a non-fatal failure naming the path, and an empty
// image comes back. The calling test then runs on, and its comparison or size check has a value to
// work with.
platform::Image Decoded(const fs::path& path) {
  auto image = platform::DecodePng(ReadFile(path));
  EXPECT_TRUE(image) << path;
  return image ? *image : platform::Image{};
}

const fs::path kAssets = fs::path(TORV_SOURCE_DIR) / "assets";
const fs::path kPngs = fs::path(TORV_SOURCE_DIR) / "tests/unit/platform/png_fixtures";

// Runs the AccountService singleton on top of the API fixture with a file store in a temporary
// folder and a keychain in memory. The service's login, logout and refusal events are collected in
// members, so a test can pump until a vector grows or a counter moves.
class AccountServiceFlowsTest : public ApiActionsFixture {
 protected:
  // The order matters: the base fixture comes first because the hooks need its `api`, then the
  // platform pieces are installed, and the subscriptions come last. Platform receives plain
  // pointers to `files` and `keychain`, which stay owned by this fixture.
  void SetUp() override {
    ApiActionsFixture::SetUp();
    files = std::make_unique<platform::LocalFileSystem>((folder.Path() / "data").string(), kAssets.string());
    platform::Platform::Install(nullptr, files.get(), nullptr);
    platform::Platform::InstallSecureStore(&keychain);
    InstallAccountServiceHooks(*api);
    service = &AccountService::Instance();
    // The three handlers capture `this`, while the service is a singleton that outlives the
    // fixture. Adding them to `lifetime` lets TearDown cut them off; a handler left behind would
    // write into a destroyed test.
    service->onLogin.Subscribe([this](std::shared_ptr<::User> u) { logins.push_back(std::move(u)); }).AddTo(lifetime);
    service->onLogout.Subscribe([this](rx::Unit) { ++logouts; }).AddTo(lifetime);
    service->onLoginRefused.Subscribe([this](const std::string& m) { refusals.push_back(m); }).AddTo(lifetime);
  }
  void TearDown() override {
    // Disposed before the base fixture shuts down, so an event raised during that shutdown no
    // longer reaches the vectors and the counter.
    lifetime.Dispose();
    ApiActionsFixture::TearDown();
  }

  // Seeds the demo account, connects, signs in and waits for a new entry in `logins`. Comparing
  // with the count taken before makes the wait right even when earlier sign-ins are already
  // recorded. A failed connection or a timeout returns null, so callers assert on the result
  // before using it.
  std::shared_ptr<::User> SignInDemo() {
    demo = server->SeedDemo();
    if (!Connect()) return nullptr;
    const std::size_t before = logins.size();
    service->Login(demo.mail, demo.password);
    if (!PumpUntil([&] { return logins.size() > before; })) return nullptr;
    return logins.back();
  }

  CachedDataService& Cache() { return CachedDataService::Instance(); }

  // Declared before `files`, so it is destroyed after it: members go in reverse order, and the
  // file system never outlives the folder it works in.
  platform_test::TempFolder folder;
  std::unique_ptr<platform::LocalFileSystem> files;
  test::MemorySecureStore keychain;
  // Points at the singleton and is not owned here. State that the service keeps is therefore
  // shared with whatever else uses the instance in this process.
  AccountService* service = nullptr;
  rx::CompositeDisposable lifetime;
  devserver::DemoAccount demo;
  std::vector<std::shared_ptr<::User>> logins;
  std::vector<std::string> refusals;
  int logouts = 0;
};

TEST_F(AccountServiceFlowsTest, DemoSignInBringsEveryPlayerAndKeepsTheSignInProtected) {
  auto user = SignInDemo();
  ASSERT_TRUE(user);
  EXPECT_TRUE(service->IsLogin());
  // Compares the shared pointers, not the contents: the user announced by onLogin has to be the
  // very object that the rest of the app reads from `common`.
  EXPECT_EQ(common->User(), user);
  const auto stored = server->Storage().Players(demo.ids.accountId);
  // The expected number comes from the server's storage instead of being written here, so the test
  // keeps working if the demo seed gains or loses a player.
  ASSERT_EQ(user->PlayerCount(), static_cast<int>(stored.size()));
  for (const auto& p : stored) EXPECT_TRUE(user->FindPlayer(static_cast<int>(p.id))) << p.nickname;
  EXPECT_EQ(user->CurrentPlayerId(), demo.ids.playerId);
  // None of the demo players has an icon of its own: each shows the built-in one.
  const auto defaultIcon = Decoded(kAssets / "DefaultPlayerIcon.png");
  for (const auto& p : user->Players.Items()) {
    // The pointer is asserted before the next line dereferences it. That line compares the
    // pictures by value, so separately decoded copies of the built-in icon count as equal.
    ASSERT_TRUE(p->Icon.Value()) << p->Name;
    EXPECT_EQ(*p->Icon.Value(), defaultIcon) << p->Name;
  }
  EXPECT_EQ(LastSent("user.login").params.value("language", ""), "en");
  // Three checks that belong together: the sign-in is stored, the cache can give the password
  // back, and the preferences hold no entry under the password key. The last one depends on the
  // secure store that SetUp installs.
  EXPECT_TRUE(Cache().IsExistLoginInfo());
  EXPECT_EQ(Cache().GetPassword(), demo.password);
  EXPECT_FALSE(prefs.HasKey(CachedDataService::KEY_Password));
  EXPECT_FALSE(reactions.loading);
  EXPECT_TRUE(reactions.dialogs.empty());
}

TEST_F(AccountServiceFlowsTest, WrongPasswordIsRefusedWithTheServersMessageAndTheRightOneThenSignsIn) {
  demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  bool failConfirmed = false;
  // The handler captures a local by reference, so it must not run after this test body ends. It is
  // tied to `api`, not to `lifetime`.
  api->onFailAPI.Add([&] { failConfirmed = true; }).AddTo(*api);
  service->Login(demo.mail, "not-the-password");
  ASSERT_TRUE(PumpUntil([&] { return !refusals.empty(); }));
  EXPECT_EQ(refusals[0], "The mail address or the password is not correct.");
  ASSERT_EQ(reactions.shown.size(), 1u);
  EXPECT_EQ(reactions.shown[0].message, refusals[0]);
  // No real dialog is on screen here; the fixture only records it. Calling the stored handler
  // plays the part of the person confirming, and that has to reach onFailAPI.
  reactions.shown[0].onPositive();
  EXPECT_TRUE(failConfirmed);
  EXPECT_FALSE(service->IsLogin());
  EXPECT_FALSE(common->User());
  EXPECT_FALSE(Cache().IsExistLoginInfo());

  // The second attempt uses the same connection without reconnecting, which shows that a refusal
  // leaves the service ready. The refusal count must stay at one.
  service->Login(demo.mail, demo.password);
  ASSERT_TRUE(PumpUntil([&] { return !logins.empty(); }));
  EXPECT_TRUE(service->IsLogin());
  EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(AccountServiceFlowsTest, NewAccountIsSignedInWithItsPlayerAfterTheWait) {
  ASSERT_TRUE(Connect());
  std::shared_ptr<::User> created;
  service->CreateNewAccount("fresh@example.com", "pw-fresh-123", [&](std::shared_ptr<::User> u) { created = u; });
  // Two separate moments are awaited: first the user appears in `common`, later the callback hands
  // it over. Reading the clock between them measures the wait; if the user appears at 12.0, the
  // callback may come at 13.0 or later, but not at 12.9.
  ASSERT_TRUE(PumpUntil([&] { return common->User() != nullptr; }));
  const double registered = clock->RealTime();
  ASSERT_TRUE(PumpUntil([&] { return created != nullptr; }));
  EXPECT_GE(clock->RealTime() - registered, 1.0);
  EXPECT_EQ(LastSent("account.user.register").params.value("language", ""), "Japan");
  EXPECT_EQ(LastSent("account.user.register").params.value("deviceToken", ""), "device-0001");
  auto account = server->Storage().FindAccountByMail("fresh@example.com");
  ASSERT_TRUE(account);
  EXPECT_EQ(created->PlayerCount(), static_cast<int>(server->Storage().Players(account->id).size()));
  // Comparing with a one-element vector checks two things at once: onLogin fired exactly once, and
  // it carried the same object as the callback.
  EXPECT_EQ(logins, std::vector<std::shared_ptr<::User>>{created});
  EXPECT_TRUE(service->IsLogin());
  EXPECT_EQ(Cache().GetMailAddress(), "fresh@example.com");
  EXPECT_FALSE(Cache().IsGuest());

  // The stored sign-in opens the same account on the next start.
  service->Logout();
  // Checked without pumping: signing out of a registered account clears the stored sign-in before
  // Logout returns.
  EXPECT_FALSE(Cache().IsExistLoginInfo());
  EXPECT_TRUE(server->Storage().FindAccountByMail("fresh@example.com"));  // not a guest: kept
}

TEST_F(AccountServiceFlowsTest, GuestStartsUpgradesAndSignsOutKeepingTheAccount) {
  ASSERT_TRUE(Connect());
  bool started = false;
  service->GuestLogin([&] { started = true; });
  ASSERT_TRUE(Until(started));
  auto guest = common->User();
  ASSERT_TRUE(guest);
  // A guest has a user object and a stored account on the server, yet IsLogin stays false. Code
  // that needs to know whether somebody is there has to look at the user, not at IsLogin alone.
  EXPECT_FALSE(service->IsLogin());
  EXPECT_TRUE(::User::IsGuest());
  auto account = server->Storage().FindAccountByMail(guest->MailAddress());
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->isGuest);

  std::shared_ptr<::User> upgraded;
  service->RegisterGuest("kept@example.com", "pw-kept-123", [&](std::shared_ptr<::User> u) { upgraded = u; });
  ASSERT_TRUE(PumpUntil([&] { return upgraded != nullptr; }));
  // The callback comes before the service counts the person as signed in. IsLogin is still false
  // here and true once another 1.1 seconds have passed, so code in the callback cannot rely on it.
  EXPECT_FALSE(service->IsLogin());
  ASSERT_TRUE(PassTime(1.1));
  EXPECT_TRUE(service->IsLogin());
  // Looked up by the id noted while it was a guest: the upgrade turns the same account into a full
  // one and does not create a second.
  EXPECT_FALSE(server->Storage().GetAccount(account->id)->isGuest);
  EXPECT_EQ(Cache().GetMailAddress(), "kept@example.com");
  EXPECT_FALSE(Cache().IsGuest());

  // A mail and password change later goes the same way.
  upgraded.reset();
  // `upgraded` was emptied just before; otherwise the wait below would end at once on the user
  // from the first call.
  service->RegisterGuest("moved@example.com", "pw-moved-123", [&](std::shared_ptr<::User> u) { upgraded = u; });
  ASSERT_TRUE(PumpUntil([&] { return upgraded != nullptr; }));
  EXPECT_EQ(server->Storage().GetAccount(account->id)->mail, "moved@example.com");
  EXPECT_EQ(Cache().GetPassword(), "pw-moved-123");

  service->Logout();
  // No pumping between Logout and these checks: for a full account the sign-out is finished, and
  // the connection closed, by the time the call returns.
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(service->IsLogin());
  EXPECT_FALSE(ServerConnectionService::Instance().IsConnectionEstablished());
  EXPECT_TRUE(server->Storage().GetAccount(account->id));
  EXPECT_EQ(LastSent("account.user.clean").id, -1);
}

// Signing out as a guest has to go through the server first. The first half removes the account
// beforehand so that the request is refused, the second half lets it succeed.
TEST_F(AccountServiceFlowsTest, GuestSignOutDeletesTheGuestAndARefusedDeletionKeepsEverything) {
  ASSERT_TRUE(Connect());
  bool started = false;
  service->GuestLogin([&] { started = true; });
  ASSERT_TRUE(Until(started));
  auto guest = common->User();
  auto account = server->Storage().FindAccountByMail(guest->MailAddress());
  ASSERT_TRUE(account);

  // Gone on the server already (removed elsewhere): the deletion is refused.
  ASSERT_EQ(server->Storage().DeleteAccount(account->id), devserver::StoreResult::Ok);
  service->Logout();
  ASSERT_TRUE(PumpUntil([&] { return !reactions.shown.empty(); }));
  // The dialog alone does not prove that the sign-out stopped. Half a second more gives a late
  // logout the chance to show up before the checks that nothing changed.
  ASSERT_TRUE(PassTime(0.5));
  EXPECT_EQ(logouts, 0);
  EXPECT_EQ(common->User(), guest);
  EXPECT_TRUE(Cache().IsExistLoginInfo());
  EXPECT_TRUE(::User::IsGuest());
  EXPECT_TRUE(ServerConnectionService::Instance().IsConnectionEstablished());

  // A guest the server still has goes with the sign-out.
  reactions.shown.clear();
  RestartManager();
  ASSERT_TRUE(Connect());
  started = false;
  service->GuestLogin([&] { started = true; });
  ASSERT_TRUE(Until(started));
  auto second = server->Storage().FindAccountByMail(common->User()->MailAddress());
  ASSERT_TRUE(second);
  service->Logout();
  // Unlike the sign-out of a full account, this one ends only after the server's answer, so it has
  // to be awaited. The count is 1 and not 2 because the refused attempt raised no logout.
  ASSERT_TRUE(PumpUntil([&] { return logouts == 1; }));
  EXPECT_FALSE(server->Storage().GetAccount(second->id));
  EXPECT_FALSE(common->User());
  EXPECT_FALSE(Cache().IsExistLoginInfo());
  EXPECT_FALSE(::User::IsGuest());
  EXPECT_TRUE(reactions.shown.empty());
}

TEST_F(AccountServiceFlowsTest, PlayersAreCreatedUpToFiveEditedSwitchedAndDeleted) {
  auto user = SignInDemo();
  ASSERT_TRUE(user);
  const int already = user->PlayerCount();
  // Ensures that the loop below runs at least once, so `made` is not empty. The later steps edit
  // its front and delete its back, which are different players only if two were made: starting
  // from three, the loop runs for 3 and 4.
  ASSERT_LT(already, 5);

  std::vector<std::shared_ptr<Player>> made;
  for (int i = already; i < 5; ++i) {
    std::shared_ptr<Player> p;
    PlayerRepository::Create("TVEXTRA00" + std::to_string(i), "Extra " + std::to_string(i),
                             std::make_shared<TemporaryPlayer>(), [&](std::shared_ptr<Player> c) { p = c; });
    ASSERT_TRUE(PumpUntil([&] { return p != nullptr; }));
    ASSERT_GT(p->Id, 0);
    // Create only hands the new player to the callback; putting it into the user's list is the
    // caller's job, and the count of five checked further down relies on it.
    user->AddPlayer(p);
    made.push_back(p);
  }
  EXPECT_EQ(server->Storage().Players(demo.ids.accountId).size(), 5u);

  // The sixth: the server refuses, the failure dialog says why, nothing is handed on.
  bool sixth = false;
  PlayerRepository::Create("TVEXTRA006", "Sixth", std::make_shared<TemporaryPlayer>(),
                           [&](std::shared_ptr<Player>) { sixth = true; });
  ASSERT_TRUE(PumpUntil([&] { return !reactions.shown.empty(); }));
  // Time passes after the dialog so that a callback arriving late would still be caught by the
  // next check.
  ASSERT_TRUE(PassTime(0.5));
  EXPECT_FALSE(sixth);
  EXPECT_EQ(reactions.shown[0].message, "No more players can be added to this account.");
  EXPECT_EQ(server->Storage().Players(demo.ids.accountId).size(), 5u);
  EXPECT_EQ(user->PlayerCount(), 5);

  // Edit one.
  const auto edited = made.front();
  bool updated = false;
  PlayerRepository::Update(edited->Id, "TVRENAMED1", "Renamed", [&] { updated = true; });
  ASSERT_TRUE(Until(updated));
  EXPECT_EQ(server->Storage().GetPlayer(edited->Id)->nickname, "Renamed");
  EXPECT_EQ(server->Storage().GetPlayer(edited->Id)->torvId, "TVRENAMED1");

  // Switch to it: the request goes on behalf of the player that was current.
  const auto main = user->CurrentPlayer();
  // `main` is taken before this call, because afterwards CurrentPlayer is already `edited`. The
  // switch happens locally first, and the request that follows still needs the old player.
  user->SwitchPlayer(edited);
  bool switched = false;
  UserRepository::SwitchPlayer(main, edited, [&] { switched = true; });
  ASSERT_TRUE(Until(switched));
  EXPECT_EQ(LastSent("player.switch").id, main->Id);

  // Delete another and carry on with the main player.
  const auto doomed = made.back();
  std::shared_ptr<Player> gone, next;
  // The callback receives the deleted player and the one to carry on with, passed through as the
  // same objects that were given to Delete.
  PlayerRepository::Delete(doomed, main, [&](std::shared_ptr<Player> a, std::shared_ptr<Player> b) {
    gone = a;
    next = b;
  });
  ASSERT_TRUE(PumpUntil([&] { return gone != nullptr; }));
  EXPECT_EQ(gone, doomed);
  EXPECT_EQ(next, main);
  EXPECT_FALSE(server->Storage().GetPlayer(doomed->Id));
  EXPECT_EQ(server->Storage().Players(demo.ids.accountId).size(), 4u);
}

TEST_F(AccountServiceFlowsTest, PasswordResetMailIsSentWhenTheServerAcceptsIt) {
  demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  bool accepted = false;
  service->ForgetPassword(demo.mail, [&] { accepted = true; });
  ASSERT_TRUE(Until(accepted));
  bool mailed = false;
  // Looks through the whole outbox instead of only its last entry, so other mails do not disturb
  // the check. No sign-in comes before it: a connection is enough to ask for the reset.
  for (const auto& mail : server->Outbox()) mailed = mailed || mail.recipient == demo.mail;
  EXPECT_TRUE(mailed);
}

TEST_F(AccountServiceFlowsTest, IconsComeFromTheCacheWhileTheirPathIsCurrent) {
  auto user = SignInDemo();
  ASSERT_TRUE(user);
  const int id = user->CurrentPlayerId();
  const int other = user->GetPlayer(1)->Id;

  // No path and nothing cached: the built-in icon, at once, without a download.
  ImagePtr icon;
  // A path of blanks counts as no path. The callback runs before FetchIcon returns, which is why
  // the icon is asserted without pumping.
  PlayerRepository::FetchIcon(other, "  ", [&](ImagePtr i) { icon = i; });
  ASSERT_TRUE(icon);
  EXPECT_EQ(*icon, Decoded(kAssets / "DefaultPlayerIcon.png"));
  // The built-in icon is only handed out and not written to the cache, so it cannot later pass for
  // a picture of the player's own.
  EXPECT_FALSE(Cache().IsExistPlayerIcon(other));

  // Upload one; the first fetch of its path downloads and caches file and path.
  bool uploaded = false;
  PlayerRepository::UpdateIcon(id, ReadFile(kPngs / "grey_2x2.png"), [&] { uploaded = true; });
  ASSERT_TRUE(Until(uploaded));
  const std::string path = server->Storage().GetPlayer(id)->imagePass;
  ASSERT_FALSE(path.empty());
  // The player's own path has moved on meanwhile: the file is still labelled with the path
  // it was downloaded from, so it is not taken for the newer picture.
  user->CurrentPlayer()->IconPath = "icon/newer.png";
  icon.reset();
  bool fetched = false;
  // The path given here and the player's IconPath differ on purpose. The cache entry must carry
  // the path from this call; labelled with the newer one, the old picture would be served as
  // current from then on.
  PlayerRepository::FetchIcon(id, path, [&](ImagePtr i) {
    icon = i;
    fetched = true;
  });
  EXPECT_FALSE(fetched);  // a download answers later
  ASSERT_TRUE(Until(fetched));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2);
  EXPECT_TRUE(Cache().IsExistPlayerIcon(id));
  EXPECT_EQ(Cache().GetCachedPlayerIconImagePath(id), path);

  // The same path again, or none: the cached file, at once.
  for (const std::string& again : {path, std::string()}) {
    // Declared inside the loop, so it starts out null in both rounds and can only be filled by a
    // callback that runs during the call itself.
    ImagePtr cached;
    PlayerRepository::FetchIcon(id, again, [&](ImagePtr i) { cached = i; });
    ASSERT_TRUE(cached) << again;
    EXPECT_EQ(*cached, *icon);
  }
  // A path the server does not have: a download that ends without a picture, nothing cached.
  bool missingDone = false;
  ImagePtr missing = icon;
  // `missing` starts out holding the earlier icon, so finding it null afterwards proves that the
  // callback really delivered null. A failed download does not fall back to the built-in icon, so
  // callers must be ready for null.
  PlayerRepository::FetchIcon(id, "no/such/icon.png", [&](ImagePtr i) {
    missing = i;
    missingDone = true;
  });
  ASSERT_TRUE(Until(missingDone));
  EXPECT_FALSE(missing);
  EXPECT_EQ(Cache().GetCachedPlayerIconImagePath(id), path);
}

TEST_F(AccountServiceFlowsTest, CardBackgroundShowsTheCachedPictureFirstAndThenTheNewOne) {
  auto user = SignInDemo();
  ASSERT_TRUE(user);
  const auto player = user->CurrentPlayer();
  const int id = player->Id;

  // A photo of the player's own as background: uploaded, then the card fetch caches it.
  bool uploaded = false;
  PlayerRepository::UpdateCard(id, 2, 0, ReadFile(kPngs / "grey_2x2.png"), [&] { uploaded = true; });
  ASSERT_TRUE(Until(uploaded));
  std::shared_ptr<PlayerCard> card;
  PlayerRepository::GetCard(id, [&](std::shared_ptr<PlayerCard> c) { card = c; });
  // Waits for two things: the card has been handed over, and its IsLoadedOnce flag is set. The
  // cache checks below would come too early with the card alone.
  ASSERT_TRUE(PumpUntil([&] { return card && card->IsLoadedOnce; }));
  player->Card = card;
  const std::string firstPath = card->ImagePath;
  ASSERT_FALSE(firstPath.empty());
  EXPECT_EQ(Cache().GetCachedPlayerCardImagePath(id), firstPath);
  // Kept for the comparison further down, where the cached picture has to be shown first. The
  // widths tell the two test pictures apart: 2 for this one, 3 for the next.
  const auto first = Cache().GetPlayerCard(id);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 2);

  // A new picture on the server: the cached one at once, then the download.
  bool again = false;
  PlayerRepository::UpdateCard(id, 2, 0, ReadFile(kPngs / "palette_alpha_3x1.png"), [&] { again = true; });
  ASSERT_TRUE(Until(again));
  const std::string secondPath = server->Storage().GetPlayer(id)->backgroundIndex;
  // The rest depends on the new upload getting a path of its own. With an unchanged path the
  // cached picture would count as current and no download would follow.
  ASSERT_NE(secondPath, firstPath);
  card->ImagePath = secondPath;
  std::vector<ImagePtr> shown;
  // The callback may run twice for one call: during the call with the cached picture, and again
  // when the download is done. Callers must accept a second picture replacing the first.
  CardBackgroundRepository::LoadBackgroundTexture(id, secondPath, [&](ImagePtr i) { shown.push_back(i); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(*shown[0], *first);
  ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
  ASSERT_TRUE(shown[1]);
  EXPECT_EQ(shown[1]->width, 3);
  EXPECT_EQ(Cache().GetCachedPlayerCardImagePath(id), secondPath);

  // With the current path cached nothing more is loaded.
  shown.clear();
  CardBackgroundRepository::LoadBackgroundTexture(id, secondPath, [&](ImagePtr i) { shown.push_back(i); });
  // Lets time pass so that an unwanted second callback could arrive; the count has to stay at the
  // one cached picture.
  ASSERT_TRUE(PassTime(0.5));
  EXPECT_EQ(shown.size(), 1u);

  // A failed download gives the default background and leaves the cache alone.
  shown.clear();
  // Called directly, this goes to the download without showing the cached picture first, so the
  // first entry in `shown` is already the fallback.
  CardBackgroundRepository::LoadTextureAndCache(id, "no/such/card.png", [&](ImagePtr i) { shown.push_back(i); });
  ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
  ASSERT_TRUE(shown[0]);
  EXPECT_EQ(*shown[0], Decoded(kAssets / "CardBackground/Photo1.png"));
  // The index counts from zero while the file names count from one: GetBy(0) is the picture in
  // Photo1.png.
  EXPECT_EQ(*CardBackgroundRepository::GetBy(0), *shown[0]);
  EXPECT_EQ(Cache().GetCachedPlayerCardImagePath(id), secondPath);
  EXPECT_EQ(Cache().GetPlayerCard(id)->width, 3);
}

TEST_F(AccountServiceFlowsTest, PlayDataAndHistoriesAreStoredAsSnapshotsBeforeTheCallback) {
  auto user = SignInDemo();
  ASSERT_TRUE(user);
  const auto player = user->CurrentPlayer();
  bool fetched = false, storedAtCallback = false;
  PlayerDataRepository::GetPlayerDataAll(player, [&] {
    fetched = true;
    // Read inside the callback, because a check after the wait could not tell whether the snapshot
    // was stored before or after the callback ran.
    storedAtCallback = Cache().GetPlayDataFromCache(player->Id) != nullptr;
  });
  ASSERT_TRUE(Until(fetched));
  EXPECT_TRUE(storedAtCallback);
  auto snapshot = Cache().GetPlayDataFromCache(player->Id);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->ZeroOne80PPR, player->PlayData->ZeroOne80PPR);
  EXPECT_EQ(snapshot->TotalHitBullCount, player->PlayData->TotalHitBullCount);

  bool history = false;
  PlayerDataRepository::GetGameScoreHistory(player, GameKind::CountUp, [&] { history = true; });
  ASSERT_TRUE(Until(history));
  // Fetched again after the history request, since the earlier snapshot was taken before the
  // scores arrived and may not show them.
  snapshot = Cache().GetPlayDataFromCache(player->Id);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->GetGameScoreHistory(GameKind::CountUp).LatestHistory(),
            player->PlayData->GetGameScoreHistory(GameKind::CountUp).LatestHistory());
  EXPECT_EQ(LastSent("playerdata.score.history").params, (Json{{"scoreType", 201}}));

  // A new start builds the player from the snapshot.
  Player rebuilt(player->Id);
  // Only the id is passed in. The total can match only because the constructor fills the play data
  // from the stored snapshot, without asking the server.
  EXPECT_EQ(rebuilt.PlayData->TotalHitBullCount, player->PlayData->TotalHitBullCount);
}

}  // namespace
}  // namespace torv::integration
