// The actions of shops, boards, machines, QR codes, shop messages and coupons, and of
// friends and chat. Every id a request names is checked: players named by public id must be
// the account's own, other players and shops must exist, and a refusal changes nothing.

#include <chrono>
#include <climits>
#include <ctime>

#include "devserver/action_handler.h"
#include "devserver/request_fields.h"

namespace torv::devserver {
namespace {

constexpr int kFriendPageSize = 20;
constexpr int kSearchPageSize = 20;
// ChatList hands this to Conversation as its limit, and the action has no page field, so it is
// also the most history one request can ask for.
constexpr int kChatHistory = 200;
// MachineLogin and QrConfirm both pass this cap to Enter, so a machine has the same limit
// whichever way a player gets in. Boards do not use it.
constexpr int kMaxShopMachineEntries = 4;
// Counted in bytes, not characters: in UTF-8, 1000 bytes hold 1000 ASCII letters but only 333
// three-byte characters. ChatSend's refusal text spells the number out, so change both together.
constexpr std::size_t kMaxChatBytes = 1000;

// Also the answer when the torvId field is missing, blank or over its length, as the callers test
// the field and the ownership in one condition.
const char* const kForeignTorvId = "This TORV ID is not one of the signed-in account's players.";
const char* const kUnknownPlayer = "The player was not found.";
const char* const kUnknownShop = "The shop was not found.";
const char* const kNotFriends = "You can do this only with your friends.";

// An id the app sends as a number: positive and within the app's integers.
std::optional<std::int64_t> IdField(const nlohmann::json& data, const char* key) {
  auto v = IntField(data, key);
  // A bad value and a missing one both come back as nullopt, so callers have one refusal for the
  // two. 0 must stay refused, because SessionState uses 0 for "no shop" and "nobody signed in".
  if (!v || *v <= 0 || *v > INT_MAX) return std::nullopt;
  return v;
}

// A text of at most maxBytes; `allowEmpty` for search filters that may be left blank.
std::optional<std::string> ShortText(const nlohmann::json& data, const char* key, std::size_t maxBytes,
                                     bool allowEmpty = false) {
  auto v = TextField(data, key);
  // The limit is measured on the text as sent, and the text is returned untrimmed. A blank such as
  // "   " is refused unless allowEmpty is set, and is then handed back with its spaces, so callers
  // that accept blanks must trim before testing for empty. allowEmpty does not excuse a field that
  // TextField could not read.
  if (!v || v->size() > maxBytes || (!allowEmpty && Trim(*v).empty())) return std::nullopt;
  return v;
}

ordered_json ShopRecordOf(const ShopRecord& shop) {
  // The key is "shopName" here and in the message detail, but "shopname" in the two shop lists, so
  // this record cannot stand in for their rows.
  return ordered_json{{"shopId", shop.id}, {"shopIcon", shop.icon}, {"shopName", shop.name}};
}

// The argument lands in the middle of a sentence, so it must be a phrase without a capital or full
// stop: "the shop's id" gives "The request needs the shop's id."
ActionResult Missing(const char* what) { return ActionResult::Reject(std::string("The request needs ") + what + "."); }

}  // namespace

std::int64_t ActionHandler::NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ActionHandler::UtcTimeText(std::int64_t secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm tm{};
  // gmtime_r writes into the caller's tm, where gmtime would use a static one that requests on
  // other threads could overwrite.
  gmtime_r(&t, &tm);
  char buf[32];
  // Every part is zero-padded and the largest unit comes first, so 86400 gives "1970-01-02
  // 00:00:00". CouponUse compares such texts as strings and depends on this form. The 19
  // characters and the terminator fit the buffer.
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::optional<PlayerRecord> ActionHandler::OwnPlayerByTorvId(const SessionState& state, const std::string& torvId) {
  // Only the account's own players are searched, so another account's id and an id nobody has look
  // the same to the caller. The match is exact, including case.
  for (const auto& p : mStore.Players(state.accountId)) {
    if (p.torvId == torvId) return p;
  }
  return std::nullopt;
}

std::optional<PlayerRecord> ActionHandler::OtherPlayer(std::int64_t self, std::int64_t playerId) {
  // Keeps a player from befriending, blocking or messaging itself. Callers get nullopt for this as
  // for an unknown id and answer both with kUnknownPlayer.
  if (playerId == self) return std::nullopt;
  return mStore.GetPlayer(playerId);
}

ordered_json ActionHandler::FriendRecord(const PlayerRecord& player, int unread) {
  // PlayDataOf falls back to empty play data, so the pointer can be dereferenced without a check.
  // The temporary pointer lives to the end of the statement and keeps the data alive while
  // RatingOf reads it.
  const Rating rating = PlayData::RatingOf(*PlayDataOf(player.id));
  int onlineTag = 0;  // offline
  // A player entered nowhere stays 0, one at a shop machine becomes 3, and one at another kind of
  // entry, such as a board, becomes 1.
  if (auto kind = mStore.EntryKindOf(player.id)) onlineTag = *kind == MachineKind::ShopMachine ? 3 : 1;
  // Only the friend list passes an unread count; requests, QR additions and invite pushes leave it
  // at 0. The other message counters are constant, so unread messages show through the last field
  // alone.
  return ordered_json{{"torvId", player.torvId},
                      {"playerId", player.id},
                      {"imagePass", player.imagePass},
                      {"nickname", player.nickname},
                      {"onlineTag", onlineTag},
                      {"chatStatus", 0},
                      {"msgCount", 0},
                      {"stampCount", 0},
                      {"rank", rating.rank},
                      {"rating", rating.rating80},
                      {"dataType", 0},
                      {"countryCode", mStore.CountryOf(player.id)},
                      {"unreaadCount", unread}};
}

ordered_json ActionHandler::FriendReplyRecord(const PlayerRecord& player) {
  // A smaller record than FriendRecord, without online state or counters. It describes the player
  // who accepted or scanned, and goes to the other side.
  const Rating rating = PlayData::RatingOf(*PlayDataOf(player.id));
  return ordered_json{{"torvId", player.torvId},         {"playerId", player.id},
                      {"nickname", player.nickname},     {"imagePass", player.imagePass},
                      {"countryCode", mStore.CountryOf(player.id)}, {"rank", rating.rank},
                      {"rating", rating.rating80}};
}

ordered_json ActionHandler::CouponItem(const CouponRecord& coupon, int remaining) {
  // The count is a separate argument because it belongs to one holder, while the other fields are
  // the same for everyone who has the coupon.
  return ordered_json{{"sysId", coupon.id},        {"imageUrl", coupon.imageUrl}, {"content", coupon.content},
                      {"itype", coupon.itype},     {"num", remaining},            {"expiryDate", coupon.expiryDate}};
}

ordered_json ActionHandler::ChatPushRecord(const ChatRecord& message, const PlayerRecord& sender) {
  // This is the complete push message with its own "ret", not just a payload. The message itself
  // holds only player ids, so the name and picture come from the sender's record. nlohmann/json
  // turns a brace list made only of string-keyed pairs into an object, which is what nests the
  // fields under "data".
  return ordered_json{{"ret", 1},
                      {"data",
                       {{"sendId", message.sendId},
                        {"content", message.content},
                        {"type", message.type},
                        {"addTime", message.addTime},
                        {"nickname", sender.nickname},
                        {"imagePass", sender.imagePass}}}};
}

// ---- shops, boards and machines -------------------------------------------------------

ActionResult ActionHandler::BeaconShop(SessionState& state, std::int64_t playerId, const nlohmann::json& data) {
  const auto torvId = ShortText(data, "torvId", 64);
  if (!torvId || !OwnPlayerByTorvId(state, *torvId)) return ActionResult::Reject(kForeignTorvId);
  // The mere presence of beaconId decides the way in. A request with both fields goes by the
  // beacon, and a blank or overlong beaconId is refused rather than falling back to qrcode.
  const bool byBeacon = data.contains("beaconId");
  const auto key = byBeacon ? ShortText(data, "beaconId", 16) : ShortText(data, "qrcode", 128);
  if (!key) return Missing("a beacon id or a shop code");
  auto shop = byBeacon ? mStore.FindShopByBeacon(*key) : mStore.FindShopByQr(*key);
  if (!shop) return ActionResult::Reject("No shop was found here.");
  mStore.RecordVisit(playerId, shop->id);
  // Both fields are rewritten on every successful check-in. A beacon check-in sets them to 0, so a
  // later MachineList with an empty beacon id cannot return a shop scanned earlier. A refused
  // check-in returns before this and keeps the old values.
  state.qrShopId = byBeacon ? 0 : shop->id;
  state.qrShopAccountId = byBeacon ? 0 : state.accountId;
  // The pointer is null until SetWorldEvents is called. It is loaded once into a local, so the
  // test and the call use the same object even if it is replaced meanwhile.
  if (auto* events = Events()) events->CheckedIn(playerId, shop->id);
  return ActionResult::Ok(ShopRecordOf(*shop));
}

ActionResult ActionHandler::BoardByBeacon(SessionState&, std::int64_t, const nlohmann::json& data) {
  // A board's beacon id is a number and is looked up as the board's own id, whereas a shop's
  // beacon id is a text of up to 16 bytes.
  const auto beaconId = IdField(data, "beaconId");
  if (!beaconId) return Missing("the board's beacon id");
  auto board = mStore.GetBoard(*beaconId);
  if (!board) return ActionResult::Reject("No board was found here.");
  return ActionResult::Ok(ordered_json{{"beaconId", board->id}, {"machineName", board->name}});
}

ActionResult ActionHandler::MachineList(SessionState& state, std::int64_t playerId, const nlohmann::json& data) {
  const auto torvId = ShortText(data, "torvId", 64);
  if (!torvId || !OwnPlayerByTorvId(state, *torvId)) return ActionResult::Reject(kForeignTorvId);
  const auto beaconId = ShortText(data, "beaconId", 16, /*allowEmpty=*/true);
  if (!beaconId) return Missing("the shop's beacon id");
  std::optional<ShopRecord> shop;
  // A beacon id that is given decides alone: if it matches no shop, the request is refused and the
  // QR check-in is not consulted. The QR shop counts only while the same account is signed in, so
  // a new sign-in on this connection does not inherit it.
  if (!Trim(*beaconId).empty()) {
    shop = mStore.FindShopByBeacon(*beaconId);
  } else if (state.qrShopId != 0 && state.qrShopAccountId == state.accountId) {
    // Checked in by the shop's QR code: no beacon to name, the shop is the one checked in to.
    shop = mStore.GetShop(state.qrShopId);
  } else {
    return Missing("the shop's beacon id");
  }
  if (!shop) return ActionResult::Reject("No shop was found here.");
  ordered_json machines = ordered_json::array();
  // "logined" is about the acting player alone, while "count" is the machine's total. "onlineTag"
  // is a text here but a number in FriendRecord.
  for (const auto& m : mStore.ShopMachines(shop->id)) {
    machines.push_back(ordered_json{{"id", m.id},
                                    {"name", m.name},
                                    {"code", m.code},
                                    {"logined", mStore.IsEntered(MachineKind::ShopMachine, m.id, playerId) ? 1 : 0},
                                    {"count", m.entries},
                                    {"onlineTag", m.online ? "online" : "offline"}});
  }
  return ActionResult::Ok(ordered_json{{"machines", machines}});
}

ActionResult ActionHandler::MachineLogin(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto torvId = ShortText(data, "torvId", 64);
  // The player entered below is the one named by torvId, not the envelope's acting player, which
  // this action leaves unnamed.
  auto player = torvId ? OwnPlayerByTorvId(state, *torvId) : std::nullopt;
  if (!player) return ActionResult::Reject(kForeignTorvId);
  const auto machineId = IdField(data, "machineId");
  if (!machineId) return Missing("the machine's id");
  auto machine = mStore.GetMachine(*machineId);
  if (!machine) return ActionResult::Reject("The machine was not found.");
  // An offline or full machine is an outcome, not a bad request: Answer keeps the reply ok and
  // puts 0 in the envelope as well as in the payload, with the text for the user in "msg".
  if (!machine->online) return ActionResult::Answer(0, ordered_json{{"ret", 0}, {"msg", "This machine is offline."}});
  // The cap goes to the store with the entry instead of being compared with machine->entries here,
  // as that count was read earlier and may be out of date by now.
  if (mStore.Enter(MachineKind::ShopMachine, machine->id, player->id, "guest", kMaxShopMachineEntries) ==
      StoreResult::Full) {
    return ActionResult::Answer(0, ordered_json{{"ret", 0}, {"msg", "This machine is full."}});
  }
  return ActionResult::Ok(ordered_json{{"ret", 1}, {"msg", "Entered at " + machine->name + "."}});
}

ActionResult ActionHandler::MachineLogout(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto machineId = IdField(data, "machineId");
  if (!machineId) return Missing("the machine's id");
  auto machine = mStore.GetMachine(*machineId);
  if (!machine) return ActionResult::Reject("The machine was not found.");
  // The machine's online state is not tested, so a player can still leave one that went offline
  // after they entered.
  if (mStore.Leave(MachineKind::ShopMachine, machine->id, playerId) != StoreResult::Ok) {
    return ActionResult::Answer(0, ordered_json{{"ret", 0}, {"msg", "You are not entered at this machine."}});
  }
  return ActionResult::Ok(ordered_json{{"ret", 1}, {"msg", "Left " + machine->name + "."}});
}

ActionResult ActionHandler::BoardLogin(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto beaconId = IdField(data, "beaconId");
  if (!beaconId) return Missing("the board's beacon id");
  const auto loginType = ShortText(data, "loginType", 8);
  // The comparison is exact, so "Guest" or "guest " is refused even though it fits the 8 bytes.
  if (!loginType || (*loginType != "guest" && *loginType != "team")) return Missing("a login type, guest or team");
  auto board = mStore.GetBoard(*beaconId);
  if (!board) return ActionResult::Reject("No board was found here.");
  // A board has no entry cap to report: 0 is passed as the limit and the result is not read, so
  // this action has no "full" answer.
  mStore.Enter(MachineKind::Board, board->id, playerId, *loginType, 0);
  return ActionResult::Ok(ordered_json{{"msg", "ok"}});
}

ActionResult ActionHandler::QrScan(SessionState& state, std::int64_t, const nlohmann::json& data) {
  // Scanning only tells whether the code belongs to a machine or board. Nobody is entered until
  // QrConfirm is sent with the code again.
  const auto torvId = ShortText(data, "torvId", 64);
  if (!torvId || !OwnPlayerByTorvId(state, *torvId)) return ActionResult::Reject(kForeignTorvId);
  const auto qrcode = ShortText(data, "qrcode", 128);
  if (!qrcode) return Missing("the scanned code");
  // Any picture can be scanned: a code that is no machine's is an answer, not a bad request.
  if (!mStore.FindMachineByQr(*qrcode) && !mStore.FindBoardByQr(*qrcode)) {
    return ActionResult::Answer(0, ordered_json{{"ret", 0}, {"msg", "This code does not belong to a machine."}});
  }
  return ActionResult::Ok(ordered_json{{"ret", 1}, {"msg", "ok"}});
}

ActionResult ActionHandler::QrConfirm(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto torvId = ShortText(data, "torvId", 64);
  auto player = torvId ? OwnPlayerByTorvId(state, *torvId) : std::nullopt;
  if (!player) return ActionResult::Reject(kForeignTorvId);
  const auto qrcode = ShortText(data, "qrcode", 128);
  if (!qrcode) return Missing("the scanned code");
  // Each refusal carries the same three keys as a success, with an empty shopQrcode, so the caller
  // can read the payload the same way in every case.
  auto refused = [](const char* text) {
    return ActionResult::Answer(0, ordered_json{{"ret", 0}, {"msg", text}, {"shopQrcode", ""}});
  };
  // Nothing is kept from QrScan, so the code is looked up afresh and the machine's online state is
  // the one at confirmation. Machines are tried before boards, so a code known to both would enter
  // the machine.
  if (auto machine = mStore.FindMachineByQr(*qrcode)) {
    if (!machine->online) return refused("This machine is offline.");
    if (mStore.Enter(MachineKind::ShopMachine, machine->id, player->id, "guest", kMaxShopMachineEntries) ==
        StoreResult::Full) {
      return refused("This machine is full.");
    }
    // The entry has already been made by now, so a shop that cannot be found does not undo it; the
    // reply then carries an empty shopQrcode.
    auto shop = mStore.GetShop(machine->shopId);
    return ActionResult::Ok(ordered_json{
        {"ret", 1}, {"msg", "Entered at " + machine->name + "."}, {"shopQrcode", shop ? shop->qrcode : ""}});
  }
  if (auto board = mStore.FindBoardByQr(*qrcode)) {
    mStore.Enter(MachineKind::Board, board->id, player->id, "guest", 0);
    return ActionResult::Ok(ordered_json{{"ret", 1}, {"msg", "Entered at " + board->name + "."}, {"shopQrcode", ""}});
  }
  return refused("This code does not belong to a machine.");
}

// ---- shop messages and coupons --------------------------------------------------------

ActionResult ActionHandler::ShopMessageList(SessionState&, std::int64_t playerId, const nlohmann::json&) {
  // Starting from array() makes an empty result travel as [] rather than null, which a
  // default-made ordered_json would give. The other list actions do the same.
  ordered_json datas = ordered_json::array();
  for (const auto& s : mStore.ShopsWithMessages(playerId)) {
    datas.push_back(ordered_json{{"sysId", s.shop.id},
                                 {"shopIcon", s.shop.icon},
                                 {"shopname", s.shop.name},
                                 {"title", s.latestTitle},
                                 {"msgCount", s.unread}});
  }
  return ActionResult::Ok(ordered_json{{"datas", datas}});
}

ActionResult ActionHandler::MutedShopList(SessionState&, std::int64_t playerId, const nlohmann::json&) {
  ordered_json datas = ordered_json::array();
  for (const auto& s : mStore.MutedShops(playerId)) {
    datas.push_back(ordered_json{{"sysId", s.id}, {"shopIcon", s.icon}, {"shopname", s.name}});
  }
  return ActionResult::Ok(ordered_json{{"datas", datas}});
}

ActionResult ActionHandler::ShopMessageShow(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto shopId = IdField(data, "shopId");
  const auto status = IntField(data, "status");
  if (!shopId) return Missing("the shop's id");
  if (!status || (*status != 1 && *status != 2)) return Missing("a status, 1 to receive or 2 to stop");
  if (!mStore.GetShop(*shopId)) return ActionResult::Reject(kUnknownShop);
  // Status 2 mutes and 1 unmutes. FriendChatSet uses the numbers the other way round, with 1 as
  // the value that blocks, so the two conditions must not be merged.
  mStore.SetShopMuted(playerId, *shopId, *status == 2);
  return ActionResult::Ok(ordered_json{{"ret", 1}});
}

ActionResult ActionHandler::ShopMessageDetail(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto shopId = IdField(data, "shopId");
  if (!shopId) return Missing("the shop's id");
  auto shop = mStore.GetShop(*shopId);
  if (!shop) return ActionResult::Reject(kUnknownShop);
  ordered_json messages = ordered_json::array();
  for (const auto& m : mStore.ShopMessages(shop->id)) {
    messages.push_back(ordered_json{{"msgTitle", m.title}, {"content", m.content}});
  }
  // Fetching the detail is itself the act of reading: there is no separate read action for shop
  // messages as ChatRead is for chat.
  mStore.MarkShopMessagesRead(playerId, shop->id);
  return ActionResult::Ok(ordered_json{{"shopIcon", shop->icon}, {"shopName", shop->name}, {"msg", messages}});
}

ActionResult ActionHandler::CouponList(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto shopId = IdField(data, "shopId");
  if (!shopId) return Missing("the shop's id");
  // An unknown shop is refused here, so an empty coupon list can only mean that the player holds
  // none from a real shop.
  if (!mStore.GetShop(*shopId)) return ActionResult::Reject(kUnknownShop);
  ordered_json coupons = ordered_json::array();
  for (const auto& c : mStore.HeldCoupons(playerId, *shopId)) coupons.push_back(CouponItem(c, c.remaining));
  return ActionResult::Ok(ordered_json{{"coupons", coupons}});
}

ActionResult ActionHandler::CouponUse(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto couponId = IdField(data, "couponId");
  if (!couponId) return Missing("the coupon's id");
  auto coupon = mStore.GetCoupon(*couponId);
  if (!coupon) return ActionResult::Reject("The coupon was not found.");
  // Expiry dates are written in the same fixed form, so they compare as text.
  if (coupon->expiryDate <= UtcTimeText(NowSeconds())) {
    // An expired coupon never reaches UseCoupon, so its count stays as it was. A holder gets ret 3
    // with the number still held, and anyone else gets the same refusal as for a valid coupon that
    // is not theirs. A coupon counts as expired from the very second of its expiry date.
    for (const auto& held : mStore.HeldCoupons(playerId, coupon->shopId)) {
      if (held.id == coupon->id) return ActionResult::Ok(ordered_json{{"ret", 3}, {"num", held.remaining}});
    }
    return ActionResult::Reject("This coupon is not yours.");
  }
  int remaining = 0;
  // The payload's "ret" tells the outcome while the envelope's stays 1: 2 means used with more
  // left, 1 means the last one was used, 3 means nothing could be used. Someone holding two gets
  // ret 2 with num 1, then ret 1 with num 0; where the store reports NoneLeft the answer is ret 3
  // with num 0.
  switch (mStore.UseCoupon(coupon->id, playerId, &remaining)) {
    case StoreResult::Ok:
      return ActionResult::Ok(ordered_json{{"ret", remaining > 0 ? 2 : 1}, {"num", remaining}});
    case StoreResult::NoneLeft: return ActionResult::Ok(ordered_json{{"ret", 3}, {"num", 0}});
    default: return ActionResult::Reject("This coupon is not yours.");
  }
}

// ---- friends and chat -----------------------------------------------------------------

ActionResult ActionHandler::FriendList(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto page = IntField(data, "page");
  // The upper bound keeps the offset within an int: page 100000 gives 99999 * 20 = 1999980.
  if (!page || *page < 1 || *page > 100000) return Missing("a page number from 1");
  // One row more than a page is asked for, to learn whether another page follows without a count
  // query. Page 3 skips 40 rows and asks for 21; if all 21 come, the last is dropped and hasNext
  // is 1. Exactly 20 rows give hasNext 0.
  auto rows = mStore.Friends(playerId, static_cast<int>((*page - 1) * kFriendPageSize), kFriendPageSize + 1);
  const bool hasNext = rows.size() > static_cast<std::size_t>(kFriendPageSize);
  if (hasNext) rows.pop_back();
  ordered_json list = ordered_json::array();
  for (const auto& row : rows) list.push_back(FriendRecord(row.player, row.unread));
  return ActionResult::Ok(ordered_json{{"friendList", list}, {"hasNext", hasNext ? 1 : 0}});
}

ActionResult ActionHandler::FriendRequestsWaiting(SessionState&, std::int64_t playerId, const nlohmann::json&) {
  ordered_json datas = ordered_json::array();
  for (const auto& p : mStore.FriendRequestsTo(playerId)) datas.push_back(FriendRecord(p));
  return ActionResult::Ok(ordered_json{{"datas", datas}});
}

ActionResult ActionHandler::FriendReply(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "replyPlayerId");
  const auto status = IntField(data, "status");
  if (!otherId) return Missing("the asking player's id");
  if (!status || (*status != 1 && *status != 2)) return Missing("a status, 1 to accept or 2 to reject");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  // The request must run from the other player to this one. Without this test a player could make
  // anyone a friend by accepting a request that was never sent. The answer is ret 0 in the
  // payload, not a rejection.
  if (!mStore.HasFriendRequest(other->id, playerId)) return ActionResult::Ok(ordered_json{{"ret", 0}});
  ActionResult r = ActionResult::Ok(ordered_json{{"ret", 1}});
  if (*status == 2) {
    // A rejection only removes the request; no push tells the asking player.
    mStore.RemoveFriendRequest(other->id, playerId);
    return r;
  }
  mStore.AddFriendship(playerId, other->id);
  // The push goes to the account of the player who asked, but only to sessions where that player
  // is current, and carries the accepting player's record. If that record cannot be loaded the
  // friendship still stands and only the push is left out.
  if (auto me = mStore.GetPlayer(playerId)) {
    r.pushes.push_back({other->accountId, "friend.reply.push",
                        ordered_json{{"ret", 1}, {"data", {{"data", FriendReplyRecord(*me)}}}}, other->id});
  }
  return r;
}

ActionResult ActionHandler::FriendByQr(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "invitePlayerId");
  if (!otherId) return Missing("the player's id from the code");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  ActionResult r = ActionResult::Ok(ordered_json{{"ret", 1}, {"data", FriendRecord(*other)}});
  // Holding the other player's code replaces the request and its acceptance, so the friendship is
  // made at once. Scanning an existing friend gives the same reply but adds nothing and sends no
  // second push.
  if (!mStore.AreFriends(playerId, other->id)) {
    mStore.AddFriendship(playerId, other->id);
    // The scanned player's app learns of its new friend as of an accepted request.
    if (auto me = mStore.GetPlayer(playerId)) {
      r.pushes.push_back({other->accountId, "friend.reply.push",
                          ordered_json{{"ret", 1}, {"data", {{"data", FriendReplyRecord(*me)}}}}, other->id});
    }
  }
  return r;
}

ActionResult ActionHandler::FriendDelete(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "playerId");
  if (!otherId) return Missing("the friend's id");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  // Not being friends is reported as 2 in both the envelope and the payload, with an empty "data"
  // object, so the caller can tell it from a real removal.
  if (!mStore.RemoveFriendship(playerId, other->id)) {
    return ActionResult::Answer(2, ordered_json{{"ret", 2}, {"data", ordered_json::object()}});
  }
  return ActionResult::Ok(ordered_json{{"ret", 1}, {"data", ordered_json::object()}});
}

ActionResult ActionHandler::FriendChatSet(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "playerId");
  const auto status = IntField(data, "status");
  if (!otherId) return Missing("the friend's id");
  if (!status || (*status != 1 && *status != 2)) return Missing("a status, 1 to block or 2 to release");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  // The block is set on this player's side, against the other. ChatSend tests it with the
  // arguments swapped, because there the receiver is the one who may have blocked.
  if (!mStore.SetChatBlocked(playerId, other->id, *status == 1)) {
    return ActionResult::Answer(2, ordered_json{{"ret", 2}, {"data", ordered_json::object()}});
  }
  return ActionResult::Ok(ordered_json{{"ret", 1}, {"data", ordered_json::object()}});
}

ActionResult ActionHandler::FriendSearch(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto rank = ShortText(data, "rank", 8, true);
  const auto country = IntField(data, "country");
  const auto torvId = ShortText(data, "torvId", 64, true);
  const auto page = IntField(data, "page");
  if (!rank || !torvId) return Missing("a rank and a TORV ID, either may be empty");
  if (!country || *country < 0 || *country > 9999) return Missing("a country code, 0 for any");
  if (!page || *page < 1 || *page > 100000) return Missing("a page number from 1");
  // Trimming turns a blank torvId into an empty filter. The paging is the friend list's: one extra
  // row beyond the page decides hasNext.
  auto found = mStore.SearchPlayers(Trim(*torvId), static_cast<int>(*country), playerId,
                                    static_cast<int>((*page - 1) * kSearchPageSize), kSearchPageSize + 1);
  const bool hasNext = found.size() > static_cast<std::size_t>(kSearchPageSize);
  if (hasNext) found.pop_back();
  ordered_json datas = ordered_json::array();
  for (const auto& p : found) {
    // The rating comes from play data, so rank is tested here, after the store has cut the page. A
    // page can therefore carry fewer than 20 players, or none, while hasNext is 1; hasNext speaks
    // of the rows before this filter.
    if (!rank->empty() && PlayData::RatingOf(*PlayDataOf(p.id)).rank != *rank) {
      continue;
    }
    datas.push_back(ordered_json{
        {"playerId", p.id}, {"nickname", p.nickname}, {"imagePass", p.imagePass}, {"countryCode", mStore.CountryOf(p.id)}});
  }
  return ActionResult::Ok(ordered_json{{"datas", datas}, {"hasNext", hasNext ? 1 : 0}});
}

ActionResult ActionHandler::FriendInvite(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "invitePlayerId");
  if (!otherId) return Missing("the player's id");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  // Existing friends get ret 0 and nothing else happens: no request is stored, no push is sent and
  // the simulator is not told.
  if (mStore.AreFriends(playerId, other->id)) return ActionResult::Ok(ordered_json{{"ret", 0}});
  mStore.AddFriendRequest(playerId, other->id);
  ActionResult r = ActionResult::Ok(ordered_json{{"ret", 1}});
  if (auto me = mStore.GetPlayer(playerId)) {
    r.pushes.push_back({other->accountId, "friend.invite.push",
                        ordered_json{{"ret", 1}, {"data", {{"data", FriendRecord(*me)}}}}, other->id});
  }
  // Told after the request is stored, so a listener that answers at once will find it there.
  if (auto* events = Events()) events->FriendRequested(playerId, other->id);
  return r;
}

ActionResult ActionHandler::ChatList(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "playerId");
  if (!otherId) return Missing("the friend's id");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  // The history can be read only while the two are friends, so ending a friendship closes it to
  // both.
  if (!mStore.AreFriends(playerId, other->id)) return ActionResult::Reject(kNotFriends);
  ordered_json datas = ordered_json::array();
  // Listing leaves the messages' read state alone; the app reports reading with ChatRead.
  for (const auto& m : mStore.Conversation(playerId, other->id, kChatHistory)) {
    datas.push_back(ordered_json{{"chatId", m.id},
                                 {"sendId", m.sendId},
                                 {"receiveId", m.receiveId},
                                 {"content", m.content},
                                 {"type", m.type},
                                 {"status", m.status},
                                 {"addTime", m.addTime}});
  }
  return ActionResult::Ok(ordered_json{{"datas", datas}});
}

ActionResult ActionHandler::ChatSend(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "receiveId");
  const auto content = ShortText(data, "content", kMaxChatBytes);
  const auto type = IntField(data, "type");
  if (!otherId) return Missing("the friend's id");
  if (!content) return Missing("a message of at most 1000 bytes");
  if (!type || *type < 1 || *type > 99) return Missing("a message type");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  if (!mStore.AreFriends(playerId, other->id)) return ActionResult::Reject(kNotFriends);
  // Asks whether the receiver has blocked the sender, not the reverse. The message is neither
  // stored nor pushed, and the sender learns of it through ret 0 with a text.
  if (mStore.IsChatBlocked(other->id, playerId)) {
    return ActionResult::Ok(ordered_json{{"ret", 0}, {"msg", "This friend does not take messages from you."}});
  }
  // The push needs the sender's name and picture, so the record is fetched before anything is
  // stored; a failure here refuses the request without leaving a message behind.
  auto me = mStore.GetPlayer(playerId);
  if (!me) return ActionResult::Reject(kUnknownPlayer);
  ChatRecord message;
  message.sendId = playerId;
  message.receiveId = other->id;
  message.content = *content;
  message.type = static_cast<int>(*type);
  // The time is the server's, in universal time, and not a value from the request, so both sides
  // see the same time whatever their clocks say.
  message.addTime = UtcTimeText(NowSeconds());
  message.id = mStore.AddChatMessage(message);
  ActionResult r = ActionResult::Ok(ordered_json{{"ret", 1}});
  r.pushes.push_back({other->accountId, "chat.msg.receive", ChatPushRecord(message, *me), other->id});
  if (auto* events = Events()) events->ChatSent(playerId, other->id, *content);
  return r;
}

ActionResult ActionHandler::ChatRead(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto otherId = IdField(data, "sendPlayerId");
  if (!otherId) return Missing("the friend's id");
  auto other = OtherPlayer(playerId, *otherId);
  if (!other) return ActionResult::Reject(kUnknownPlayer);
  // The other player is the sender and this one the reader, so only messages received are marked,
  // not those this player sent. Friendship is not required, unlike for listing and sending.
  mStore.MarkChatRead(other->id, playerId);
  return ActionResult::Ok(ordered_json{{"ret", 1}});
}

}  // namespace torv::devserver
