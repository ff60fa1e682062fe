// The signed-in account built from the demo account's recorded replies, and its player rules.

#include "model/account/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "support/log_capture.h"
#include "unit/records/reply_fixtures.h"
#include "unit/model/account_model_fixture.h"

namespace {

using namespace torv::records;
using Json = nlohmann::ordered_json;
using torv::LogLevel;
using torv::test::LogCapture;
using torv::test::Reply;

// Checks the account object from its creation out of a sign-in or registration reply to its rules
// for adding, switching and deleting players. Login wraps a player object in a minimal reply and
// NewPlayer makes a bare player, so a case states only what it varies. Several refusals return
// nothing to the caller, so the tests read them from the captured log and the unchanged player
// list. The master card goes through a model hook whose answer a test can delay.
class UserTest : public torv::test::AccountModelTest {
 protected:
  // The text goes through ReadReply like a recorded reply, so fields sent as text or as numbers
  // are converted in the same way.
  static UserLoginResponse Login(const std::string& playerJson) {
    return ReadReply<UserLoginResponse>(Json{{"ret", 1}, {"data", {{"player", Json::parse(playerJson)}}}});
  }
  static std::shared_ptr<Player> NewPlayer(int id) { return std::make_shared<Player>(id); }
};

TEST_F(UserTest, SignInReplyOfTheDemoAccountMakesItsMainPlayerCurrent) {
  const Json reply = Reply("user_login");
  // Expected values are read from the recorded reply itself, so the test checks the mapping and
  // not one particular set of demo data.
  const Json& p = reply["data"]["player"];
  std::vector<int> switched;
  LogCapture log;
  const auto user = User::FromLoginResponseEntity(ReadReply<UserLoginResponse>(reply), "pw-1", "demo@torvcard.test");
  // The recorded reply carries the id as text while the model keeps an int.
  const int id = std::stoi(p["playerId"].get<std::string>());
  EXPECT_EQ(user->Password(), "pw-1");
  EXPECT_EQ(user->MailAddress(), "demo@torvcard.test");
  EXPECT_EQ(user->Id(), p["userNo"].get<std::string>());
  EXPECT_EQ(user->CurrentPlayerId(), id);
  EXPECT_EQ(user->MainPlayerId, id);
  EXPECT_EQ(user->CountryCode, CountryCode::Japan);
  EXPECT_EQ(user->LogInShopCount.Value(), p["loginedShopCount"].get<int>());
  // Being checked in is not a field of its own here: it follows from a shop count above zero.
  EXPECT_EQ(user->HaveCheckedIn(), p["loginedShopCount"].get<int>() > 0);
  ASSERT_EQ(user->PlayerCount(), 1);
  const auto main = user->CurrentPlayer();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->Id, id);
  EXPECT_EQ(main->TorvId, p["torvId"].get<std::string>());
  EXPECT_EQ(main->Name, p["nickname"].get<std::string>());
  EXPECT_EQ(main->IconPath, p["imagePass"].get<std::string>());
  EXPECT_EQ(main->totalOnlineGamePlayCount, p["totalOlgame"].get<int>());
  EXPECT_EQ(main->TotalFriendCount, p["friendCount"].get<int>());
  EXPECT_FLOAT_EQ(main->PlayData->NextRank, p["ratingUpVal"].get<float>());
  EXPECT_TRUE(log.Has(LogLevel::Info, "switch player to " + std::to_string(id)));

  // Then the player list: the main player is there already, the others join in list order.
  for (const auto& item : ReadReply<PlayerListResponse>(Reply("player_list")).data.players) {
    user->AddPlayer(Player::FromPlayerListItem(item));
  }
  // The list repeats the main player, which is skipped, so the total is three and not four.
  ASSERT_EQ(user->PlayerCount(), 3);
  // The same object as before the list was added: the repeated entry did not replace it.
  EXPECT_EQ(user->GetPlayer(0), main);
  EXPECT_EQ(user->GetPlayer(1)->TorvId, "TVDEMO002");
  EXPECT_EQ(user->LatestAddPlayer()->TorvId, "TVDEMO003");
  EXPECT_TRUE(log.Has(LogLevel::Info, "player already added." + std::to_string(id)));
  EXPECT_EQ(user->CurrentPlayer(), main);
}

TEST_F(UserTest, RegistrationReplyGivesTheServersSignInAndNoCountry) {
  const auto reg = ReadReply<UserRegisterResponse>(Json::parse(R"({"ret": 1, "data": {
      "email": "guest-1f@guest.torvcard.test", "password": "server-chose", "games": {},
      "player": {"userNo": "100077", "playerId": "200123", "torvId": "TVG123", "nickname": "Guest",
                 "countryCode": "1392", "loginedShopCount": 4, "ratingUpVal": 2.5},
      "friendList": []}})"));
  // No password or address is passed in, unlike at sign-in; both come from the reply.
  const auto user = User::FromRegUserResponseEntity(reg);
  EXPECT_EQ(user->MailAddress(), "guest-1f@guest.torvcard.test");
  EXPECT_EQ(user->Password(), "server-chose");
  EXPECT_EQ(user->Id(), "100077");
  EXPECT_EQ(user->CurrentPlayerId(), 200123);
  EXPECT_EQ(user->MainPlayerId, 200123);
  // The reply does carry a country and a shop count of 4, yet the account starts with None and 0:
  // registration does not take these two over.
  EXPECT_EQ(user->CountryCode, CountryCode::None);
  EXPECT_EQ(user->LogInShopCount.Value(), 0);
  EXPECT_FLOAT_EQ(user->CurrentPlayer()->PlayData->NextRank, 2.5f);
}

TEST_F(UserTest, CountryOfTheSignInReply) {
  struct Case {
    const char* json;
    CountryCode code;
    const char* error;  // the error line, or nullptr
  };
  // The code may arrive as text or as a number. 9999 becomes OtherCountry without an error, while
  // 12, abc and a missing code give the same result and also log the text received.
  const Case cases[] = {
      {R"({"playerId": "1", "countryCode": "1392"})", CountryCode::Japan, nullptr},
      {R"({"playerId": "1", "countryCode": 1840})", CountryCode::UnitedStates, nullptr},
      {R"({"playerId": "1", "countryCode": "9999"})", CountryCode::OtherCountry, nullptr},
      {R"({"playerId": "1", "countryCode": "12"})", CountryCode::OtherCountry, "Unexpected country code. 12"},
      {R"({"playerId": "1", "countryCode": "abc"})", CountryCode::OtherCountry, "Unexpected country code. abc"},
      {R"({"playerId": "1"})", CountryCode::OtherCountry, "Unexpected country code. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    EXPECT_EQ(User::FromLoginResponseEntity(Login(c.json), "", "")->CountryCode, c.code);
    if (c.error) {
      EXPECT_TRUE(log.Has(LogLevel::Error, c.error));
    } else {
      EXPECT_FALSE(log.Has(LogLevel::Error, "Unexpected country code."));
    }
  }
}

TEST_F(UserTest, APlayerIdThatIsNoNumberFailsTheSignIn) {
  // Covers an empty id, letters, digits with a trailing letter, and a number too large for a
  // 32-bit int. The whole text must be a valid int.
  for (const char* id : {"", "abc", "12x", "99999999999"}) {
    try {
      User::FromLoginResponseEntity(Login(Json{{"playerId", id}}.dump()), "", "");
      // Reached only when nothing was thrown; without it a sign-in that wrongly succeeds would
      // pass unnoticed.
      ADD_FAILURE() << "no error for " << id;
    } catch (const torv::InvalidArgumentException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("playerId can not parse to int. playerId:") + id);
    }
  }
  // The session's number form reads the same.
  EXPECT_EQ(User::FromLoginResponseEntity(Login(R"({"playerId": 200001})"), "", "")->CurrentPlayerId(), 200001);
}

TEST_F(UserTest, AnAccountHoldsFivePlayersAndAGuestOne) {
  struct Case {
    bool guest;
    int limit;
  };
  for (const Case c : {Case{false, 5}, Case{true, 1}}) {
    SCOPED_TRACE(c.guest ? "guest" : "account");
    // Cleared for each case so that neither starts with settings left by something earlier, such
    // as a guest mark.
    prefs.DeleteAll();
    if (c.guest) MarkGuest();
    auto user = std::make_shared<User>();
    EXPECT_EQ(User::IsGuest(), c.guest);
    EXPECT_EQ(user->MaxPlayerCount(), c.limit);
    LogCapture log;
    for (int id = 1; id <= c.limit; ++id) user->AddPlayer(NewPlayer(id));
    EXPECT_TRUE(log.Empty() || !log.Has(LogLevel::Warning, "max players"));
    // One player over the limit: the call does not throw, it logs a warning and leaves the list as
    // it was.
    user->AddPlayer(NewPlayer(100));
    EXPECT_EQ(user->PlayerCount(), c.limit);
    EXPECT_EQ(log.Count(LogLevel::Warning, "User already has max players that user can has."), 1);
    EXPECT_FALSE(user->FindPlayer(100));
  }
}

TEST_F(UserTest, APlayerWithAnIdAlreadyThereIsNotAddedAgain) {
  auto user = std::make_shared<User>();
  auto first = NewPlayer(7);
  first->Name = "first";
  user->AddPlayer(first);
  auto again = NewPlayer(7);
  again->Name = "again";
  LogCapture log;
  user->AddPlayer(again);
  EXPECT_EQ(user->PlayerCount(), 1);
  // The first object stays, and the later one's name is not merged into it.
  EXPECT_EQ(user->FindPlayer(7)->Name, "first");
  EXPECT_TRUE(log.Has(LogLevel::Info, "player already added.7"));
  // The names differ, so equality and hash rest on the id. The two must agree for players to work
  // as keys in a hashed container.
  EXPECT_TRUE(*first == *again);
  EXPECT_EQ(first->Hash(), again->Hash());
}

TEST_F(UserTest, SwitchingAnnouncesTheNewCurrentPlayer) {
  auto user = std::make_shared<User>();
  // The ids are out of order on purpose, as the list keeps the order of adding: index 2 below is
  // the player with id 2, while index 0 is player 3.
  for (int id : {3, 1, 2}) user->AddPlayer(NewPlayer(id));
  std::vector<int> announced;
  auto sub = user->onSwitchCurrentPlayer.Subscribe([&](const User::PlayerPtr& p) { announced.push_back(p->Id); });
  user->SwitchPlayer(1);
  user->SwitchPlayer(user->GetPlayer(2));
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_EQ(user->CurrentPlayer()->Id, 2);
  // An id of no player of the account announces nothing (there is nothing to load).
  LogCapture log;
  user->SwitchPlayer(99);
  EXPECT_EQ(announced.size(), 2u);
  // An unknown id does not keep the previous player: the current one becomes null, so callers must
  // check for that.
  EXPECT_FALSE(user->CurrentPlayer());
  EXPECT_TRUE(log.Has(LogLevel::Warning, "no player 99"));

  // The password comes first and the address second. Both are strings, so a swapped call would
  // still compile.
  user->EditTo("new-pw", "new@mail");
  EXPECT_EQ(user->Password(), "new-pw");
  EXPECT_EQ(user->MailAddress(), "new@mail");
}

TEST_F(UserTest, GetPlayerOutsideTheListIsAnInvalidArgument) {
  auto user = std::make_shared<User>();
  user->AddPlayer(NewPlayer(1));
  // With a single player only index 0 is valid; 1 is the first index past the end.
  for (int index : {1, -1, 5}) {
    try {
      user->GetPlayer(index);
      ADD_FAILURE() << index;
    } catch (const torv::InvalidArgumentException& e) {
      EXPECT_EQ(std::string(e.what()), std::to_string(index) + " is out of range.");
    }
  }
}

TEST_F(UserTest, DeletingAPlayerRemovesItAndSignalsItsEndOnce) {
  auto user = std::make_shared<User>();
  for (int id : {1, 2}) user->AddPlayer(NewPlayer(id));
  // This pointer keeps the player alive after the account drops it, which the calls on it further
  // down depend on.
  auto doomed = user->FindPlayer(2);
  int deleted = 0;
  int updated = 0;
  auto d1 = doomed->onDelete->Subscribe([&](const torv::rx::Unit&) { ++deleted; });
  auto d2 = doomed->Updated->Subscribe([&](const torv::rx::Unit&) { ++updated; });
  user->DeletePlayer(doomed);
  EXPECT_EQ(user->PlayerCount(), 1);
  EXPECT_FALSE(user->FindPlayer(2));
  // Once deleted, a player sends no more updates, and a second Delete does not signal its end
  // again.
  doomed->UpdateData();
  doomed->Delete();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(updated, 0);

  // Players are equal by id: another object naming player 1 removes the listed one.
  user->DeletePlayer(NewPlayer(1));
  EXPECT_EQ(user->PlayerCount(), 0);
}

// The master card changes only when the server answers, to the id it names.
TEST_F(UserTest, MasterCardFollowsTheServersAnswer) {
  std::function<void(int)> answer;
  int askedFor = 0;
  model.switchMasterPlayer = [&](int playerId, std::function<void(int)> done) {
    askedFor = playerId;
    // The callback is kept and not run, so the state between question and answer can be checked.
    answer = std::move(done);
  };
  auto user = std::make_shared<User>();
  user->MainPlayerId = 1;
  int succeeded = 0;
  user->SwitchMasterPlayer(2, [&] { ++succeeded; });
  EXPECT_EQ(askedFor, 2);
  EXPECT_EQ(user->MainPlayerId, 1);
  EXPECT_EQ(succeeded, 0);
  // The server names player 3 although 2 was asked for. The different number proves that the id is
  // taken from the answer.
  answer(3);
  EXPECT_EQ(user->MainPlayerId, 3);
  EXPECT_EQ(succeeded, 1);

  // An answer after sign-out reaches nobody.
  user->SwitchMasterPlayer(4, [&] { ++succeeded; });
  // The account goes away while the second request is open. Its late answer must neither touch the
  // destroyed account nor run the success callback, so the count stays at 1.
  user.reset();
  answer(4);
  EXPECT_EQ(succeeded, 1);
}

}  // namespace
