// The shop, machine, QR, coupon, friend and chat actions, the card reply's edge cases and the
// session's single-section requests, on the scripted socket worker: what each sends, and
// what its reply hands to the callback.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/api_caller.h"
#include "records/friend_records.h"
#include "records/shop_records.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "root/db_manager.h"
#include "net/session/native_net_manager.h"
#include "model/account/player.h"
#include "model/account/player_card.h"
#include "model/account/user.h"
#include "model/playdata/game_kind.h"
#include "model/playdata/play_data.h"
#include "model/playdata/rank.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/account_keeping_stub.h"
#include "support/connected_queue_test.h"
#include "support/fake_socket_worker.h"
#include "support/shop_check_in_stub.h"
#include "support/test_phone.h"
#include "support/test_deployment.h"

namespace {

using Json = nlohmann::ordered_json;
using torv::test::FakeSocketWorker;


// Each test calls an action, advances the manual clock so that the queue releases the step, and
// reads the sent envelope back through LastSent. It then pushes a reply under the request's name
// plus ".back" and advances again, so that the callback runs and its result can be checked. The
// play-data section requests are the exception: they go to the session directly and are checked
// without any advance. Tests that need the account store fill in a handler on the keeping stub and
// hand the stub to the queue before making the call.
class APIActionsTest : public torv::test::ConnectedQueueTest {
 protected:
  torv::test::AccountKeepingStub keeping;
  // The last request: its name, acting player and parameters.
  std::tuple<std::string, std::int64_t, Json> LastSent() const {
    const auto& sent = worker->SentInstructions();
    // With nothing sent, or a last instruction that has no envelope, the result is an empty name
    // and id -1. That equals no expected request, so the test fails on a comparison instead of
    // reading through a missing envelope.
    if (sent.empty() || !sent.back().envelope) return {"", -1, nullptr};
    const auto& e = *sent.back().envelope;
    // Null parameters become an empty object, because in JSON null and {} are not equal. Requests
    // without data can therefore be compared with Json::object().
    return {e.name, e.id, e.params.is_null() ? Json::object() : e.params};
  }
};

TEST_F(APIActionsTest, EachActionSendsItsDataAndHandsItsReplyOn) {
  struct Case {
    const char* name;
    // The callbacks write through the captured reference long after the call has returned, so the
    // string passed as out must live until the reply has been delivered. The loop's per-row
    // outcome does.
    std::function<void(APICaller&, std::string& out)> call;
    // An ordered_json object compares as a sequence of pairs, so keys must stand here in the order
    // in which the request adds them. The scanning row has torvId before qrcode, the confirm row
    // the other way round; swapping either pair makes the row fail.
    Json params;
    const char* reply;  // the "data" of the reply
    std::string outcome;
  };
  using namespace torv::records;
  const std::vector<Case> cases{
      {"beacon.shop",
       [](APICaller& a, std::string& o) {
         // The two halves come from different levels: shopName from the row's own data, ret from
         // the wrapper the loop puts around it. "Bulls/1" needs both to be read.
         a.GetShopByBeacon("T1", "1000001", [&o](const ShopResponse& r) { o = r.data.shopName + "/" + std::to_string(r.ret); });
       },
       {{"torvId", "T1"}, {"beaconId", "1000001"}}, R"({"shopName":"Bulls"})", "Bulls/1"},
      {"beacon.shop",
       [](APICaller& a, std::string& o) {
         // Same request name as the row above, but the shop id travels under "qrcode" where the
         // beacon look-up sends "beaconId".
         a.ShopCheckInByShopId("T1", "S9", [&o](const ShopResponse& r) { o = r.data.shopName; });
       },
       {{"torvId", "T1"}, {"qrcode", "S9"}}, R"({"shopName":"QR shop"})", "QR shop"},
      {"torvboard.beacon.main",
       [](APICaller& a, std::string& o) { a.DetectTorvBoardBeacon(2000007, [&o](const TorvBoardResponse& r) { o = std::to_string(r.ret); }); },
       {{"beaconId", 2000007}}, R"({})", "1"},
      {"beacon.login",
       [](APICaller& a, std::string& o) {
         a.LoginToTorvPro("T1", 55, [&o](const MachineEntryResponse& r) { o = r.data.msg; });
       },
       {{"torvId", "T1"}, {"machineId", 55}}, R"({"ret":1,"msg":"entered"})", "entered"},
      {"beacon.logout",
       [](APICaller& a, std::string& o) { a.LogoutFromTorvPro(55, [&o](const MachineLogoutResponse& r) { o = r.data.msg; }); },
       {{"machineId", 55}}, R"({"ret":1,"msg":"left"})", "left"},
      {"torvboard.beacon.login",
       [](APICaller& a, std::string& o) {
         // Of the two callbacks, the first is for success. The msg "ok" leads to it here.
         a.LoginbyTorvBoardBeacon(2000007, "guest", [&o] { o = "logined"; }, [&o] { o = "failed"; });
       },
       {{"beaconId", 2000007}, {"loginType", "guest"}}, R"({"msg":"ok"})", "logined"},
      {"torvboard.beacon.login",
       [](APICaller& a, std::string& o) {
         // The wrapper's ret is 1 in this row too, yet the second callback is expected: a reply
         // with ret 1 whose msg is "OK" does not count as a login.
         a.LoginbyTorvBoardBeacon(2000007, "team", [&o] { o = "logined"; }, [&o] { o = "failed"; });
       },
       {{"beaconId", 2000007}, {"loginType", "team"}}, R"({"msg":"OK"})", "failed"},
      {"qrcode.scanning",
       [](APICaller& a, std::string& o) { a.EntryByQRCode("QR-1", [&o](const QRCodeScanningResponse& r) { o = r.data.msg; }); },
       {{"torvId", "PLAYER12"}, {"qrcode", "QR-1"}}, R"({"ret":1,"msg":"scanned"})", "scanned"},
      {"qrcode.confirm",
       [](APICaller& a, std::string& o) {
         a.ConfirmQRCode("QR-1", "PLAYER12", [&o](const QRCodeConfirmResponse& r) {
           // Joining both answers also checks the negative one: "board" can come out only if
           // IsTorvPro is false, since two true answers would give "boardpro".
           o = std::string(r.IsTorvboard() ? "board" : "") + (r.IsTorvPro() ? "pro" : "");
         });
       },
       {{"qrcode", "QR-1"}, {"torvId", "PLAYER12"}}, R"({"shopQrcode":""})", "board"},
      {"shopmsg.main",
       [](APICaller& a, std::string& o) { a.GetShopsWithMessage([&o](const GetShopMessageListResponse& r) { o = std::to_string(r.ret); }); },
       Json::object(), R"({})", "1"},
      {"shopmsg.noreceive.list",
       [](APICaller& a, std::string& o) { a.GetDisableShops([&o](const GetDisableShopsResponse& r) { o = std::to_string(r.ret); }); },
       Json::object(), R"({})", "1"},
      {"shopmsg.show",
       [](APICaller& a, std::string& o) {
         // This reads the ret inside data, not the wrapper's, which is why the row's reply brings
         // its own. Rows with an empty reply read r.ret and so see the wrapper's 1.
         a.ChangeShopStatus(4, 2, [&o](const ChangeShopReceiveStatusResponse& r) { o = std::to_string(r.data.ret); });
       },
       {{"shopId", 4}, {"status", 2}}, R"({"ret":1})", "1"},
      {"shopmsg.detail",
       [](APICaller& a, std::string& o) { a.GetShopMessageDetails(4, [&o](const GetShopMessageDetailResponse& r) { o = std::to_string(r.ret); }); },
       {{"shopId", 4}}, R"({})", "1"},
      {"coupon.main",
       [](APICaller& a, std::string& o) { a.GetCoupons(7, [&o](const CouponResponse& r) { o = std::to_string(r.ret); }); },
       {{"shopId", 7}}, R"({})", "1"},
      {"coupon.used",
       [](APICaller& a, std::string& o) { a.UseCoupon(31, [&o](const CouponUseResponse& r) { o = std::to_string(r.ret); }); },
       {{"couponId", 31}}, R"({})", "1"},
      {"friend.list",
       [](APICaller& a, std::string& o) {
         a.FetchFriendList(1, [&o](const FriendListResponse& r) { o = std::to_string(r.ret); });
       },
       {{"page", 1}}, R"({})", "1"},
      {"friend.invite.list",
       [](APICaller& a, std::string& o) { a.FetchFriendRequestSent([&o](const FetchFriendRequestSentResponse& r) { o = std::to_string(r.ret); }); },
       Json::object(), R"({})", "1"},
      {"friend.reply",
       [](APICaller& a, std::string& o) { a.ReplyFriendRequest(42, 1, [&o](const ReplyFriendResponse& r) { o = std::to_string(r.data.ret); }); },
       {{"replyPlayerId", 42}, {"status", 1}}, R"({"ret":1})", "1"},
      {"friend.qrcode.invite",
       [](APICaller& a, std::string& o) { a.AddFriendByQrCode(42, [&o](const AddFriendByQrCodeResponse& r) { o = std::to_string(r.ret); }); },
       {{"invitePlayerId", 42}}, R"({})", "1"},
      {"friend.delete",
       [](APICaller& a, std::string& o) { a.RemoveFriend(42, [&o](const FriendRemoveResponse& r) { o = std::to_string(r.data.ret); }); },
       {{"playerId", 42}}, R"({"ret":1})", "1"},
      {"friend.search",
       [](APICaller& a, std::string& o) {
         a.SearchFriend("SS", 1392, "T9", 2, [&o](const FriendSearchResponse& r) { o = std::to_string(r.ret); });
       },
       {{"rank", "SS"}, {"country", 1392}, {"torvId", "T9"}, {"page", 2}}, R"({})", "1"},
      {"friend.invite",
       [](APICaller& a, std::string& o) { a.RequestToBeFriend(42, [&o](const FriendRequestResponse& r) { o = std::to_string(r.data.ret); }); },
       {{"invitePlayerId", 42}}, R"({"ret":1})", "1"},
      {"chat.msg.list",
       [](APICaller& a, std::string& o) { a.FetchChatMessages(42, [&o](const GetChatMessageListResponse& r) { o = std::to_string(r.ret); }); },
       {{"playerId", 42}}, R"({})", "1"},
      {"chat.msg.send",
       [](APICaller& a, std::string& o) { a.SendChatMessage(42, "hi", 1, [&o] { o = "sent"; }, [&o] { o = "not sent"; }); },
       {{"receiveId", 42}, {"content", "hi"}, {"type", 1}}, R"({"ret":0})", "not sent"},
      {"chat.msg.read",
       [](APICaller& a, std::string& o) { a.ChatMessageReadAll(42, [&o] { o = "read"; }, [&o] { o = "unread"; }); },
       {{"sendPlayerId", 42}}, R"({"ret":1})", "read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string outcome;
    c.call(*api, outcome);
    // A queued step leaves between 0.4 and 0.5 seconds after the call, so half a second is enough
    // for one request to go out.
    rt->Advance(0.5);
    const auto [name, id, params] = LastSent();
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(params, c.params);
    // Nothing may have run before the reply is pushed. Without this check, an action that called
    // back as soon as it sent could still pass the final comparison.
    EXPECT_TRUE(outcome.empty());
    // For the first row this builds beacon.shop.back with {"ret":1,"data":{"shopName":"Bulls"}}.
    // The outer ret is 1 for every row, so the chat.msg.send row ends in "not sent" purely because
    // of the 0 inside its data.
    worker->Push(std::string(c.name) + ".back", std::string(R"({"ret":1,"data":)") + c.reply + "}");
    rt->Advance(0.1);
    EXPECT_EQ(outcome, c.outcome);
  }
}

TEST_F(APIActionsTest, TheMachineListIsAskedForOnlyDuringAShopCheckIn) {
  torv::test::ShopCheckInStub shopCheckIn;
  nm->SetShopCheckIn(&shopCheckIn);
  int replies = 0;
  // Outside a check-in the call is dropped at once: no request goes out and no waiting dialog
  // stays up. This callback raises the same counter as the later one, so the final count of 1 also
  // shows that it never ran.
  api->GetTorvProListByBeaconId("1000001", [&](const torv::records::MachineResponse&) { ++replies; });
  rt->Advance(0.5);
  EXPECT_TRUE(worker->SentNames().empty());
  EXPECT_FALSE(api->IsWaitingDialogShown());

  shopCheckIn.checkingIn = true;
  api->GetTorvProListByBeaconId("1000001", [&](const torv::records::MachineResponse&) { ++replies; });
  rt->Advance(0.5);
  // The caller passes just the beacon id; the torvId "ACCOUNT1" is filled in on the way, and the
  // envelope still carries the acting player 12.
  EXPECT_EQ(LastSent(), std::make_tuple(std::string("beacon.main"), std::int64_t{12},
                                        Json{{"torvId", "ACCOUNT1"}, {"beaconId", "1000001"}}));
  worker->Push("beacon.main.back", R"({"ret":1,"data":{}})");
  rt->Advance(0.1);
  EXPECT_EQ(replies, 1);
  // The session was given the address of a local stub, so the pointer has to be cleared before the
  // stub goes out of scope.
  nm->SetShopCheckIn(nullptr);
}

TEST_F(APIActionsTest, PlayDataSectionsGoOutWithoutData) {
  const std::vector<std::pair<std::function<void()>, std::string>> cases{
      {[this] { nm->GetPlayerDataMain(); }, "playerdata.main"},
      {[this] { nm->GetPlayerDataScores(); }, "playerdata.score"},
      {[this] { nm->Get01Game(); }, "playerdata.01game"},
      {[this] { nm->Get01Analysis(); }, "playerdata.01analysis"},
      {[this] { nm->GetCrGame(); }, "playerdata.crgame"},
      {[this] { nm->GetCrAnalysis(); }, "playerdata.cranalysis"},
      {[this] { nm->GetAward(); }, "playerdata.award"},
  };
  for (const auto& [send, name] : cases) {
    send();
    // There is no advance between the call and this check: these requests do not wait in the
    // queue. An absent parameter object passes as {} thanks to LastSent.
    EXPECT_EQ(LastSent(), std::make_tuple(name, std::int64_t{12}, Json::object()));
  }
}

TEST_F(APIActionsTest, CardRepliesThatDoNotParseKeepTheCardsDefaults) {
  struct Case {
    const char* name;
    const char* data;
    int backgroundIndex;
    float rating;
    Rank rank;
  };
  // A field that does not parse falls back alone, while color 4 arrives in each row. "3a" gives 0,
  // not 3, so a number with trailing characters is refused whole, and "ss" gives NONE because rank
  // names are case-sensitive. All rows ask for player 9, so the second one also shows that the 3,
  // 7.25 and SS of the first do not linger.
  const std::vector<Case> cases{
      {"all parse", R"({"backgroundType":1,"backgroundIndex":"3","rating":"7.25","rank":"SS","color":4})", 3, 7.25f, Rank::SS},
      {"index no number", R"({"backgroundType":1,"backgroundIndex":"3a","rating":"x","rank":"ss","color":4})", 0, 0.f,
       Rank::NONE},
      {"unknown rank", R"({"backgroundType":1,"backgroundIndex":"2","rating":"","rank":"Z","color":4})", 2, 0.f, Rank::NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<PlayerCard> card;
    api->GetPlayerCard(9, [&](std::shared_ptr<PlayerCard> got) { card = std::move(got); });
    rt->Advance(0.5);
    EXPECT_EQ(LastSent(), std::make_tuple(std::string("player.card"), std::int64_t{12},
                                          Json{{"playerId", 9}, {"dataType", 2}}));
    // The card sits two levels down, in a data object inside the reply's data.
    worker->Push("player.card.back", std::string(R"({"ret":1,"data":{"data":)") + c.data + "}}");
    rt->Advance(0.1);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->BackgroundIndex, c.backgroundIndex);
    // With backgroundType 1 there is no picture to wait for, so the card counts as loaded when it
    // is handed over, even if its index did not parse.
    EXPECT_TRUE(card->IsLoadedOnce);
    EXPECT_FLOAT_EQ(card->Rating, c.rating);
    EXPECT_EQ(card->Rank, c.rank);
    EXPECT_EQ(card->ColorIndex, 4);
  }
}

// The shell's Qt sets the process locale from the environment; under a comma-decimal one the
// C library's number parsing would read the card's "7.25" as 7.
TEST_F(APIActionsTest, CardRatingReadsTheSameUnderACommaDecimalLocale) {
  // Passing nullptr only queries the locale. The result is copied because later setlocale calls
  // may overwrite the string it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* comma = nullptr;
  // The spelling of the locale name differs between systems. setlocale returns null and changes
  // nothing for a name it does not know; the first one it accepts is in force immediately.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name)) {
      comma = name;
      break;
    }
  }
  if (!comma) GTEST_SKIP() << "no de_DE locale on this machine (scripts/setup-deps generates de_DE.UTF-8)";
  // The locale belongs to the whole process. Restoring it in a destructor covers the early returns
  // of the ASSERT macros below as well, so later tests do not inherit the comma.
  struct Restore {
    std::string name;
    ~Restore() { std::setlocale(LC_ALL, name.c_str()); }
  } restore{before};
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // Checks the precondition: strtof has to stop at the point and return 7 here. If it still read
  // 7.25, the test would pass whatever parser the card used.
  ASSERT_NE(std::strtof("7.25", nullptr), 7.25f) << "the locale does not show the fault";

  std::shared_ptr<PlayerCard> card;
  api->GetPlayerCard(9, [&](std::shared_ptr<PlayerCard> got) { card = std::move(got); });
  rt->Advance(0.5);
  worker->Push("player.card.back",
               R"({"ret":1,"data":{"data":{"backgroundType":1,"backgroundIndex":"3","rating":"7.25","rank":"SS"}}})");
  rt->Advance(0.1);
  ASSERT_TRUE(card);
  EXPECT_FLOAT_EQ(card->Rating, 7.25f);
  EXPECT_EQ(card->BackgroundIndex, 3);
}

TEST_F(APIActionsTest, APhotoCardCallsBackBeforeItsPictureArrives) {
  std::string askedPath;
  // Keeps the completion function the queue hands to the account store, so the test itself decides
  // when the picture arrives.
  std::function<void(IAccountKeeping::ImagePtr)> deliver;
  keeping.loadCardBackground = [&](int playerId, const std::string& path, auto done) {
    EXPECT_EQ(playerId, 9);
    askedPath = path;
    deliver = std::move(done);
  };
  api->SetAccountKeeping(&keeping);
  std::shared_ptr<PlayerCard> card;
  api->GetPlayerCard(9, [&](std::shared_ptr<PlayerCard> got) { card = std::move(got); });
  rt->Advance(0.5);
  // With backgroundType 2 the backgroundIndex field holds an image path instead of a number, and
  // that path is what the store is asked for.
  worker->Push("player.card.back", R"({"ret":1,"data":{"data":{"backgroundType":2,"backgroundIndex":"img/bg9.png"}}})");
  rt->Advance(0.1);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->ImagePath, "img/bg9.png");
  EXPECT_EQ(askedPath, "img/bg9.png");
  EXPECT_FALSE(card->IsLoadedOnce);
  ASSERT_TRUE(deliver);
  // A null picture still completes the load: the card becomes IsLoadedOnce, so whoever waits for
  // that flag is not stuck when no image comes.
  deliver(nullptr);
  EXPECT_TRUE(card->IsLoadedOnce);
}

// The play-data replies go through the model's own steps: what a reply leaves out or gets
// wrong must not leave the bundle half-written or the caller waiting.
TEST_F(APIActionsTest, PlayDataRepliesApplyTheModelStepsAndAlwaysCallBack) {
  auto player = common->User()->CurrentPlayer();
  ASSERT_TRUE(player && player->PlayData);
  int cached = 0;
  keeping.storePlayDataCache = [&](int id, const PlayData&) {
    EXPECT_EQ(id, 12);
    ++cached;
  };
  api->SetAccountKeeping(&keeping);
  // The later checks read through this reference, so they also require that replies update this
  // object in place.
  PlayData& data = *player->PlayData;
  // Both rates start away from zero, so the zeros expected after the reply can come only from
  // clearing.
  data.Analysis01.Bull30Rate = 0.7f;
  data.AnalysisCr.TripleRateLatest5 = 0.4f;

  bool done = false;
  api->GetPlayerDataAll(player, [&] { done = true; });
  rt->Advance(0.5);
  worker->Push("playerdata.all.back", R"({"ret":1,"data":{"friendCount":5,"totalOlgame":17}})");
  rt->Advance(0.1);
  EXPECT_TRUE(done);
  // No analysis in the reply: the rates it reports are cleared, not kept from before.
  EXPECT_FLOAT_EQ(data.Analysis01.Bull30Rate, 0.0f);
  EXPECT_FLOAT_EQ(data.AnalysisCr.TripleRateLatest5, 0.0f);
  EXPECT_EQ(player->TotalFriendCount, 5);
  EXPECT_EQ(player->totalOnlineGamePlayCount, 17);
  EXPECT_EQ(cached, 1);

  done = false;
  api->GetPlayerDataScoreHistory(player, GameKind::CountUp, [&] { done = true; });
  rt->Advance(0.5);
  // Orders count from 1: order 1 lands in history[0] and order 30 in history[29]. Orders 0 and 31
  // would mean indexes -1 and 30, outside the thirty places, and must be skipped without
  // disturbing their neighbours.
  worker->Push("playerdata.score.history.back",
               R"({"ret":1,"data":{"scores":[{"order":1,"val":700},{"order":0,"val":1},)"
               R"({"order":31,"val":2},{"order":30,"val":650}]}})");
  rt->Advance(0.1);
  EXPECT_TRUE(done);
  const auto& history = data.GetGameScoreHistory(GameKind::CountUp).LatestHistory();
  EXPECT_FLOAT_EQ(history[0], 700.0f);
  EXPECT_FLOAT_EQ(history[29], 650.0f);
  // One store per reply: the history reply is cached too, although two of its entries were out of
  // range.
  EXPECT_EQ(cached, 2);
}

}  // namespace
