/*
 * Keeps sign-in details, pictures and play data on the device. The mail address, picture URLs and
 * play data go into the preferences, the last two as JSON records that list one item per player;
 * the password goes to the secure store, and pictures are PNG files in a folder per player.
 * Storing a URL or play data reads the whole record, replaces or appends the player's item and
 * writes the record back. Reading walks the same record and treats what is missing or damaged as
 * absent, so callers must be ready to get nothing.
 */
#include "model/playdata/cached_data_service.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/json_fields.h"
#include "base/log.h"
#include "model/playdata/play_data.h"
#include "model/playdata/statistics.h"
#include "platform/platform.h"
#include "platform/png_codec.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using torv::platform::Platform;

// An empty text counts as blank, because all_of holds for an empty range. Taking the characters as
// unsigned char keeps isspace defined for bytes above 127.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string Join(const std::string& a, const std::string& b) { return (fs::path(a) / b).string(); }

// The JSON object stored under key; nothing when the key is absent or blank, or when the text
// is damaged (then with a warning, and the caller goes on as if nothing were stored).
std::optional<Json> ReadJson(const std::string& key) {
  auto& prefs = Platform::Preferences();
  if (!prefs.HasKey(key)) return std::nullopt;
  const std::string text = prefs.GetString(key);
  if (IsBlank(text)) return std::nullopt;
  // The false turns parse exceptions off: a broken text comes back as a discarded value, which the
  // next line tests. A valid text that is no object, such as a bare list, is refused there as
  // well.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::w("the stored \"" + key + "\" is not readable; it is treated as absent");
    return std::nullopt;
  }
  return json;
}

void WriteJson(const std::string& key, const Json& json) {
  auto& prefs = Platform::Preferences();
  prefs.SetString(key, json.dump());
  prefs.Save();
}

// ---- snapshot of one bundle ----

Json HistoryJson(const PlayData::History& history) {
  Json list = Json::array();
  for (float v : history) list.push_back(v);
  return list;
}

// The keys must match the fields of StoredPlayData and its parts. A field added there makes the
// snapshots stored before it incomplete, so they read as absent until the player's data is stored
// again.
Json SnapshotJson(const PlayData& p) {
  // The lists begin as explicit arrays: a default Json is null and would stay null if nothing were
  // added, where the reader expects a list.
  Json award = Json::array();
  // Award types are stored by number, but game kinds and the rank by member name. Renumbering the
  // first or renaming the others changes what snapshots already stored mean.
  for (const auto& [type, count] : p.Award.AwardDict())
    award.push_back(Json{{"awardType", static_cast<int>(type)}, {"count", count}});
  const ZeroOneAnalysis& z = p.Analysis01;
  const CricketAnalysis& c = p.AnalysisCr;
  const TotallyRatingRank& rank = p.RatingRank.Value();
  Json scoreHistory = Json::array();
  for (const auto& h : p.Histories()) {
    Json scores = Json::array();
    for (float v : h.LatestHistory()) scores.push_back(v);
    scoreHistory.push_back(Json{{"gameKind", GameKindExtension::MemberName(h.Kind())},
                                {"maxScore", h.MaxScore},
                                {"averageScore", h.AverageScore},
                                {"score", scores}});
  }
  // A braced list of pairs that each begin with a string becomes a JSON object, and ordered_json
  // keeps the pairs in the order written here.
  return Json{
      {"totalHitBullCount", p.TotalHitBullCount},
      {"totalHitDBullCount", p.TotalHitDBullCount},
      {"zeroOne80PPR", p.ZeroOne80PPR},
      {"cr80MPR", p.CR80MPR},
      {"zeroOne100PPD", p.ZeroOne100PPD},
      {"cr100MPR", p.CR100MPR},
      {"countUpMax", p.CountUpMax},
      {"crCountUpMax", p.CRCountUpMax},
      {"halfItMax", p.HalfItMax},
      {"nextRank", p.NextRank},
      {"zeroOnePlayCount", p.ZeroOnePlayCount},
      {"crPlayCount", p.CRPlayCount},
      {"ppr100History", HistoryJson(p.ZeroOne100PPRHistory())},
      {"ppr80History", HistoryJson(p.ZeroOne80PPRHistory())},
      {"mpr80History", HistoryJson(p.CR80MPRHistory())},
      {"mpr100History", HistoryJson(p.CR100MPRHistory())},
      {"award", award},
      {"zeroOneAnalysis",
       Json{{"bull30Rate", z.Bull30Rate},
            {"dBull30Rate", z.DBull30Rate},
            {"lowTon30Rate", z.LowTon30Rate},
            {"hatTrick30Rate", z.HatTrick30Rate},
            {"hatTry30Rate", z.HatTry30Rate},
            {"bull5Rate", z.Bull5Rate},
            {"dBull5Rate", z.DBull5Rate},
            {"lowTon5Rate", z.LowTon5Rate},
            {"hatTrick5Rate", z.HatTrick5Rate},
            {"hatTry5Rate", z.HatTry5Rate}}},
      {"cricketAnalysis",
       Json{{"tripleRateLatest5", c.TripleRateLatest5},
            {"tripleRateLatest30", c.TripleRateLatest30},
            {"keepRateLatest5", c.KeepRateLatest5},
            {"keepRateLatest30", c.KeepRateLatest30},
            {"mark9", c.Mark9},
            {"mark8", c.Mark8},
            {"mark7", c.Mark7},
            {"mark6", c.Mark6},
            {"mark5", c.Mark5},
            {"mark4", c.Mark4},
            {"mark3", c.Mark3},
            {"mark2", c.Mark2},
            {"mark1", c.Mark1},
            {"noMark", c.NoMark}}},
      {"rank", Json{{"score80", rank.Score80},
                    {"score100", rank.Score100},
                    {"rank", torv::stats::RankMemberName(rank.Rank)}}},
      {"scoreHistory", scoreHistory},
  };
}

// A record that does not hold what a snapshot must is damaged; reading stops with this.
struct Damaged {
  // Ends up in the warning that GetPlayDataFromCache logs when it catches this.
  std::string why;
};

// The stored snapshot, field by field as SnapshotJson writes it. Every field must be there.
struct StoredAward {
  // A plain int, so that a number naming no award type does not fail the read; Award::SetValue
  // later drops it with a warning.
  int awardType = 0;
  int count = 0;
  TORV_FIELDS(StoredAward, TORV_F(awardType), TORV_F(count))
};
struct StoredZeroOne {
  float bull30Rate = 0, dBull30Rate = 0, lowTon30Rate = 0, hatTrick30Rate = 0, hatTry30Rate = 0;
  float bull5Rate = 0, dBull5Rate = 0, lowTon5Rate = 0, hatTrick5Rate = 0, hatTry5Rate = 0;
  TORV_FIELDS(StoredZeroOne, TORV_F(bull30Rate), TORV_F(dBull30Rate), TORV_F(lowTon30Rate), TORV_F(hatTrick30Rate),
              TORV_F(hatTry30Rate), TORV_F(bull5Rate), TORV_F(dBull5Rate), TORV_F(lowTon5Rate), TORV_F(hatTrick5Rate),
              TORV_F(hatTry5Rate))
};
struct StoredCricket {
  float tripleRateLatest5 = 0, tripleRateLatest30 = 0, keepRateLatest5 = 0, keepRateLatest30 = 0;
  float mark9 = 0, mark8 = 0, mark7 = 0, mark6 = 0, mark5 = 0, mark4 = 0, mark3 = 0, mark2 = 0, mark1 = 0, noMark = 0;
  TORV_FIELDS(StoredCricket, TORV_F(tripleRateLatest5), TORV_F(tripleRateLatest30), TORV_F(keepRateLatest5),
              TORV_F(keepRateLatest30), TORV_F(mark9), TORV_F(mark8), TORV_F(mark7), TORV_F(mark6), TORV_F(mark5),
              TORV_F(mark4), TORV_F(mark3), TORV_F(mark2), TORV_F(mark1), TORV_F(noMark))
};
struct StoredRank {
  float score80 = 0, score100 = 0;
  // The member name that SnapshotJson wrote, handed on as text to the TotallyRatingRank
  // constructor.
  std::string rank;
  TORV_FIELDS(StoredRank, TORV_F(score80), TORV_F(score100), TORV_F(rank))
};
struct StoredHistory {
  // Any value, null too: one that names no game kind skips only this history.
  std::optional<std::string> gameKind;
  float maxScore = 0, averageScore = 0;
  // May be shorter than GameScoreHistory::MAX_COUNT but not longer; FromCache checks this, not the
  // field reader.
  std::vector<float> score;
  // Written out by hand because gameKind asks for TextFrom::Any; the other three fields use the
  // plain form.
  static constexpr auto Fields() {
    using torv::fields::TextFrom;
    return torv::fields::Of<StoredHistory>("StoredHistory",
                                           torv::fields::Field<StoredHistory, std::optional<std::string>>{
                                               "gameKind", &StoredHistory::gameKind, TextFrom::Any},
                                           torv::fields::F("maxScore", &StoredHistory::maxScore),
                                           torv::fields::F("averageScore", &StoredHistory::averageScore),
                                           torv::fields::F("score", &StoredHistory::score));
  }
};
struct StoredPlayData {
  // The zeros are only starting values: FromCache goes on only with a snapshot in which every
  // field was found.
  int totalHitBullCount = 0, totalHitDBullCount = 0;
  double zeroOne80PPR = 0, cr80MPR = 0, zeroOne100PPD = 0, cr100MPR = 0;
  float countUpMax = 0, crCountUpMax = 0, halfItMax = 0, nextRank = 0, zeroOnePlayCount = 0, crPlayCount = 0;
  std::vector<float> ppr100History, ppr80History, mpr80History, mpr100History;
  std::vector<StoredAward> award;
  StoredZeroOne zeroOneAnalysis;
  StoredCricket cricketAnalysis;
  StoredRank rank;
  std::vector<StoredHistory> scoreHistory;
  TORV_FIELDS(StoredPlayData, TORV_F(totalHitBullCount), TORV_F(totalHitDBullCount), TORV_F(zeroOne80PPR),
              TORV_F(cr80MPR), TORV_F(zeroOne100PPD), TORV_F(cr100MPR), TORV_F(countUpMax), TORV_F(crCountUpMax),
              TORV_F(halfItMax), TORV_F(nextRank), TORV_F(zeroOnePlayCount), TORV_F(crPlayCount),
              TORV_F(ppr100History), TORV_F(ppr80History), TORV_F(mpr80History), TORV_F(mpr100History),
              TORV_F(award), TORV_F(zeroOneAnalysis), TORV_F(cricketAnalysis), TORV_F(rank), TORV_F(scoreHistory))
};

PlayData::History HistoryOf(const std::vector<float>& values, const char* key) {
  // copy_n reads exactly HISTORY_COUNT values and would run past the end of a shorter list. A
  // longer list passes and is cut to its first HISTORY_COUNT values.
  if (values.size() < PlayData::HISTORY_COUNT) {
    throw Damaged{std::string(key) + " holds " + std::to_string(values.size()) + " of " +
                  std::to_string(PlayData::HISTORY_COUNT) + " games"};
  }
  PlayData::History history{};
  std::copy_n(values.begin(), PlayData::HISTORY_COUNT, history.begin());
  return history;
}

std::shared_ptr<PlayData> FromCache(const Json& c) {
  std::string why;
  const std::optional<StoredPlayData> stored = torv::fields::ReadComplete<StoredPlayData>(c, &why);
  if (!stored) throw Damaged{why};
  const StoredPlayData& s = *stored;
  // Handed out only at the end: if a later check throws, the shared_ptr frees it and no partly
  // filled bundle gets out.
  auto p = std::make_shared<PlayData>();
  p->TotalHitBullCount = s.totalHitBullCount;
  p->TotalHitDBullCount = s.totalHitDBullCount;
  p->ZeroOne80PPR = s.zeroOne80PPR;
  p->CR80MPR = s.cr80MPR;
  p->ZeroOne100PPD = s.zeroOne100PPD;
  p->CR100MPR = s.cr100MPR;
  p->CountUpMax = s.countUpMax;
  p->CRCountUpMax = s.crCountUpMax;
  p->HalfItMax = s.halfItMax;
  p->NextRank = s.nextRank;
  p->ZeroOnePlayCount = s.zeroOnePlayCount;
  p->CRPlayCount = s.crPlayCount;
  // All four arguments have the same type, so the compiler cannot catch a swap. The order is 100
  // before 80 for ppr but 80 before 100 for mpr. The key passed to HistoryOf serves only its error
  // text.
  p->RestoreHistories(HistoryOf(s.ppr100History, "ppr100History"), HistoryOf(s.ppr80History, "ppr80History"),
                      HistoryOf(s.mpr80History, "mpr80History"), HistoryOf(s.mpr100History, "mpr100History"));
  // Goes through SetValue, so types missing from the snapshot keep the 0 the constructor gave
  // them, and of a repeated type the last count stands.
  for (const StoredAward& a : s.award) p->Award.SetValue(static_cast<AwardType>(a.awardType), a.count);

  const StoredZeroOne& z = s.zeroOneAnalysis;
  // A reference into the bundle, like ca below, so the assignments land in p itself.
  ZeroOneAnalysis& za = p->Analysis01;
  za.Bull30Rate = z.bull30Rate;
  za.DBull30Rate = z.dBull30Rate;
  za.LowTon30Rate = z.lowTon30Rate;
  za.HatTrick30Rate = z.hatTrick30Rate;
  za.HatTry30Rate = z.hatTry30Rate;
  za.Bull5Rate = z.bull5Rate;
  za.DBull5Rate = z.dBull5Rate;
  za.LowTon5Rate = z.lowTon5Rate;
  za.HatTrick5Rate = z.hatTrick5Rate;
  za.HatTry5Rate = z.hatTry5Rate;

  const StoredCricket& cr = s.cricketAnalysis;
  CricketAnalysis& ca = p->AnalysisCr;
  ca.TripleRateLatest5 = cr.tripleRateLatest5;
  ca.TripleRateLatest30 = cr.tripleRateLatest30;
  ca.KeepRateLatest5 = cr.keepRateLatest5;
  ca.KeepRateLatest30 = cr.keepRateLatest30;
  ca.Mark9 = cr.mark9;
  ca.Mark8 = cr.mark8;
  ca.Mark7 = cr.mark7;
  ca.Mark6 = cr.mark6;
  ca.Mark5 = cr.mark5;
  ca.Mark4 = cr.mark4;
  ca.Mark3 = cr.mark3;
  ca.Mark2 = cr.mark2;
  ca.Mark1 = cr.mark1;
  ca.NoMark = cr.noMark;

  p->RatingRank.SetValue(TotallyRatingRank(s.rank.score80, s.rank.score100, s.rank.rank));

  for (const StoredHistory& h : s.scoreHistory) {
    // A null name and an unknown name end the same way: this history is left out and the others
    // are still restored.
    const auto kind = h.gameKind ? GameKindExtension::FromMemberName(*h.gameKind) : std::nullopt;
    if (!kind) {
      Log::e("unexpected game kind.");
      continue;
    }
    // Unlike an unknown kind, too many games void the whole snapshot. The kind is tested first, so
    // an overlong list under an unknown kind is merely skipped.
    if (h.score.size() > static_cast<std::size_t>(GameScoreHistory::MAX_COUNT)) {
      throw Damaged{"a score history holds more than " + std::to_string(GameScoreHistory::MAX_COUNT) + " games"};
    }
    p->SetScore(*kind, h.maxScore, h.averageScore, h.score);
  }
  return p;
}

// The item of the player in a list of {"playerId", ...} records.
Json* FindItem(Json& list, int playerId) {
  // Gives the first match as a pointer into the list, which holds only until the list grows. The
  // kind is tested before get, which throws on a wrong one, and the id is compared as long long so
  // that a stored number too large for an int is not cut down to a false match.
  for (Json& item : list)
    if (item.is_object() && item.contains("playerId") && item["playerId"].is_number_integer() &&
        item["playerId"].get<long long>() == playerId)
      return &item;
  return nullptr;
}

// Stored record under key with its list, or a new empty one when absent or damaged.
Json RecordWithList(const std::string& key, const char* listName) {
  // A damaged record is not repaired. The caller's write replaces it, and the items of the other
  // players go with it.
  std::optional<Json> stored = ReadJson(key);
  // The whole object goes back, not just its list, so other keys in it survive the rewrite. The
  // move is spelled out because *stored is not a plain local variable and would be copied.
  if (stored && stored->contains(listName) && (*stored)[listName].is_array()) return std::move(*stored);
  // Says nothing when the key was simply absent; for an unreadable text ReadJson has already
  // warned.
  if (stored) Log::w("the stored \"" + key + "\" has no list \"" + listName + "\"; it is started afresh");
  return Json{{listName, Json::array()}};
}

bool StoreImage(const std::string& path, const torv::platform::Image& texture) {
  std::string error;
  // Encoding comes before any writing, so a picture that cannot be encoded leaves an earlier file
  // as it was.
  auto png = torv::platform::EncodePng(texture, &error);
  if (!png) {
    Log::e("picture not stored, it could not be encoded: " + error);
    return false;
  }
  // The file system writes through a temporary file and creates missing folders.
  return Platform::Files().WriteBytes(path, *png);
}

std::optional<torv::platform::Image> LoadImage(const std::string& path) {
  auto& files = Platform::Files();
  // A picture not yet stored is an ordinary case and passes without a log line.
  if (!files.Exists(path)) return std::nullopt;
  auto bytes = files.ReadBytes(path);
  if (!bytes) return std::nullopt;
  std::string error;
  auto image = torv::platform::DecodePng(*bytes, &error);
  // The file stays where it is, so the warning returns on each load until a new picture is stored
  // over it.
  if (!image) Log::w("cached picture " + path + " does not decode: " + error);
  return image;
}

void RemoveSubdirectories(const std::string& root) {
  std::error_code ec;
  // With an error code the test does not throw, and a root that was never created simply ends the
  // call.
  if (!fs::is_directory(root, ec)) return;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    // A fresh code for each entry, so that a failure on one folder is not reported again for the
    // next. Files lying directly in the root are left alone.
    std::error_code inner;
    if (entry.is_directory(inner)) fs::remove_all(entry.path(), inner);
    if (inner) Log::w("cached pictures in " + entry.path().string() + " not removed: " + inner.message());
  }
}

}  // namespace

CachedDataService& CachedDataService::Instance() {
  static CachedDataService instance;  // stateless: nothing to reset between runs
  return instance;
}

// ---- sign-in ----

void CachedDataService::SaveLogin(const std::string& mailAddress, const std::string& password, bool isGuest) {
  auto& prefs = Platform::Preferences();
  prefs.SetString(KEY_MailAddress, mailAddress);
  // Whatever an earlier install kept in clear goes now; the new password replaces it.
  prefs.DeleteKey(KEY_Password);
  torv::platform::ISecureStore* secure = Platform::SecureStore();
  if (!secure || !secure->Write(KEY_Password, password)) {
    Log::w("no secure store took the password; it is not kept, so the next start asks to sign in");
  }
  // IsGuest looks only at whether the key exists, not at its value. A full member's sign-in
  // therefore has to delete the key; storing 0 would still read as guest.
  if (isGuest) {
    prefs.SetInt(KEY_IsGuest, 1);
  } else {
    prefs.DeleteKey(KEY_IsGuest);
  }
  prefs.Save();
}

void CachedDataService::MigrateClearTextPassword() {
  auto& prefs = Platform::Preferences();
  // GetPassword comes through here each time. Once the key has been deleted below, this test ends
  // the call at once.
  if (!prefs.HasKey(KEY_Password)) return;
  const std::string clear = prefs.GetString(KEY_Password);
  torv::platform::ISecureStore* secure = Platform::SecureStore();
  // An empty text is not moved, since writing it could replace a password the secure store already
  // holds.
  if (!clear.empty()) {
    if (secure && secure->Write(KEY_Password, clear)) {
      Log::i("a stored password was moved into the secure store");
    } else {
      Log::w("a password stored in clear could not be moved into a secure store; it is removed");
    }
  }
  // Deleted whether or not the move worked: the clear copy is given up rather than kept for
  // another try.
  prefs.DeleteKey(KEY_Password);
  prefs.Save();
}

// The mail address is tested first, so a blank one ends the question without touching the
// password. Otherwise GetPassword runs, and with it the move out of the preferences.
bool CachedDataService::IsExistLoginInfo() { return !IsBlank(GetMailAddress()) && !IsBlank(GetPassword()); }

void CachedDataService::RemoveLoginInfo() {
  auto& prefs = Platform::Preferences();
  prefs.DeleteKey(KEY_MailAddress);
  // Must go along with the secure copy: left behind, the next GetPassword would move it into the
  // secure store and bring the password back.
  prefs.DeleteKey(KEY_Password);
  prefs.DeleteKey(KEY_IsGuest);
  if (torv::platform::ISecureStore* secure = Platform::SecureStore()) secure->Remove(KEY_Password);
  prefs.Save();
}

std::string CachedDataService::GetMailAddress() const { return Platform::Preferences().GetString(KEY_MailAddress); }

std::string CachedDataService::GetPassword() {
  // Has to come before the read, or a password still lying in the preferences would be missed.
  MigrateClearTextPassword();
  torv::platform::ISecureStore* secure = Platform::SecureStore();
  // No secure store and no stored password both give an empty text, so callers cannot tell them
  // apart.
  if (!secure) return "";
  return secure->Read(KEY_Password).value_or("");
}

bool CachedDataService::IsGuest() const { return Platform::Preferences().HasKey(KEY_IsGuest); }

// ---- pictures ----

std::string CachedDataService::PlayerIconRootDir() const { return Join(Platform::Files().PersistentDataPath(), "icon"); }
std::string CachedDataService::PlayerCardRootDir() const { return Join(Platform::Files().PersistentDataPath(), "card"); }
std::string CachedDataService::PlayerIconDir(int playerId) const { return Join(PlayerIconRootDir(), std::to_string(playerId)); }
std::string CachedDataService::PlayerCardDir(int playerId) const { return Join(PlayerCardRootDir(), std::to_string(playerId)); }
std::string CachedDataService::PlayerIconPath(int playerId) const { return Join(PlayerIconDir(playerId), "icon.png"); }
// The card of player 42 is card/42/card.png under the data path. The folder per player matters,
// because ClearAllPlayerCache removes only folders below the root.
std::string CachedDataService::PlayerCardPath(int playerId) const { return Join(PlayerCardDir(playerId), "card.png"); }

// Tells only that the file is there; one that does not decode still counts, though GetPlayerIcon
// returns nothing for it.
bool CachedDataService::IsExistPlayerIcon(int playerId) const { return Platform::Files().Exists(PlayerIconPath(playerId)); }

bool CachedDataService::StorePlayerIcon(int playerId, const torv::platform::Image& texture) {
  return StoreImage(PlayerIconPath(playerId), texture);
}

bool CachedDataService::StorePlayerCardTexture(int playerId, const torv::platform::Image& texture) {
  return StoreImage(PlayerCardPath(playerId), texture);
}

std::optional<torv::platform::Image> CachedDataService::GetPlayerIcon(int playerId) const {
  return LoadImage(PlayerIconPath(playerId));
}

std::optional<torv::platform::Image> CachedDataService::GetPlayerCard(int playerId) const {
  return LoadImage(PlayerCardPath(playerId));
}

void CachedDataService::StorePlayerIconPath(int playerId, const std::string& path) {
  // The text is kept apart from the picture: storing one neither stores nor checks the other, so a
  // caller that wants both in step makes both calls.
  StoreOrUpdateImagePath(KEY_PlayerIconPath, playerId, path);
}

void CachedDataService::StorePlayerCardPath(int playerId, const std::string& path) {
  StoreOrUpdateImagePath(KEY_PlayerCardPath, playerId, path);
}

void CachedDataService::StoreOrUpdateImagePath(const std::string& key, int playerId, const std::string& storedUrl) {
  Json record = RecordWithList(key, "items");
  // A reference into the record, so the change below is part of what WriteJson stores.
  Json& items = record["items"];
  if (Json* item = FindItem(items, playerId)) {
    (*item)["storedUrl"] = storedUrl;
  } else {
    items.push_back(Json{{"playerId", playerId}, {"storedUrl", storedUrl}});
  }
  WriteJson(key, record);
}

std::optional<std::string> CachedDataService::GetCachedPlayerIconImagePath(int playerId) const {
  return CachedStoredUrl(playerId, KEY_PlayerIconPath);
}

std::optional<std::string> CachedDataService::GetCachedPlayerCardImagePath(int playerId) const {
  return CachedStoredUrl(playerId, KEY_PlayerCardPath);
}

std::optional<std::string> CachedDataService::CachedStoredUrl(int playerId, const std::string& key) const {
  std::optional<Json> record = ReadJson(key);
  // The contains tests must come before the brackets: on a Json that can be changed, brackets add
  // a missing key as null, and on a const one, like item below, a missing key is undefined
  // behaviour.
  if (!record || !record->contains("items") || !(*record)["items"].is_array()) return std::nullopt;
  const Json* item = FindItem((*record)["items"], playerId);
  if (!item || !item->contains("storedUrl") || !(*item)["storedUrl"].is_string()) return std::nullopt;
  return (*item)["storedUrl"].get<std::string>();
}

// ---- play data ----

void CachedDataService::StorePlayDataCache(int playerId, const PlayData& playData) {
  Json record = RecordWithList(KEY_PlayData, "playDatas");
  // The snapshot is built in full before the list is touched, and it replaces the player's earlier
  // item as a whole; nothing is merged.
  Json item{{"playerId", playerId}, {"playData", SnapshotJson(playData)}};
  Json& list = record["playDatas"];
  if (Json* existing = FindItem(list, playerId)) {
    *existing = std::move(item);
  } else {
    list.push_back(std::move(item));
  }
  WriteJson(KEY_PlayData, record);
}

std::shared_ptr<PlayData> CachedDataService::GetPlayDataFromCache(int playerId) const {
  std::optional<Json> record = ReadJson(KEY_PlayData);
  // Absent, damaged and never stored all come back as nullptr; only the log tells them apart.
  if (!record || !record->contains("playDatas") || !(*record)["playDatas"].is_array()) return nullptr;
  Json* item = FindItem((*record)["playDatas"], playerId);
  if (!item || !item->contains("playData") || !(*item)["playData"].is_object()) return nullptr;
  try {
    // FromCache copies the values into a new PlayData, so the result does not depend on the
    // record, which ends with this call.
    return FromCache((*item)["playData"]);
  } catch (const Damaged& damaged) {
    Log::w("the stored play data of player " + std::to_string(playerId) + " is damaged (" + damaged.why +
           "); it is treated as absent");
  } catch (const nlohmann::json::exception& e) {
    Log::w("the stored play data of player " + std::to_string(playerId) + " is damaged (" + e.what() +
           "); it is treated as absent");
  }
  return nullptr;
}

void CachedDataService::ClearAllPlayerCache() {
  auto& prefs = Platform::Preferences();
  prefs.DeleteKey(KEY_PlayData);
  prefs.DeleteKey(KEY_PlayerIconPath);
  prefs.DeleteKey(KEY_PlayerCardPath);
  // The URLs are dropped and saved before the files go, so an interrupted clearing leaves pictures
  // without a URL rather than URLs whose picture is gone. Sign-in details are not touched.
  prefs.Save();
  RemoveSubdirectories(PlayerIconRootDir());
  RemoveSubdirectories(PlayerCardRootDir());
}
