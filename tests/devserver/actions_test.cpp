// Every action of the envelope over a real connection: who may ask, what it changes, and the
// exact keys and JSON types of each reply the app maps onto its records.

#include <gtest/gtest.h>

#include "record_shape.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

void ExpectPlayerResponse(const json& p) {
  ExpectShape(p, {{"userNo", T::Str}, {"playerId", T::Str}, {"imagePass", T::Str}, {"nickname", T::Str},
                  {"torvId", T::Str}, {"ratingUpVal", T::Num}, {"rating", T::Str}, {"rank", T::Str},
                  {"countryCode", T::Str}, {"totalOlgame", T::Int}, {"friendCount", T::Int},
                  {"inviteCount", T::Int}, {"loginedShopCount", T::Int}});
}

// Shared by the login reply and by mainData of playerdata.all, so both must carry the same seven
// averages. The two bull counts have to be whole numbers; the others may have a fraction.
void ExpectGames(const json& g) {
  ExpectShape(g, {{"cr_102", T::Num}, {"cu_201", T::Num}, {"zeroone_101", T::Num}, {"crcu_202", T::Num},
                  {"hit_203", T::Num}, {"sbull", T::Int}, {"dbull", T::Int}});
}

// Each request in these tests goes through one of two helpers, which check the envelope so that a
// test only looks at the payload. Both record failures with EXPECT rather than ASSERT, because a
// gtest ASSERT cannot be used in a function that returns a value; after a failure the test
// therefore carries on with what the helper returned.
class ActionsTest : public DevServerTest {
 protected:
  // The payload of a successful reply; fails the test on a rejection.
  json Ok(AppClient& client, const std::string& name, std::int64_t id, const ordered_json& data = nullptr) {
    auto reply = client.Call(name, id, data);
    EXPECT_TRUE(reply) << name << ": no reply";
    // Without this exit the lines below would dereference an empty reply; the caller gets a JSON
    // null instead.
    if (!reply) return nullptr;
    // Success is the action name with ".back" added and ret 1, so "player.list" is answered by
    // "player.list.back". On a mismatch the whole message is printed, which shows the reason for
    // an unexpected refusal.
    EXPECT_EQ(reply->action, name + ".back") << reply->message.dump();
    EXPECT_EQ(reply->message["ret"], 1);
    return reply->message["data"];
  }
  // The rejection text; fails the test when the request succeeds.
  std::string Rejected(AppClient& client, const std::string& name, std::int64_t id, const ordered_json& data = nullptr) {
    auto reply = client.Call(name, id, data);
    EXPECT_TRUE(reply) << name << ": no reply";
    if (!reply) return {};
    // A refusal does not come back under the action's own name but as "notify", with the refused
    // action in data.code.
    EXPECT_EQ(reply->action, "notify") << reply->message.dump();
    EXPECT_EQ(reply->message["data"]["code"], name);
    // A missing msg reads as an empty text here, which callers that care catch by checking that
    // the result is not empty.
    const std::string msg = reply->message["data"].value("msg", "");
    // For these two actions a refusal is two messages: the notify checked above and then a ".back"
    // with ret 0 that repeats the same msg. Waiting for the second also takes both into account
    // before the test sends its next request.
    if (name == "user.login" || name == "zeapp.version") {
      // The app waits for these replies; the refusal must end that wait.
      auto back = client.WaitFor(name + ".back");
      EXPECT_TRUE(back) << name << ": the refusal leaves the app waiting";
      if (back) {
        EXPECT_EQ(back->message["ret"], 0);
        EXPECT_EQ(back->message["data"]["msg"], msg);
      }
    }
    return msg;
  }
};

TEST_F(ActionsTest, LoginRepliesWithTheMainPlayerAndRefusesWrongPasswords) {
  auto ids = mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto client = Connect();
  // First a known address with a wrong password, then an unknown address with a password that is
  // right for another account. Both run on the connection that signs in below, so a refused login
  // must leave it usable.
  EXPECT_FALSE(Rejected(*client, "user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "wrong"}}).empty());
  EXPECT_FALSE(Rejected(*client, "user.login", 0, {{"userNo", "nobody@torvcard.test"}, {"password", "secret-1"}}).empty());

  json data = Ok(*client, "user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}, {"language", "English"}});
  ExpectShape(data, {{"player", T::Obj}, {"games", T::Obj}, {"friendList", T::Arr}});
  ExpectPlayerResponse(data["player"]);
  ExpectGames(data["games"]);
  EXPECT_EQ(data["player"]["playerId"], std::to_string(ids.playerId));
  EXPECT_EQ(data["player"]["userNo"], std::to_string(ids.accountId));
  // CreateAccount was given no country, and the "English" sent with the login is not expected to
  // alter it: 1392 is the code that "Japan" has in the country test further down.
  EXPECT_EQ(data["player"]["countryCode"], "1392");
}

TEST_F(ActionsTest, RegistrationCreatesASignedInAccountThatCanSignInAgain) {
  auto client = Connect();
  // Player id 0 is passed because nobody is signed in on this connection yet.
  json data = Ok(*client, "account.user.register", 0,
                 {{"language", "Japan"}, {"deviceToken", "dev-1"}, {"email", "new@torvcard.test"}, {"password", "pw-123"}});
  ExpectShape(data, {{"email", T::Str}, {"password", T::Str}, {"games", T::Obj}, {"player", T::Obj}, {"friendList", T::Arr}});
  ExpectPlayerResponse(data["player"]);
  EXPECT_EQ(data["email"], "new@torvcard.test");
  EXPECT_EQ(data["player"]["countryCode"], "1392");
  const auto player = std::stoll(data["player"]["playerId"].get<std::string>());
  // Signed in straight away.
  EXPECT_EQ(Ok(*client, "player.list", player)["players"].size(), 1u);

  // The address differs from the registered one only in its capitals, so an exact comparison in
  // the account lookup would wrongly let it through.
  EXPECT_FALSE(Rejected(*client, "account.user.register", 0,
                        {{"language", "Japan"}, {"deviceToken", "d"}, {"email", "NEW@torvcard.test"}, {"password", "x"}})
                   .empty())
      << "mail addresses are unique regardless of case";
  EXPECT_FALSE(Rejected(*client, "account.user.register", 0,
                        {{"language", "Japan"}, {"deviceToken", "d"}, {"email", "not-a-mail"}, {"password", "x"}})
                   .empty());

  // A second connection shows that the account was stored, not merely attached to the session that
  // registered it.
  auto other = Connect();
  EXPECT_EQ(SignIn(*other, "new@torvcard.test", "pw-123"), player);
  // The password is kept only as a slow salted hash.
  const auto stored = mServer->Storage().FindAccountByMail("new@torvcard.test");
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
  // hash starts with this prefix.
  EXPECT_EQ(stored->passwordHash.rfind("pbkdf2-sha256$", 0), 0u);
  EXPECT_EQ(stored->passwordHash.find("pw-123"), std::string::npos);
}

// The player.create request is sent twice with the same arguments, refused before the upgrade and
// accepted after it, so the account's guest status is the only thing that can explain the
// difference.
TEST_F(ActionsTest, GuestGetsServerChosenSignInAndOnePlayerUntilUpgraded) {
  auto client = Connect();
  json guest = Ok(*client, "account.guest.register", 0, {{"deviceToken", "device-1"}});
  ExpectShape(guest, {{"email", T::Str}, {"password", T::Str}, {"player", T::Obj}});
  const std::string mail = guest["email"], password = guest["password"];
  EXPECT_FALSE(mail.empty());
  EXPECT_GE(password.size(), 10u);
  const auto player = std::stoll(guest["player"]["playerId"].get<std::string>());

  EXPECT_FALSE(Rejected(*client, "player.create", player, {{"torvId", "SECOND01"}, {"nickname", "Two"}}).empty());

  mServer->CreateAccount("taken@torvcard.test", "other");
  // A refused upgrade must change nothing: the same guest player upgrades with a free address
  // right afterwards. The capital T again checks that addresses are compared regardless of case.
  EXPECT_FALSE(Rejected(*client, "account.user.update", player, {{"email", "Taken@torvcard.test"}, {"password", "x"}}).empty());
  json upgraded = Ok(*client, "account.user.update", player, {{"email", "kept@torvcard.test"}, {"password", "mine-1"}});
  ExpectShape(upgraded, {{"msg", T::Str}, {"email", T::Str}, {"password", T::Str}});
  EXPECT_EQ(upgraded["msg"], "ok");
  EXPECT_EQ(upgraded["email"], "kept@torvcard.test");
  // SECOND01 is still free, so the refused attempt above must not have reserved it.
  ExpectShape(Ok(*client, "player.create", player, {{"torvId", "SECOND01"}, {"nickname", "Two"}}), {{"playerId", T::Int}});

  auto again = Connect();
  // SignIn yields 0 when the login is refused and the player's id otherwise.
  EXPECT_EQ(SignIn(*again, mail, password), 0) << "the guest sign-in is replaced";
  // The id is the guest's own, which shows that the upgrade keeps the player instead of creating a
  // new one.
  EXPECT_EQ(SignIn(*again, "kept@torvcard.test", "mine-1"), player);
}

TEST_F(ActionsTest, CleanDeletesTheAccount) {
  mServer->CreateAccount("gone@torvcard.test", "pw");
  auto client = Connect();
  const auto player = SignIn(*client, "gone@torvcard.test", "pw");
  ExpectShape(Ok(*client, "account.user.clean", player), {{"msg", T::Str}});
  EXPECT_FALSE(mServer->Storage().FindAccountByMail("gone@torvcard.test"));
  // The connection stays open after the deletion, so this checks that its earlier sign-in no
  // longer gives access. Rejected does the checking itself, and its text is not needed.
  Rejected(*client, "player.list", player);
  auto again = Connect();
  EXPECT_EQ(SignIn(*again, "gone@torvcard.test", "pw"), 0);
}

// One long sequence in which each step relies on the state left by the one before: filling the
// account, renaming, moving the master card, switching, then deleting. The entries created[0] to
// created[3] are the players P2 to P5.
TEST_F(ActionsTest, PlayerManagementKeepsLimitsOrderAndTheMasterCard) {
  auto ids = mServer->CreateAccount("ann@torvcard.test", "secret-1");
  mServer->CreateAccount("bob@torvcard.test", "secret-2");
  auto client = Connect();
  const auto main = SignIn(*client, "ann@torvcard.test", "secret-1");
  // Fatal, because every later request acts for this id.
  ASSERT_EQ(main, ids.playerId);

  std::vector<std::int64_t> created;
  // Four players join the one the account started with, which makes five. The sixth below has a
  // valid torvId and nickname, so only the limit can refuse it.
  for (int i = 2; i <= 5; ++i) {
    json r = Ok(*client, "player.create", main, {{"torvId", "ANNPLAY0" + std::to_string(i)}, {"nickname", "P" + std::to_string(i)}});
    created.push_back(r["playerId"].get<std::int64_t>());
  }
  EXPECT_FALSE(Rejected(*client, "player.create", main, {{"torvId", "ANNPLAY06"}, {"nickname", "P6"}}).empty());
  // Bob never signs in here; his generated torvId is read from storage to serve as one already
  // taken in a different account.
  const std::string bobTorvId = mServer->Storage().Players(mServer->Storage().FindAccountByMail("bob@torvcard.test")->id)[0].torvId;
  struct Bad {
    const char* why;
    const char* torvId;
    const char* nickname;
  };
  // Each case breaks one rule. "ABCDE" has five characters and "ABCDEFGHIJKLMNOP" sixteen, one
  // outside either end of the range 6 to 15. The blank one is six spaces, long enough to pass a
  // length check, so it has to be refused for its content.
  for (const Bad& bad : {Bad{"too short", "ABCDE", "x"}, Bad{"too long", "ABCDEFGHIJKLMNOP", "x"},
                         Bad{"blank", "      ", "x"}, Bad{"no nickname", "ABCDEFG", ""}}) {
    SCOPED_TRACE(bad.why);
    Rejected(*client, "player.update", main, {{"playerId", created[0]}, {"torvId", bad.torvId}, {"nickname", bad.nickname}});
  }
  // The torvId has to be unique across accounts, not just among the players of one.
  Rejected(*client, "player.update", main, {{"playerId", created[0]}, {"torvId", bobTorvId}, {"nickname", "x"}});
  ExpectShape(Ok(*client, "player.update", main, {{"playerId", created[0]}, {"torvId", "RENAMED1"}, {"nickname", "Renamed"}}),
              {{"msg", T::Str}});

  json list = Ok(*client, "player.list", main);
  // Fatal, since the next lines index into the list.
  ASSERT_EQ(list["players"].size(), 5u);
  // The original player stays first and the renamed one second: updating a player must not move it
  // in the list.
  EXPECT_EQ(list["players"][0]["playerId"], main);
  EXPECT_EQ(list["players"][1]["torvId"], "RENAMED1");
  for (const auto& p : list["players"]) {
    ExpectShape(p, {{"playerId", T::Int}, {"imagePass", T::Str}, {"nickname", T::Str}, {"torvId", T::Str},
                    {"rating", T::Str}, {"rank", T::Str}, {"iorder", T::Int}, {"masterCard", T::Int}});
    // Exactly one player carries the master card, and at first it is the account's original one.
    EXPECT_EQ(p["masterCard"], p["playerId"] == main ? 1 : 0);
  }

  // Moving the master card does not switch players, so the next request still acts for main.
  json master = Ok(*client, "player.master.card", main, {{"playerId", created[1]}});
  ExpectShape(master, {{"msg", T::Str}, {"oldMasterPlayer", T::Int}, {"newMasterPlayer", T::Int}});
  EXPECT_EQ(master["oldMasterPlayer"], main);
  EXPECT_EQ(master["newMasterPlayer"], created[1]);

  // Switching names the new current player; later requests act for it.
  json sw = Ok(*client, "player.switch", main, {{"switchPlayerId", created[2]}});
  ExpectShape(sw, {{"playerId", T::Int}});
  EXPECT_EQ(sw["playerId"], created[2]);

  // Deleting the master card hands it to the player switched to.
  Ok(*client, "player.list", created[1]);  // the player's owner is now known to the server
  // created[1] holds the master card at this point, and created[2] is the current player since the
  // switch. Deleting any other player would not exercise the handover.
  json del = Ok(*client, "player.delete", created[2], {{"delPlayerId", created[1]}, {"switchPlayerId", created[2]}});
  ExpectShape(del, {{"msg", T::Str}});
  // A removed player is nobody's any more, however recently it was named.
  Rejected(*client, "player.list", created[1]);
  EXPECT_EQ(mServer->Storage().GetAccount(ids.accountId)->masterPlayerId, created[2]);
  EXPECT_FALSE(mServer->Storage().GetPlayer(created[1]));
  // The player to delete is also the one to switch to, which would leave the account with a
  // removed current player.
  Rejected(*client, "player.delete", created[2], {{"delPlayerId", created[2]}, {"switchPlayerId", created[2]}});
}

TEST_F(ActionsTest, CardRepliesNestTheCardUnderData) {
  auto demo = mServer->SeedDemo();
  auto client = Connect();
  const auto main = SignIn(*client, demo.mail, demo.password);
  json card = Ok(*client, "player.card", main, {{"playerId", demo.playerIds[1]}, {"dataType", 2}});
  // Ok has already unwrapped the reply's own data, so the card sits one level deeper, at data.data
  // of the whole message. The check is fatal because the lines below read from it.
  ASSERT_TRUE(card.contains("data"));
  // Types differ from the login record: playerId and countryCode are integers here, while
  // backgroundIndex is a string although backgroundType is an integer.
  ExpectShape(card["data"], {{"friendCount", T::Int}, {"playerId", T::Int}, {"imagePass", T::Str}, {"nickname", T::Str},
                             {"torvId", T::Str}, {"rating", T::Str}, {"rank", T::Str}, {"countryCode", T::Int},
                             {"color", T::Int}, {"backgroundType", T::Int}, {"backgroundIndex", T::Str},
                             {"game01", T::Num}, {"cricket", T::Num}, {"countup", T::Num}});
  EXPECT_EQ(card["data"]["backgroundType"], 1);
  EXPECT_EQ(card["data"]["backgroundIndex"], "2");
  // The rating travels as text but must still parse as a number; std::stod throws when it does
  // not.
  EXPECT_NO_THROW(std::stod(card["data"]["rating"].get<std::string>()));
  Rejected(*client, "player.card", main, {{"playerId", 1}, {"dataType", 2}});
}

TEST_F(ActionsTest, PlayDataOfTheDemoPlayerIsCompleteAndTyped) {
  auto demo = mServer->SeedDemo();
  auto client = Connect();
  const auto main = SignIn(*client, demo.mail, demo.password);
  json all = Ok(*client, "playerdata.all", main);
  ExpectShape(all, {{"mainData", T::Obj}, {"game01Data", T::Obj}, {"gamecrData", T::Obj}, {"scoreData", T::Arr},
                    {"awardData", T::Arr}, {"analysis01", T::Arr}, {"analysiscr", T::Arr}, {"totalOlgame", T::Int},
                    {"friendCount", T::Int}, {"inviteCount", T::Int}});
  ExpectShape(all["mainData"], {{"rating", T::Num}, {"rating2", T::Num}, {"rank", T::Str}, {"upVal", T::Num},
                                {"downVal", T::Num}, {"totalOlgame", T::Int}, {"games", T::Obj}});
  ExpectGames(all["mainData"]["games"]);
  const std::vector<std::string> ranks = {"SSS", "SS", "S", "AA", "A", "BB", "B", "CC", "C"};
  // Any rank in the list will do, as the seeded data decides which one the player gets.
  EXPECT_NE(std::find(ranks.begin(), ranks.end(), all["mainData"]["rank"].get<std::string>()), ranks.end());

  // Both game types share one layout and differ only in the names of their two averages, so one
  // loop checks them both.
  for (const auto& [key, s80, s100] : {std::tuple{"game01Data", "ppr", "ppd"}, std::tuple{"gamecrData", "mpr", "mpr1"}}) {
    SCOPED_TRACE(key);
    const auto& g = all[key];
    ExpectShape(g, {{s80, T::Num}, {s100, T::Num}, {"avg1", T::Obj}, {"avg2", T::Obj}, {"avg3", T::Obj}, {"scores", T::Arr}});
    ExpectShape(g["avg1"], {{"val1", T::Num}, {"val2", T::Num}});
    // Fatal, because the loop below indexes all thirty entries.
    ASSERT_EQ(g["scores"].size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
      ExpectShape(g["scores"][i], {{"order", T::Int}, {"score1", T::Num}, {"score2", T::Num}});
      // The order counts from 1: entry 0 has order 1 and entry 29 has order 30.
      EXPECT_EQ(g["scores"][i]["order"], i + 1);
    }
  }
  std::set<int> scoreTypes;
  for (const auto& s : all["scoreData"]) {
    ExpectShape(s, {{"scoreType", T::Int}, {"order", T::Int}, {"title", T::Str}, {"val1", T::Num}, {"val2", T::Num}});
    scoreTypes.insert(s["scoreType"].get<int>());
  }
  // The set drops repeats, so this compares which score types occur and not how many entries each
  // has. A type that is missing or extra fails.
  EXPECT_EQ(scoreTypes, (std::set<int>{201, 202, 203, 209, 214, 215, 210, 211, 505}));
  std::set<int> awards;
  for (const auto& a : all["awardData"]) {
    ExpectShape(a, {{"index", T::Int}, {"value", T::Arr}});
    EXPECT_GE(a["value"].size(), 5u);
    for (const auto& v : a["value"]) EXPECT_TRUE(v.is_number_integer());
    awards.insert(a["index"].get<int>());
  }
  // Counts distinct indexes, so two awards sharing an index would count once and fail here.
  EXPECT_EQ(awards.size(), 14u);
  // Checks the shape of every entry on the way and returns the distinct award types.
  auto codes = [](const json& list) {
    std::set<int> out;
    for (const auto& a : list) {
      ExpectShape(a, {{"awardType", T::Int}, {"near30val", T::Num}, {"near5val", T::Num}});
      out.insert(a["awardType"].get<int>());
    }
    return out;
  };
  // Here the codes must be exactly 1 to 6, whereas the cricket analysis below must contain 9 to 20
  // and may hold more.
  EXPECT_EQ(codes(all["analysis01"]), (std::set<int>{1, 2, 3, 4, 5, 6}));
  const auto cr = codes(all["analysiscr"]);
  for (int code = 9; code <= 20; ++code) EXPECT_TRUE(cr.count(code)) << code;
}

TEST_F(ActionsTest, ScoreHistoryForEveryPracticeGame) {
  auto demo = mServer->SeedDemo();
  auto client = Connect();
  const auto main = SignIn(*client, demo.mail, demo.password);
  // Not the same set as scoreData in playerdata.all: 212 has a history but is not listed there,
  // and 505 is the other way round.
  for (int code : {201, 202, 203, 209, 214, 215, 210, 211, 212}) {
    SCOPED_TRACE(code);
    json h = Ok(*client, "playerdata.score.history", main, {{"scoreType", code}});
    // Fatal, so a short history ends the test before entry 29 is read.
    ASSERT_EQ(h["scores"].size(), 30u);
    ExpectShape(h["scores"][0], {{"order", T::Int}, {"val", T::Num}});
    EXPECT_EQ(h["scores"][29]["order"], 30);
  }
  Rejected(*client, "playerdata.score.history", main, {{"scoreType", 101}});
  // A new player has empty histories, not missing ones.
  json fresh = Ok(*client, "player.create", main, {{"torvId", "FRESH001"}, {"nickname", "New"}});
  // Acts for the new player directly, without a player.switch first; belonging to the signed-in
  // account is enough.
  json empty = Ok(*client, "playerdata.score.history", fresh["playerId"].get<std::int64_t>(), {{"scoreType", 201}});
  // The is_array check is needed because empty() is also true for a JSON null, which is what a
  // missing key would give.
  EXPECT_TRUE(empty["scores"].is_array() && empty["scores"].empty());
}

TEST_F(ActionsTest, VersionStatusFollowsTheConfiguredMinimumAndLatest) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto client = Connect();
  const auto main = SignIn(*client, "ann@torvcard.test", "secret-1");
  // The values sit on both sides of each limit: 1199 is below the minimum, 1200 and 1299 lie
  // between it and the latest, and from 1300 on no upgrade is asked for. The status strings are
  // compared exactly as spelled here.
  const std::pair<int, const char*> cases[] = {
      {1199, "upgrade_must"}, {1200, "upgrade"}, {1299, "upgrade"}, {1300, "nomal"}, {2001, "nomal"}};
  for (const auto& [version, status] : cases) {
    SCOPED_TRACE(version);
    json v = Ok(*client, "zeapp.version", main, {{"version", version}});
    ExpectShape(v, {{"verStatus", T::Str}});
    EXPECT_EQ(v["verStatus"], status);
  }
}

TEST_F(ActionsTest, SmallActionsAnswerWithAMessage) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto client = Connect();
  const auto main = SignIn(*client, "ann@torvcard.test", "secret-1");
  ExpectShape(Ok(*client, "user.devicetoken.sync", main, {{"deviceToken", "push-token"}, {"device", "android"}}),
              {{"msg", T::Str}});
  ExpectShape(Ok(*client, "zeapp.init", main), {{"playerId", T::Int}});
  ExpectShape(Ok(*client, "gc.test", main), {{"msg", T::Str}});
  // The push is a message of its own, separate from the reply that Ok has already taken.
  EXPECT_TRUE(client->WaitFor("playerdata.changed.push"));
}

TEST_F(ActionsTest, SimulatedGameChangesPlayDataAndPushesToTheAccount) {
  auto demo = mServer->SeedDemo();
  auto client = Connect();
  const auto main = SignIn(*client, demo.mail, demo.password);
  // Taken before the game is played, as the checks below compare against it.
  json before = Ok(*client, "playerdata.all", main);

  // The expected 1 matches the single signed-in connection.
  EXPECT_EQ(mServer->PlayGame(main, SimulatedGame::ZeroOne), 1);
  auto push = client->WaitFor("playerdata.changed.push");
  ASSERT_TRUE(push);
  EXPECT_EQ(push->message["ret"], 1);
  json after = Ok(*client, "playerdata.all", main);
  // Still thirty entries after one more game, so the oldest must have dropped out of the list.
  EXPECT_EQ(after["game01Data"]["scores"].size(), 30u);
  // The new game is first and the rest moved down by one.
  EXPECT_EQ(after["game01Data"]["scores"][1]["score1"], before["game01Data"]["scores"][0]["score1"]);
  EXPECT_EQ(after["totalOlgame"], before["totalOlgame"].get<int>() + 1);

  // The connection signed in as main, yet a game of a sibling player has to reach it too.
  EXPECT_EQ(mServer->PlayGame(demo.playerIds[2], SimulatedGame::Cricket), 1) << "any player of the account";
  EXPECT_TRUE(client->WaitFor("playerdata.changed.push"));
}

TEST_F(ActionsTest, PushesReachSignedInSessions) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto client = Connect();
  // Fatal, because without a signed-in session the pushes below would have no receiver.
  ASSERT_NE(SignIn(*client, "ann@torvcard.test", "secret-1"), 0);
  EXPECT_GE(mServer->PushVersion("upgrade_must"), 1);
  auto version = client->WaitFor("zeapp.version.push");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->message["data"]["verStatus"], "upgrade_must");
  EXPECT_GE(mServer->SendRestart(), 1);
  // A restart uses the same "notify" action as a refusal; only data.code tells them apart,
  // "restart" here against the name of the refused action.
  auto restart = client->WaitFor("notify");
  ASSERT_TRUE(restart);
  EXPECT_EQ(restart->message["data"]["code"], "restart");
}

TEST_F(ActionsTest, RegistrationTakesTheCountryOfEveryKnownMember) {
  // An unknown name such as "Atlantis" falls back to 9999, the code of "OtherCountry", while
  // "None" gives 0. The escaped ô checks that a name outside ASCII is matched too.
  const std::pair<const char*, int> cases[] = {
      {"Japan", 1392},        {"Armenia", 1051},  {"AmericanSamoa", 1016}, {"C\u00f4tedIvoire", 1384},
      {"StKittsAndNevis", 1659}, {"Macedonia", 1807}, {"Uruguay", 1858},     {"Taiwan", 1158},
      {"OtherCountry", 9999}, {"Atlantis", 9999}, {"None", 0},             {"", 0},
  };
  for (const auto& [language, code] : cases) {
    SCOPED_TRACE(language);
    EXPECT_EQ(ActionHandler::CountryFromLanguage(language), code);
  }
  auto client = Connect();
  json data = Ok(*client, "account.user.register", 0,
                 {{"language", "Armenia"}, {"deviceToken", "d"}, {"email", "am@torvcard.test"}, {"password", "pw-1"}});
  // Checks the lookup through a real registration; the integer 1051 appears as text in the player
  // record.
  EXPECT_EQ(data["player"]["countryCode"], "1051");
}

TEST_F(ActionsTest, TorvIdLengthCountsCharactersNotBytes) {
  struct Case {
    const char* torvId;
    bool valid;
  };
  // The range is 6 to 15 characters. Fifteen é take thirty bytes and still pass, while the five
  // Japanese characters take fifteen bytes, inside the range if bytes were counted, and must fail.
  const Case cases[] = {
      {"\u30c0\u30fc\u30c4\u597d\u304d\u3067", true},  // six characters, eighteen bytes
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", true},  // 15
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", false},
      {"\u30c0\u30fc\u30c4\u597d\u304d", false},  // five characters
      {"ABCDEF", true},
      {"ABCDEFGHIJKLMNOP", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.torvId);
    EXPECT_EQ(ActionHandler::IsValidTorvId(c.torvId), c.valid);
  }
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto client = Connect();
  const auto main = SignIn(*client, "ann@torvcard.test", "secret-1");
  // The same name then goes through the JSON request and the storage, and has to come back
  // unchanged.
  json created = Ok(*client, "player.create", main, {{"torvId", "\u30c0\u30fc\u30c4\u597d\u304d\u3067"}, {"nickname", "JP"}});
  EXPECT_EQ(mServer->Storage().GetPlayer(created["playerId"].get<std::int64_t>())->torvId,
            "\u30c0\u30fc\u30c4\u597d\u304d\u3067");
}

// Numbers outside what the server can hold are invalid input, not undefined behaviour.
TEST_F(ActionsTest, NumbersOutOfRangeAreRefused) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto client = Connect();
  const auto main = SignIn(*client, "ann@torvcard.test", "secret-1");
  // The first three do not fit a signed 64-bit integer; the third is 2^63, just one too many. The
  // last two fit but are 1200 away from 2^32 and from -2^32, so cutting them to 32 bits would give
  // 1200, a valid version.
  for (const json& version : {json(1e300), json(-1e300), json(9223372036854775808.0), json(4294968496LL),
                              json(-4294966096LL)}) {
    SCOPED_TRACE(version.dump());
    Rejected(*client, "zeapp.version", main, {{"version", version}});
  }
  // A number written with a fraction part of zero is still whole and is accepted as 1300.
  EXPECT_EQ(Ok(*client, "zeapp.version", main, {{"version", 1300.0}})["verStatus"], "nomal");
  // 1e19 lies beyond the signed 64-bit limit of about 9.22e18, so it has to be refused before any
  // conversion to a player id.
  Rejected(*client, "player.card", main, {{"playerId", 1e19}, {"dataType", 2}});
  Rejected(*client, "player.card", main, {{"playerId", -1e19}, {"dataType", 2}});
}

// Calls the rule directly and needs no server, hence TEST without the fixture.
TEST(MailAddressRule, AcceptsOrdinaryAddressesAndRefusesMalformedOnes) {
  struct Case {
    const char* mail;
    bool valid;
  };
  // The accepted cases show that the part before the @ may hold dots, plus, underscore, percent
  // and hyphen. The refused ones show that there must be exactly one @ with something before it,
  // that the domain needs a dot and takes no underscore, and that its last label needs at least
  // two characters and no digit, so ".c" and ".c0m" fail.
  const Case cases[] = {
      {"player@example.com", true},
      {"first.last+darts@mail.example.co.jp", true},
      {"A_B%C-D@EXAMPLE.ORG", true},
      {"", false},
      {"no-at.example.com", false},
      {"@example.com", false},
      {"two@@example.com", false},
      {"a@b@example.com", false},
      {"player@example", false},
      {"player@.com", false},
      {"player@example.c", false},
      {"player@example.c0m", false},
      {"pla yer@example.com", false},
      {"player@exa_mple.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ActionHandler::IsValidMail(c.mail), c.valid) << c.mail;
  }
}

}  // namespace
}  // namespace torv::devserver::test
