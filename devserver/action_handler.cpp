/*
 * Answers the app's named requests. Handle finds the member function for a name, checks the
 * session's sign-in and its claim to the named player unless the action is open, runs the
 * function, and turns a standard exception into a rejection. Handlers check the fields of the
 * request, work through mStore, and change the caller's SessionState, marking the result signedIn
 * or signedOut when the account of the session changes. The settings and the random generator are
 * shared between calls and guarded by mMutex; finished play data replies are kept under a mutex of
 * their own. PlayGame is not reached by name: it records a simulated game and returns the push
 * that announces it.
 */
#include "devserver/action_handler.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "devserver/request_fields.h"
#include "devserver/secrets.h"
#include "devserver/wire.h"

namespace torv::devserver {
namespace {

// Ratings go out as text with two decimals, so 7.5 becomes "7.50". snprintf cuts off whatever does
// not fit the 32 bytes, terminator included.
std::string Decimal2(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Bytes, not characters: a nickname written in three-byte characters ends at 21 of them (63
// bytes).
constexpr std::size_t kMaxNicknameBytes = 64;
// Login, Register and UpdateAccount share this bound, so a password accepted when it was set also
// passes the length check at sign-in. It also caps the text handed to the hashing.
constexpr std::size_t kMaxPasswordBytes = 128;

const char* const kNotSignedIn = "Please sign in first.";
// Also the answer for a player that does not exist, so the reply does not tell a missing player
// from somebody else's.
const char* const kForeignPlayer = "This player does not belong to the signed-in account.";

}  // namespace

// mNobodysHash is the hash of a random password that is kept nowhere. It uses the configured
// iteration count, so checking against it costs as much as checking a hash made with the same
// settings; Login relies on that. Construction therefore takes one full password hashing.
ActionHandler::ActionHandler(Store& store, ActionSettings settings)
    : mStore(store),
      mSettings(settings),
      mRandom(std::random_device{}()),
      mNobodysHash(HashPassword(RandomHex(16), settings.passwordIterations)) {}

// Both values change under one lock, so a copy taken by Settings() holds either the old pair or
// the new one, not a mix.
void ActionHandler::SetVersions(int minimumVersion, int latestVersion) {
  std::lock_guard lock(mMutex);
  mSettings.minimumVersion = minimumVersion;
  mSettings.latestVersion = latestVersion;
}

// Returns a copy, so a handler can go on using it without the lock while SetVersions replaces the
// values.
ActionSettings ActionHandler::Settings() const {
  std::lock_guard lock(mMutex);
  return mSettings;
}

// Handle runs these without the sign-in and ownership checks, so their handlers may see account 0
// and a player id exactly as the request sent it. A name added here needs a handler that makes its
// own checks, as Init does.
bool ActionHandler::IsOpenAction(const std::string& name) {
  return name == "user.login" || name == "account.user.register" || name == "account.guest.register" ||
         name == "zeapp.init";
}

// Exact, case-sensitive lookup of the handler for an action; nullptr means unknown. Handle and
// IsKnownAction both use it, so a new action needs its entry only here, plus one in the predicates
// below or above that apply to it.
ActionHandler::Handler ActionHandler::Find(const std::string& name) {
  static const std::pair<const char*, Handler> table[] = {
      {"user.login", &ActionHandler::Login},
      {"account.user.register", &ActionHandler::Register},
      {"account.guest.register", &ActionHandler::GuestRegister},
      {"account.user.update", &ActionHandler::UpdateAccount},
      {"account.user.clean", &ActionHandler::CleanAccount},
      {"player.card", &ActionHandler::PlayerCard},
      {"player.list", &ActionHandler::PlayerList},
      {"player.create", &ActionHandler::PlayerCreate},
      {"player.update", &ActionHandler::PlayerUpdate},
      {"player.delete", &ActionHandler::PlayerDelete},
      {"player.switch", &ActionHandler::PlayerSwitch},
      {"player.master.card", &ActionHandler::MasterCard},
      {"playerdata.all", &ActionHandler::PlayDataAll},
      {"playerdata.score.history", &ActionHandler::ScoreHistory},
      {"zeapp.version", &ActionHandler::Version},
      {"zeapp.init", &ActionHandler::Init},
      {"user.devicetoken.sync", &ActionHandler::DeviceToken},
      {"gc.test", &ActionHandler::PushTest},
      {"logout", &ActionHandler::Logout},
      {"beacon.shop", &ActionHandler::BeaconShop},
      {"torvboard.beacon.main", &ActionHandler::BoardByBeacon},
      {"beacon.main", &ActionHandler::MachineList},
      {"beacon.login", &ActionHandler::MachineLogin},
      {"beacon.logout", &ActionHandler::MachineLogout},
      {"torvboard.beacon.login", &ActionHandler::BoardLogin},
      {"qrcode.scanning", &ActionHandler::QrScan},
      {"qrcode.confirm", &ActionHandler::QrConfirm},
      {"shopmsg.main", &ActionHandler::ShopMessageList},
      {"shopmsg.noreceive.list", &ActionHandler::MutedShopList},
      {"shopmsg.show", &ActionHandler::ShopMessageShow},
      {"shopmsg.detail", &ActionHandler::ShopMessageDetail},
      {"coupon.main", &ActionHandler::CouponList},
      {"coupon.used", &ActionHandler::CouponUse},
      {"friend.list", &ActionHandler::FriendList},
      {"friend.invite.list", &ActionHandler::FriendRequestsWaiting},
      {"friend.reply", &ActionHandler::FriendReply},
      {"friend.qrcode.invite", &ActionHandler::FriendByQr},
      {"friend.delete", &ActionHandler::FriendDelete},
      {"friend.chat.set", &ActionHandler::FriendChatSet},
      {"friend.search", &ActionHandler::FriendSearch},
      {"friend.invite", &ActionHandler::FriendInvite},
      {"chat.msg.list", &ActionHandler::ChatList},
      {"chat.msg.send", &ActionHandler::ChatSend},
      {"chat.msg.read", &ActionHandler::ChatRead},
  };
  for (const auto& [n, h] : table) {
    if (name == n) return h;
  }
  return nullptr;
}

// These are the actions whose handlers call HashPassword or VerifyPassword, work whose cost grows
// with the iteration count. Keep the list in step when another handler starts to do so.
bool ActionHandler::HashesPasswords(const std::string& name) {
  return name == "user.login" || name == "account.user.register" || name == "account.guest.register" ||
         name == "account.user.update";
}

// The two actions that end in the store's CreateAccount; both also appear in IsOpenAction and
// HashesPasswords.
bool ActionHandler::CreatesAccount(const std::string& name) {
  return name == "account.user.register" || name == "account.guest.register";
}

bool ActionHandler::IsKnownAction(const std::string& name) { return Find(name) != nullptr; }

// The order matters: the name first, then the sign-in, then the player. playerId is a local copy,
// so a handler behind the checks receives the resolved id and not the 0 that may have been sent.
// Player ids inside data are not looked at here; handlers that change such a player check it with
// OwnPlayer.
ActionResult ActionHandler::Handle(SessionState& state, const std::string& name, std::int64_t playerId,
                                   const nlohmann::json& data) {
  Handler handler = Find(name);
  if (!handler) return ActionResult::Reject("Unknown action.");
  if (!IsOpenAction(name)) {
    // This must come before the ownership test below, which compares against accountId. That test
    // also refuses an unknown player, because an empty optional is unequal to every account id.
    if (state.accountId == 0) return ActionResult::Reject(kNotSignedIn);
    // 0 stands for the session's own current player.
    if (playerId == 0) playerId = state.currentPlayerId;
    // Only the owner is needed here, and the store keeps it: no row is read per request.
    if (playerId <= 0 || mStore.PlayerOwner(playerId) != state.accountId) return ActionResult::Reject(kForeignPlayer);
  }
  // Handlers may let errors through: the JSON library's exceptions, for one, derive from
  // std::exception and end here as a rejection instead of reaching the caller.
  try {
    return (this->*handler)(state, playerId, data);
  } catch (const std::exception&) {
    // The details stay out of the reply; the request fails as a whole.
    return ActionResult::Reject("The server could not complete the request.");
  }
}

// Gives a document in every case, so callers dereference the result without a test. A player
// without play data gets the shared empty document.
std::shared_ptr<const nlohmann::json> ActionHandler::PlayDataOf(std::int64_t playerId) {
  // Built once and shared. Because it is the same object each time, the pointer comparison in
  // AllReplyFrame also matches for players without play data.
  static const auto empty = std::make_shared<const nlohmann::json>(PlayData::Empty());
  auto data = mStore.PlayDataOf(playerId);
  return data ? data : empty;
}

// For player ids that arrive inside the request data, which Handle has not checked. It reads the
// whole row, and gives nothing for a missing player, a foreign one or a session without an
// account.
std::optional<PlayerRecord> ActionHandler::OwnPlayer(const SessionState& state, std::int64_t playerId) {
  if (state.accountId == 0 || playerId <= 0) return std::nullopt;
  auto player = mStore.GetPlayer(playerId);
  if (!player || player->accountId != state.accountId) return std::nullopt;
  return player;
}

// The minimum is tested first, since a version below it is usually below the latest too. With
// minimum 10 and latest 12, version 9 gives "upgrade_must", 10 and 11 give "upgrade", and 12 or
// higher gives "nomal".
std::string ActionHandler::VersionStatus(int version, int minimumVersion, int latestVersion) {
  if (version < minimumVersion) return "upgrade_must";
  if (version < latestVersion) return "upgrade";
  return "nomal";
}

// The name must match an entry exactly, including case: "Japan" gives 1392, "japan" falls through
// to 9999.
int ActionHandler::CountryFromLanguage(const std::string& language) {
  // Every country the app knows: 1000 plus the ISO 3166-1 numeric code.
  static const std::pair<const char*, int> table[] = {
      {"None", 0},
      {"AmericanSamoa", 1016}, {"Andorra", 1020}, {"AntiguaandBarbuda", 1028}, {"Argentina", 1032},
      {"Australia", 1036}, {"Austria", 1040}, {"Bahamas", 1044}, {"Armenia", 1051}, {"Barbados", 1052},
      {"Belgium", 1056}, {"Bermuda", 1060}, {"Bolivia", 1068}, {"Botswana", 1072}, {"Brazil", 1076},
      {"Belize", 1084}, {"VirginIslandsBritish", 1092}, {"Cameroon", 1120}, {"Canada", 1124}, {"Chile", 1152},
      {"China", 1156}, {"Taiwan", 1158}, {"Colombia", 1170}, {"CostaRica", 1188}, {"Czechia", 1203},
      {"Denmark", 1208}, {"Dominica", 1212}, {"Ecuador", 1218}, {"Ethiopia", 1231}, {"Eritrea", 1232},
      {"Estonia", 1233}, {"France", 1250}, {"Germany", 1276}, {"Greece", 1300}, {"Greenland", 1304},
      {"Grenada", 1308}, {"Honduras", 1340}, {"HongKong", 1344}, {"India", 1356}, {"Indonesia", 1360},
      {"Ireland", 1372}, {"Israel", 1376}, {"Italy", 1380}, {"C\u00f4tedIvoire", 1384}, {"Jamaica", 1388},
      {"Japan", 1392}, {"Jordan", 1400}, {"Kenya", 1404}, {"NorthKorea", 1408}, {"SouthKorea", 1410},
      {"Kuwait", 1414}, {"Latvia", 1428}, {"Liechtenstein", 1438}, {"Lithuania", 1440}, {"Luxembourg", 1442},
      {"Macao", 1446}, {"Madagascar", 1450}, {"Malaysia", 1458}, {"Mali", 1466}, {"Malta", 1470},
      {"Mexico", 1484}, {"Monaco", 1492}, {"Moldova", 1498}, {"Montserrat", 1500}, {"Oman", 1512},
      {"Netherlands", 1528}, {"NewZealand", 1554}, {"Nicaragua", 1558}, {"Niger", 1562}, {"Nigeria", 1566},
      {"Norway", 1578}, {"Panama", 1591}, {"Paraguay", 1600}, {"Peru", 1604}, {"Philippines", 1608},
      {"Poland", 1616}, {"Portugal", 1620}, {"PuertoRico", 1630}, {"Qatar", 1634}, {"Romania", 1642},
      {"Russian", 1643}, {"StKittsAndNevis", 1659}, {"Anguilla", 1660}, {"StLucia", 1662},
      {"StVincentandtheGrenadines", 1670}, {"SaudiArabia", 1682}, {"Senegal", 1686}, {"Singapore", 1702},
      {"Slovakia", 1703}, {"VietNam", 1704}, {"Slovenia", 1705}, {"SouthAfrica", 1710}, {"Spain", 1724},
      {"SouthSudan", 1728}, {"Suriname", 1740}, {"Sweden", 1752}, {"Switzerland", 1756}, {"Thailand", 1764},
      {"TrinidadandTobago", 1780}, {"UnitedArabEmirates", 1784}, {"Tunisia", 1788}, {"Turkey", 1792},
      {"Uganda", 1800}, {"Ukraina", 1804}, {"Macedonia", 1807}, {"Egypt", 1818}, {"UnitedKingdom", 1826},
      {"UnitedStates", 1840}, {"Uruguay", 1858}, {"OtherCountry", 9999},
  };
  for (const auto& [n, code] : table) {
    if (language == n) return code;
  }
  // No language at all, as when Register gets none, stays 0; a name that is not in the table
  // counts as OtherCountry.
  return language.empty() ? 0 : 9999;
}

// Checks the form only, in one pass over each part. Callers trim the address first, because a
// blank at either end would fail here.
bool ActionHandler::IsValidMail(const std::string& mail) {
  if (mail.empty() || mail.size() > 254) return false;
  // local@domain.tld: letters, digits and ._%+- before the "@", letters, digits, dots and
  // hyphens after it, ending in a dot and a 2- to 24-letter top-level name.
  const auto at = mail.find('@');
  // Refuses an address with no "@", with nothing before it, or with a second one after it. From
  // here on, at is the only "@".
  if (at == std::string::npos || at == 0 || mail.find('@', at + 1) != std::string::npos) return false;
  // The cast is needed because isalnum is undefined for negative values, which bytes above 127
  // become where char is signed.
  const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t i = 0; i < at; ++i) {
    const char c = mail[i];
    if (!alnum(c) && std::string_view("._%+-").find(c) == std::string_view::npos) return false;
  }
  // The last dot separates the top-level name. In "a.b@host" it stands at 1, before the "@" at 3,
  // so the address has no dotted domain and is refused. A dot right after the "@", as in "a@.com",
  // leaves the domain name empty and is refused too.
  const auto dot = mail.rfind('.');
  if (dot == std::string::npos || dot <= at + 1) return false;
  for (size_t i = at + 1; i < dot; ++i) {
    const char c = mail[i];
    if (!alnum(c) && c != '.' && c != '-') return false;
  }
  const size_t tld = mail.size() - dot - 1;
  if (tld < 2 || tld > 24) return false;
  for (size_t i = dot + 1; i < mail.size(); ++i) {
    if (!std::isalpha(static_cast<unsigned char>(mail[i]))) return false;
  }
  return true;
}

// Accepts 6 to 15 code points. Six characters of three bytes each are 18 bytes but count as 6, so
// they pass, where a byte count would refuse them.
bool ActionHandler::IsValidTorvId(const std::string& torvId) {
  // Characters, not bytes: a TORV ID in Japanese script takes three bytes a character.
  // The text arrived as JSON, so it is valid UTF-8; every byte that does not continue a
  // sequence starts a code point.
  const auto characters = std::count_if(torvId.begin(), torvId.end(), [](char c) {
    // Continuation bytes have the bit pattern 10xxxxxx, so masking with 0xC0 leaves 0x80 for
    // exactly those.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  // Trimming serves only to refuse an ID made of blanks. Blanks around other text count towards
  // the length, and PlayerCreate and PlayerUpdate store the ID as it was sent.
  return !Trim(torvId).empty() && characters >= 6 && characters <= 15;
}

// Draws "TV" and eight random digits, ten characters in all and so within IsValidTorvId's range,
// until the store knows no such ID. This does not reserve the ID: CreateAccount has the last word
// and refuses one taken in the meantime.
std::string ActionHandler::NewTorvId() {
  for (;;) {
    std::string id;
    {
      // mRandom is shared, so drawing needs the lock. The inner block ends before the store is
      // asked, which keeps a database read out from under mMutex.
      std::lock_guard lock(mMutex);
      std::uniform_int_distribution<int> digit(0, 9);
      id = "TV";
      for (int i = 0; i < 8; ++i) id.push_back(static_cast<char>('0' + digit(mRandom)));
    }
    if (!mStore.TorvIdExists(id)) return id;
  }
}

// The player block of a sign-in reply. The ids, the rating and the country code go out as strings
// here, while PlayerCard and PlayerList send ids as numbers; keep the two forms apart when
// changing either.
ordered_json ActionHandler::PlayerResponse(const AccountRecord& account, const PlayerRecord& player) {
  // The pointer must outlive the reference taken from it: it keeps this document alive even if the
  // store replaces the player's play data meanwhile.
  const auto playDataRef = PlayDataOf(player.id);
  const auto& playData = *playDataRef;
  const Rating rating = PlayData::RatingOf(playData);
  ordered_json p;
  p["userNo"] = std::to_string(account.id);
  p["playerId"] = std::to_string(player.id);
  p["imagePass"] = player.imagePass;
  p["nickname"] = player.nickname;
  p["torvId"] = player.torvId;
  p["ratingUpVal"] = rating.upVal;
  p["rating"] = Decimal2(rating.rating80);
  p["rank"] = rating.rank;
  p["countryCode"] = std::to_string(account.countryCode);
  // A document without this field counts as 0 games.
  p["totalOlgame"] = playData.value("totalOlgame", 0);
  p["friendCount"] = mStore.FriendCount(player.id);
  p["inviteCount"] = static_cast<int>(mStore.FriendRequestsTo(player.id).size());
  p["loginedShopCount"] = account.loginedShopCount;
  return p;
}

// Shared by Login, Register and GuestRegister. The password is null for Login, which then sends
// back neither the mail address nor the password; the two registrations pass the plain text so
// that the app learns what to sign in with.
ordered_json ActionHandler::SignInReply(const AccountRecord& account, const PlayerRecord& player,
                                        const std::string* password) {
  ordered_json out;
  if (password) {
    out["email"] = account.mail;
    out["password"] = *password;
  }
  out["player"] = PlayerResponse(account, player);
  out["games"] = PlayData::Games(*PlayDataOf(player.id));
  out["friendList"] = ordered_json::array();
  return out;
}

// The session is changed only after every check has passed, so a refused sign-in leaves an earlier
// one in place. The id in the request's userNo field is the mail address.
ActionResult ActionHandler::Login(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto mail = TextField(data, "userNo");
  const auto password = TextField(data, "password");
  const char* refused = "The mail address or the password is not correct.";
  // One text serves for missing fields, an overlong password, an unknown address and a wrong
  // password, so the reply does not say which it was.
  if (!mail || !password || password->size() > kMaxPasswordBytes) return ActionResult::Reject(refused);
  auto account = mStore.FindAccountByMail(Trim(*mail));
  if (!account) {
    // The result is ignored on purpose. The call spends the time a real check takes, so that an
    // unknown address is not answered noticeably faster than a wrong password.
    VerifyPassword(*password, mNobodysHash);
    return ActionResult::Reject(refused);
  }
  if (!VerifyPassword(*password, account->passwordHash)) return ActionResult::Reject(refused);
  auto master = mStore.GetPlayer(account->masterPlayerId);
  // If the master card's player has no row, the first player the store lists stands in, so the
  // account can still be used.
  if (!master) {
    auto players = mStore.Players(account->id);
    if (players.empty()) return ActionResult::Reject("This account has no player.");
    master = players.front();
  }
  state.accountId = account->id;
  state.currentPlayerId = master->id;
  ActionResult r = ActionResult::Ok(SignInReply(*account, *master, nullptr));
  r.signedIn = true;
  return r;
}

// Creates the account and signs the session in to it at once. The password is hashed before the
// store is called, and only the hash goes into the record.
ActionResult ActionHandler::Register(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto mail = TextField(data, "email");
  const auto password = TextField(data, "password");
  if (!mail || !IsValidMail(Trim(*mail))) return ActionResult::Reject("Please enter a valid mail address.");
  if (!password || password->empty() || password->size() > kMaxPasswordBytes) {
    return ActionResult::Reject("Please enter a password.");
  }
  AccountRecord account;
  account.mail = Trim(*mail);
  account.passwordHash = HashPassword(*password, Settings().passwordIterations);
  account.language = TextField(data, "language").value_or("");
  account.countryCode = CountryFromLanguage(account.language);
  PlayerRecord player;
  player.torvId = NewTorvId();
  player.nickname = "Player";
  std::int64_t accountId = 0, playerId = 0;
  // CreateAccount leaves nothing behind when it refuses, so a rejection needs no clean-up. A TORV
  // ID taken since NewTorvId looked ends in the default case, and the app can try again.
  switch (mStore.CreateAccount(account, player, PlayData::Empty(), &accountId, &playerId)) {
    case StoreResult::Ok: break;
    case StoreResult::MailTaken: return ActionResult::Reject("This mail address is already registered.");
    default: return ActionResult::Reject("The account could not be created.");
  }
  // Read back because the local records lack what the store assigned, such as their ids, which the
  // reply contains.
  auto stored = mStore.GetAccount(accountId);
  auto first = mStore.GetPlayer(playerId);
  state.accountId = accountId;
  state.currentPlayerId = playerId;
  ActionResult r = ActionResult::Ok(SignInReply(*stored, *first, &*password));
  r.signedIn = true;
  return r;
}

// Takes nothing from the request: address, password and TORV ID are all generated.
ActionResult ActionHandler::GuestRegister(SessionState& state, std::int64_t, const nlohmann::json&) {
  // The account record holds only the hash, so the reply to this request is the one place where
  // the app gets the generated password.
  const std::string password = RandomPassword(12);
  AccountRecord account;
  // The random part keeps guest addresses apart. Should one occur twice, CreateAccount refuses it
  // and the request is rejected.
  account.mail = "guest-" + RandomHex(6) + "@guest.torvcard.test";
  account.passwordHash = HashPassword(password, Settings().passwordIterations);
  // Makes PlayerCreate apply maxGuestPlayers, until UpdateAccount gives the account its own
  // sign-in data.
  account.isGuest = true;
  PlayerRecord player;
  player.torvId = NewTorvId();
  player.nickname = "Guest";
  std::int64_t accountId = 0, playerId = 0;
  if (mStore.CreateAccount(account, player, PlayData::Empty(), &accountId, &playerId) != StoreResult::Ok) {
    return ActionResult::Reject("The guest account could not be created.");
  }
  auto stored = mStore.GetAccount(accountId);
  auto first = mStore.GetPlayer(playerId);
  state.accountId = accountId;
  state.currentPlayerId = playerId;
  ActionResult r = ActionResult::Ok(SignInReply(*stored, *first, &password));
  r.signedIn = true;
  return r;
}

// Both fields are required, so a change of the address alone must still carry a password. A guest
// account becomes a regular one this way and keeps its players.
ActionResult ActionHandler::UpdateAccount(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto mail = TextField(data, "email");
  const auto password = TextField(data, "password");
  if (!mail || !IsValidMail(Trim(*mail))) return ActionResult::Reject("Please enter a valid mail address.");
  if (!password || password->empty() || password->size() > kMaxPasswordBytes) {
    return ActionResult::Reject("Please enter a password.");
  }
  const auto hash = HashPassword(*password, Settings().passwordIterations);
  // The bindings further down are ended only after this has succeeded; a refused change leaves the
  // other devices able to resume. This connection's own binding is kept, so the app that made the
  // change need not sign in again.
  switch (mStore.UpdateCredentials(state.accountId, Trim(*mail), hash)) {
    case StoreResult::Ok: break;
    case StoreResult::MailTaken: return ActionResult::Reject("This mail address is already registered.");
    default: return ActionResult::Reject("The account could not be updated.");
  }
  // Whoever held the old password must not resume a sign-in made with it.
  mStore.UnbindDevices(state.accountId, state.connectTokenDigest);
  return ActionResult::Ok(ordered_json{{"msg", "ok"}, {"email", Trim(*mail)}, {"password", *password}});
}

// The session is cleared only once the store has deleted the account. On failure it stays signed
// in and the user can try again.
ActionResult ActionHandler::CleanAccount(SessionState& state, std::int64_t, const nlohmann::json&) {
  if (mStore.DeleteAccount(state.accountId) != StoreResult::Ok) {
    return ActionResult::Reject("The account could not be deleted.");
  }
  state.accountId = 0;
  state.currentPlayerId = 0;
  ActionResult r = ActionResult::Ok(ordered_json{{"msg", "ok"}});
  r.signedOut = true;
  return r;
}

// Shows the card of whichever player data names, which may belong to another account; Handle has
// checked only the player making the request.
ActionResult ActionHandler::PlayerCard(SessionState&, std::int64_t, const nlohmann::json& data) {
  const auto id = IntField(data, "playerId");
  std::optional<PlayerRecord> player;
  std::optional<AccountRecord> account;
  int friendCount = 0;
  if (id) {
    // Groups the three reads into one batch that lasts until the end of this block. They stay
    // together because the account and the friend count depend on the player found first.
    const auto reads = mStore.ReadTogether();
    player = mStore.GetPlayer(*id);
    if (player) {
      account = mStore.GetAccount(player->accountId);
      friendCount = mStore.FriendCount(player->id);
    }
  }
  if (!player) return ActionResult::Reject("The player was not found.");
  // Outside the batch: play data read from the database is kept, and what is kept must not
  // come from a transaction begun before a change it was told of.
  const auto playDataRef = PlayDataOf(player->id);
  const auto& playData = *playDataRef;
  const Rating rating = PlayData::RatingOf(playData);
  ordered_json card;
  card["friendCount"] = friendCount;
  card["playerId"] = player->id;
  card["imagePass"] = player->imagePass;
  card["nickname"] = player->nickname;
  card["torvId"] = player->torvId;
  card["rating"] = Decimal2(rating.rating80);
  card["rank"] = rating.rank;
  // The country belongs to the account. If the account is gone by the time it is read, the card
  // shows 0.
  card["countryCode"] = account ? account->countryCode : 0;
  card["color"] = player->color;
  card["backgroundType"] = player->backgroundType;
  card["backgroundIndex"] = player->backgroundIndex;
  card["game01"] = PlayData::ZeroOneAverage(playData, "s80");
  card["cricket"] = PlayData::CricketAverage(playData, "s80");
  card["countup"] = PlayData::PracticeAverage(playData, 201);
  return ActionResult::Ok(ordered_json{{"data", card}});
}

ActionResult ActionHandler::PlayerList(SessionState& state, std::int64_t, const nlohmann::json&) {
  std::optional<AccountRecord> account;
  std::vector<PlayerRecord> rows;
  {
    // The inner block ends the batch before the loop calls PlayDataOf, for the reason given in
    // PlayerCard.
    const auto reads = mStore.ReadTogether();
    account = mStore.GetAccount(state.accountId);
    rows = mStore.Players(state.accountId);
  }
  ordered_json players = ordered_json::array();
  for (const auto& p : rows) {
    const Rating rating = PlayData::RatingOf(*PlayDataOf(p.id));
    // Exactly the player whose id equals the account's masterPlayerId gets masterCard 1; without
    // an account row, all get 0.
    players.push_back(ordered_json{{"playerId", p.id},
                                   {"imagePass", p.imagePass},
                                   {"nickname", p.nickname},
                                   {"torvId", p.torvId},
                                   {"rating", Decimal2(rating.rating80)},
                                   {"rank", rating.rank},
                                   {"iorder", p.iorder},
                                   {"masterCard", account && account->masterPlayerId == p.id ? 1 : 0}});
  }
  return ActionResult::Ok(ordered_json{{"players", players}});
}

// The new player does not become the current one; the app has to send a player.switch for that.
ActionResult ActionHandler::PlayerCreate(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto torvId = TextField(data, "torvId");
  const auto nickname = TextField(data, "nickname");
  if (!torvId || !IsValidTorvId(*torvId)) return ActionResult::Reject("The TORV ID must have 6 to 15 characters.");
  if (!nickname || Trim(*nickname).empty() || nickname->size() > kMaxNicknameBytes) {
    return ActionResult::Reject("Please enter a nickname.");
  }
  // Needed for the guest flag, which decides between the two player limits.
  auto account = mStore.GetAccount(state.accountId);
  if (!account) return ActionResult::Reject(kNotSignedIn);
  const auto settings = Settings();
  PlayerRecord player;
  player.accountId = state.accountId;
  player.torvId = *torvId;
  player.nickname = *nickname;
  std::int64_t playerId = 0;
  // The limit is passed along rather than tested here, so that the store can count the players and
  // insert the new one in a single call.
  switch (mStore.CreatePlayer(player, PlayData::Empty(),
                              account->isGuest ? settings.maxGuestPlayers : settings.maxPlayers, &playerId)) {
    case StoreResult::Ok: break;
    case StoreResult::PlayerLimit: return ActionResult::Reject("No more players can be added to this account.");
    case StoreResult::TorvIdTaken: return ActionResult::Reject("This TORV ID is already in use.");
    default: return ActionResult::Reject("The player could not be created.");
  }
  state.createdPlayerIds.push_back(playerId);
  return ActionResult::Ok(ordered_json{{"playerId", playerId}});
}

ActionResult ActionHandler::PlayerUpdate(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto id = IntField(data, "playerId");
  const auto torvId = TextField(data, "torvId");
  const auto nickname = TextField(data, "nickname");
  // The player to change is named in data and may differ from the one Handle checked, so ownership
  // is tested again.
  if (!id || !OwnPlayer(state, *id)) return ActionResult::Reject(kForeignPlayer);
  if (!torvId || !IsValidTorvId(*torvId)) return ActionResult::Reject("The TORV ID must have 6 to 15 characters.");
  if (!nickname || Trim(*nickname).empty() || nickname->size() > kMaxNicknameBytes) {
    return ActionResult::Reject("Please enter a nickname.");
  }
  switch (mStore.UpdatePlayer(*id, *torvId, *nickname)) {
    case StoreResult::Ok: return ActionResult::Ok(ordered_json{{"msg", "ok"}});
    case StoreResult::TorvIdTaken: return ActionResult::Reject("This TORV ID is already in use.");
    default: return ActionResult::Reject("The player was not found.");
  }
}

// Needs a second player of the same account to carry on with, which also becomes the master card
// if the deleted player was it.
ActionResult ActionHandler::PlayerDelete(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto del = IntField(data, "delPlayerId");
  const auto next = IntField(data, "switchPlayerId");
  if (!del || !OwnPlayer(state, *del)) return ActionResult::Reject(kForeignPlayer);
  // The successor must differ from the deleted player, or both the master card and the session
  // could end up pointing at a removed row.
  if (!next || *next == *del || !OwnPlayer(state, *next)) {
    return ActionResult::Reject("Please choose another of your players to continue with.");
  }
  switch (mStore.DeletePlayer(*del, *next)) {
    case StoreResult::Ok: break;
    case StoreResult::LastPlayer: return ActionResult::Reject("The last player of an account cannot be deleted.");
    default: return ActionResult::Reject("The player was not found.");
  }
  // Without this, the next request sent with player 0 would resolve to the deleted player and be
  // refused.
  if (state.currentPlayerId == *del) state.currentPlayerId = *next;
  return ActionResult::Ok(ordered_json{{"msg", "ok"}});
}

// Changes the session only. The master card stays as it is, so the next Login starts with that
// player again.
ActionResult ActionHandler::PlayerSwitch(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto next = IntField(data, "switchPlayerId");
  if (!next || !OwnPlayer(state, *next)) return ActionResult::Reject(kForeignPlayer);
  state.currentPlayerId = *next;
  return ActionResult::Ok(ordered_json{{"playerId", *next}});
}

ActionResult ActionHandler::MasterCard(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto id = IntField(data, "playerId");
  if (!id || !OwnPlayer(state, *id)) return ActionResult::Reject(kForeignPlayer);
  // Read before the change, because the reply reports the previous master. The session's current
  // player is not touched.
  auto account = mStore.GetAccount(state.accountId);
  if (!account) return ActionResult::Reject(kNotSignedIn);
  mStore.SetMasterPlayer(state.accountId, *id);
  return ActionResult::Ok(
      ordered_json{{"msg", "ok"}, {"oldMasterPlayer", account->masterPlayerId}, {"newMasterPlayer", *id}});
}

// Prefers a finished frame from AllReplyFrame. The play data is fetched before the batch of reads
// begins, as in PlayerCard.
ActionResult ActionHandler::PlayDataAll(SessionState&, std::int64_t playerId, const nlohmann::json&) {
  const auto playData = PlayDataOf(playerId);
  int friends = 0, invites = 0;
  {
    const auto reads = mStore.ReadTogether();
    friends = mStore.FriendCount(playerId);
    invites = static_cast<int>(mStore.FriendRequestsTo(playerId).size());
  }
  ActionResult r = ActionResult::Ok(ordered_json::object());
  r.frame = AllReplyFrame(playerId, playData, friends, invites);
  // Without a frame the reply is built as JSON from the same values.
  if (!r.frame) r.data = PlayData::AllReply(*playData, friends, invites);
  return r;
}

// Keeps the encoded reply per player and reuses it while the play data and both counts are
// unchanged; a friend count going from 3 to 4 is enough to make it anew. Play data is compared by
// pointer, which is cheap and sufficient: the documents are const, and the kept entry holds its
// source, so the address cannot pass to another document. Null means that no frame could be made.
std::shared_ptr<const std::vector<std::uint8_t>> ActionHandler::AllReplyFrame(
    std::int64_t playerId, const std::shared_ptr<const nlohmann::json>& data, int friendCount, int inviteCount) {
  {
    // Held for the lookup only. Encoding runs without the lock, so two requests may build the same
    // frame at once; the later one simply replaces the entry.
    std::lock_guard lock(mKeptRepliesMutex);
    auto it = mKeptReplies.find(playerId);
    if (it != mKeptReplies.end() && it->second.source == data && it->second.friendCount == friendCount &&
        it->second.inviteCount == inviteCount) {
      return it->second.frame;
    }
  }
  // Joined as text around the parts from PlayData, so no JSON tree has to be built for the whole
  // reply.
  auto frame = ServerFrame("playerdata.all.back", "{\"ret\":1,\"data\":" +
                                                      PlayData::AllReplyText(PlayData::AllReplyHead(*data), friendCount,
                                                                             inviteCount) +
                                                      "}");
  if (!frame) return nullptr;
  auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(*frame));
  std::lock_guard lock(mKeptRepliesMutex);
  // A bound on what is kept; the players asked for again are made again.
  if (mKeptReplies.size() >= 50000) mKeptReplies.clear();
  mKeptReplies[playerId] = KeptReply{data, friendCount, inviteCount, kept};
  return kept;
}

// Works on the player Handle has resolved. A missing scoreType and one that ScoreHistoryReply does
// not know get the same rejection.
ActionResult ActionHandler::ScoreHistory(SessionState&, std::int64_t playerId, const nlohmann::json& data) {
  const auto scoreType = IntField(data, "scoreType");
  if (!scoreType) return ActionResult::Reject("Unknown game.");
  const auto playDataRef = PlayDataOf(playerId);
  const auto& playData = *playDataRef;
  auto reply = PlayData::ScoreHistoryReply(playData, static_cast<int>(*scoreType));
  if (!reply) return ActionResult::Reject("Unknown game.");
  return ActionResult::Ok(*reply);
}

ActionResult ActionHandler::Version(SessionState&, std::int64_t, const nlohmann::json& data) {
  const auto version = IntField(data, "version");
  if (!version) return ActionResult::Reject("The app version is missing.");
  // Not narrowed: a wrapped value could pass for a current version.
  if (*version < INT_MIN || *version > INT_MAX) return ActionResult::Reject("The app version is not valid.");
  // One copy for both limits, so they belong together even if SetVersions runs meanwhile.
  const auto settings = Settings();
  return ActionResult::Ok(ordered_json{
      {"verStatus", VersionStatus(static_cast<int>(*version), settings.minimumVersion, settings.latestVersion)}});
}

// An open action, so playerId comes here unchecked and a 0 is not yet replaced. A session without
// an account may resume a sign-in; one that has an account only picks its current player.
ActionResult ActionHandler::Init(SessionState& state, std::int64_t playerId, const nlohmann::json&) {
  // After a reconnect the app announces itself again without signing in. Only a connection
  // whose connect token once signed in to the account that owns the player may resume it.
  if (state.accountId == 0) {
    // The entrance screen announces the app before anyone signs in; that claims nobody.
    if (playerId == 0) return ActionResult::Ok(ordered_json::object());
    auto player = playerId > 0 ? mStore.GetPlayer(playerId) : std::nullopt;
    // A connection without a connect token has an empty digest and is not looked up, so it cannot
    // resume anything.
    auto bound = state.connectTokenDigest.empty() ? std::nullopt : mStore.BoundAccount(state.connectTokenDigest);
    // A missing player, a missing binding and a binding to another account get the same answer.
    // Only after this test is the session filled in.
    if (!player || !bound || *bound != player->accountId) return ActionResult::Reject(kNotSignedIn);
    state.accountId = player->accountId;
    state.currentPlayerId = player->id;
    ActionResult r = ActionResult::Ok(ordered_json{{"playerId", player->id}});
    r.signedIn = true;
    return r;
  }
  // Handle makes this substitution only for actions that are not open, so it has to be done here.
  if (playerId == 0) playerId = state.currentPlayerId;
  if (!OwnPlayer(state, playerId)) return ActionResult::Reject(kForeignPlayer);
  state.currentPlayerId = playerId;
  return ActionResult::Ok(ordered_json{{"playerId", playerId}});
}

ActionResult ActionHandler::DeviceToken(SessionState& state, std::int64_t, const nlohmann::json& data) {
  const auto token = TextField(data, "deviceToken");
  // The limit is in bytes. The token is stored for the account and not for a player, so switching
  // players does not affect it.
  if (!token || token->empty() || token->size() > 4096) return ActionResult::Reject("The device token is missing.");
  mStore.SetPushToken(state.accountId, *token, TextField(data, "device").value_or(""));
  return ActionResult::Ok(ordered_json{{"msg", "ok"}});
}

// Sends the session's own account the same event as PlayGame, without changing any play data, so
// the push route can be tried alone.
ActionResult ActionHandler::PushTest(SessionState& state, std::int64_t playerId, const nlohmann::json&) {
  ActionResult r = ActionResult::Ok(ordered_json{{"msg", "ok"}});
  r.pushes.push_back(
      {state.accountId, "playerdata.changed.push", ordered_json{{"ret", 1}, {"data", {{"playerId", playerId}}}}});
  return r;
}

// Ends the resumable sign-ins of the account on every device, this one included, so Init cannot
// resume until somebody signs in again.
ActionResult ActionHandler::Logout(SessionState& state, std::int64_t, const nlohmann::json&) {
  // Must come before accountId is cleared, since the id says whose bindings to remove.
  mStore.UnbindDevices(state.accountId);
  state.accountId = 0;
  state.currentPlayerId = 0;
  ActionResult r = ActionResult::Ok(ordered_json{{"msg", "ok"}});
  r.signedOut = true;
  return r;
}

// Plays one game for a player and stores the result. Gives nothing for an unknown player;
// otherwise the caller receives the push to deliver to the owner's account.
std::optional<ServerPush> ActionHandler::PlayGame(std::int64_t playerId, SimulatedGame game, int practiceCode) {
  auto player = mStore.GetPlayer(playerId);
  if (!player) return std::nullopt;
  // A copy of its own, because RecordGame changes it, while the document from PlayDataOf is shared
  // and const. A player without play data starts from the empty document.
  auto data = mStore.GetPlayData(playerId).value_or(PlayData::Empty());
  {
    // RecordGame draws from mRandom, which NewTorvId uses as well. The lock ends before the data
    // is written to the store.
    std::lock_guard lock(mMutex);
    PlayData::RecordGame(data, game, mRandom, practiceCode);
  }
  mStore.SetPlayData(playerId, data);
  // The push carries only the player id, not the new play data; the app has to ask for that
  // itself.
  return ServerPush{player->accountId, "playerdata.changed.push",
                    ordered_json{{"ret", 1}, {"data", {{"playerId", playerId}}}}};
}

}  // namespace torv::devserver
