/*
 * Invents a darts player's results as one JSON document and works out averages, ratings and app
 * replies from it. Empty lays out the keys, Generate fills them from a seed and a skill between 0
 * and 1, and RecordGame adds one more result. No skill is stored: RecordGame reads it back from
 * the zero-one average, so the generator's formula and SkillOf must stay each other's inverse.
 * Histories run from newest to oldest, and the averaging windows and order numbers of the replies
 * depend on that.
 */
#include "devserver/play_data.h"

#include <algorithm>
#include <cmath>

namespace torv::devserver {
namespace {

// Scales up, rounds and scales back: Round(7.126, 2) rounds 712.6 to 713 and gives 7.13. Halves go
// away from zero.
double Round(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

double Normal(std::mt19937& random, double mean, double spread) {
  // Built anew for each call, so a spare value that the distribution may have cached is dropped
  // and the result depends on the engine's state alone.
  std::normal_distribution<double> dist(mean, spread);
  return dist(random);
}

// Typical score ranges of the practice games, from a beginner to a strong player.
struct PracticeRange {
  int code;
  // Mean score at skill 0; high is the mean at skill 1, and single scores may fall outside both.
  double low;
  double high;
  // Upper limit for a single score, applied after the random spread.
  double max;
};
// Generate draws in this order and RecordGame picks by index, so reordering the rows changes what
// a given seed produces.
constexpr PracticeRange kRanges[] = {
    {201, 300, 1000, 1440}, {202, 200, 800, 1800}, {203, 150, 600, 1000}, {209, 100, 500, 900}, {214, 200, 1100, 1600},
    {215, 60, 500, 900},    {210, 100, 600, 900},  {211, 100, 500, 800},  {212, 150, 750, 1000},
};

// Points into the static table, so the result stays valid; null means the code has no row there.
const PracticeRange* RangeOf(int code) {
  for (const auto& r : kRanges) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

// Rank boundaries on the 80% rating. They follow the app's rating meter, whose bands start at
// 0 (C, CC), 6 (B, BB), 10 (A, AA), 14 (S, SS) and 18 (SSS), the second rank of a band halfway
// along it: a rank below its band's start drew the meter short of the band.
struct RankStep {
  // Inclusive: a rating equal to this value already has the rank.
  double from;
  const char* name;
};
// Must stay in ascending order, since RatingOf keeps the last row whose start has been reached.
// The first row starts at 0, below the lowest rating of 1, so a rank is always found.
constexpr RankStep kRanks[] = {{0, "C"},   {3, "CC"},  {6, "B"},   {8, "BB"}, {10, "A"},
                               {12, "AA"}, {14, "S"},  {16, "SS"}, {18, "SSS"}};

// Inverts the mean used by ZeroOneGame, 15 + skill * 70: an average of 50 gives (50 - 15) / 70 =
// 0.5. Without zero-one games a modest 0.3 is assumed. Cricket and practice results have no
// influence.
double SkillOf(const nlohmann::json& data) {
  const auto& games = data.value("zeroone", nlohmann::json::array());
  if (games.empty()) return 0.3;
  return Clamp((PlayData::ZeroOneAverage(data, "s80") - 15.0) / 70.0, 0.0, 1.0);
}

// Returns the pair [s80, s100]. At skill 0.5 the first is drawn around 50; the second is about 90%
// of it and capped by it, so s100 never exceeds s80.
nlohmann::json ZeroOneGame(std::mt19937& random, double skill) {
  const double s80 = Round(Clamp(Normal(random, 15 + skill * 70, 5), 5, 120), 2);
  const double s100 = Round(Clamp(s80 * Normal(random, 0.9, 0.03), 3, s80), 2);
  return nlohmann::json::array({s80, s100});
}

// The same pair shape as ZeroOneGame, on the scale of marks per round: skill 0.5 centres on 1.0 +
// 1.75 = 2.75.
nlohmann::json CricketGame(std::mt19937& random, double skill) {
  const double s80 = Round(Clamp(Normal(random, 1.0 + skill * 3.5, 0.3), 0.2, 7.5), 2);
  const double s100 = Round(Clamp(s80 * Normal(random, 0.88, 0.03), 0.1, s80), 2);
  return nlohmann::json::array({s80, s100});
}

// The mean moves linearly between low and high, with 8% of that range as spread. For code 201 at
// skill 0.5 that is 300 + 700 * 0.5 = 650 with a spread of 56, cut off at 1440.
double PracticeScore(std::mt19937& random, double skill, const PracticeRange& r) {
  const double mean = r.low + (r.high - r.low) * skill;
  return std::round(Clamp(Normal(random, mean, (r.high - r.low) * 0.08), 0, r.max));
}

// Replaces both analysis objects outright. Each entry is a pair that AllReply sends as near30val
// and near5val; where the two are drawn separately, the second mostly has the wider spread, as
// fewer games scatter more.
void SetAnalyses(nlohmann::json& data, std::mt19937& random, double skill) {
  auto rate = [&](double mean, double spread) { return Round(Clamp(Normal(random, mean, spread), 0, 100), 1); };
  nlohmann::json a01 = nlohmann::json::object();
  const double bull = 20 + skill * 50, dbull = 5 + skill * 25, lowTon = 5 + skill * 40;
  const double hatTrick = 1 + skill * 10, hatTry = 5 + skill * 30;
  a01["1"] = {rate(bull, 2), rate(bull, 6)};
  a01["2"] = {rate(dbull, 2), rate(dbull, 5)};
  a01["3"] = {rate(lowTon, 3), rate(lowTon, 7)};
  a01["4"] = {rate(hatTrick, 1), rate(hatTrick, 2)};
  // The successes are a share of the same window's tries: the app's mental rate divides one
  // by the other, and a success count above the tries read as more than 100 %.
  const double tries30 = rate(hatTry, 2), tries5 = rate(hatTry, 5);
  // Share of tries that succeed: at skill 0.5 it is 6 / 20 = 0.3. The divisor is at least 5, so it
  // cannot be zero.
  const double converted = Clamp(hatTrick / hatTry, 0, 1);
  auto successes = [&](double tries, double spread) {
    return Round(tries * Clamp(Normal(random, converted, spread), 0, 1), 1);
  };
  a01["5"] = {tries30, tries5};
  a01["6"] = {successes(tries30, 0.02), successes(tries5, 0.06)};
  data["analysis01"] = a01;

  nlohmann::json acr = nlohmann::json::object();
  acr["7"] = {rate(bull, 3), rate(bull, 6)};
  acr["8"] = {rate(dbull, 2), rate(dbull, 5)};
  acr["9"] = {rate(10 + skill * 40, 3), rate(10 + skill * 40, 6)};
  acr["10"] = {rate(30 + skill * 50, 3), rate(30 + skill * 50, 6)};
  // Marks per round: a spread around the player's level, normalised to 100%.
  const double centre = 0.8 + skill * 3.2;
  double weights[10];
  double total = 0;
  for (int marks = 0; marks <= 9; ++marks) {
    weights[marks] = std::exp(-std::pow(marks - centre, 2) / 2.5);
    total += weights[marks];
  }
  for (int marks = 1; marks <= 9; ++marks) {
    // Marks 1 to 9 go under keys "11" to "19". No random draw is involved, so both windows get the
    // same share.
    const double share = Round(weights[marks] / total * 100, 1);
    acr[std::to_string(10 + marks)] = {share, share};
  }
  // Zero marks go under "20", because 10 + 0 would overwrite the "10" entry set above.
  acr["20"] = {Round(weights[0] / total * 100, 1), Round(weights[0] / total * 100, 1)};
  data["analysiscr"] = acr;
}

// Adds random counts to the totals already there, with a mean of rate times games. The awards
// value must already be an object, as Empty makes it, because value() throws on other types.
void AddAwards(nlohmann::json& data, std::mt19937& random, double skill, double games) {
  auto& awards = data["awards"];
  auto add = [&](int type, double perGame) {
    std::poisson_distribution<int> dist(std::max(0.0, perGame * games));
    const std::string key = std::to_string(type);
    awards[key] = awards.value(key, 0) + dist(random);
  };
  add(1, 0.02 * std::pow(skill, 3));  // three in the black
  // The powers make hard awards rare for weak players: at skill 0.5 the rate is 0.03 * 0.125 =
  // 0.00375 per game, an eighth of the rate at skill 1.
  add(2, 0.03 * std::pow(skill, 3));  // ton 80
  add(3, 0.05 * std::pow(skill, 2));  // three in a bed
  add(4, 0.04 * std::pow(skill, 2));  // white horse
  add(5, 0.15 * std::pow(skill, 2));  // hat trick
  add(6, 0.20 * std::pow(skill, 2));  // high ton
  // The fixed 0.30 gives even a beginner some of these; at skill 0.5 the rate is 0.75 per game.
  add(7, 0.30 + 0.9 * skill);         // low ton
  add(10, 0.02 * std::pow(skill, 3));
  add(11, 0.05 * std::pow(skill, 3));
  add(12, 0.10 * std::pow(skill, 2));
  add(13, 0.20 * std::pow(skill, 2));
  add(14, 0.40 * skill);
  std::poisson_distribution<int> sbull(std::max(0.0, (1.0 + 4.0 * skill) * games));
  std::poisson_distribution<int> dbull(std::max(0.0, (0.3 + 1.5 * skill) * games));
  data["sbull"] = data.value("sbull", 0) + sbull(random);
  data["dbull"] = data.value("dbull", 0) + dbull(random);
  // Types 8 and 9 are copies of the two bull counters, not draws of their own, so both places show
  // the same number.
  awards["8"] = data["dbull"];
  awards["9"] = data["sbull"];
}

// Puts the new value at index 0 and drops the oldest from the end once the list exceeds
// kHistoryLength.
void PushFront(nlohmann::json& list, nlohmann::json value) {
  list.insert(list.begin(), std::move(value));
  while (list.size() > static_cast<std::size_t>(kHistoryLength)) list.erase(list.end() - 1);
}

// Takes one column out of a list of pairs: index 0 is s80, index 1 is s100. An empty list gives 0
// instead of a division by zero.
double Average(const nlohmann::json& list, int index) {
  if (!list.is_array() || list.empty()) return 0;
  double sum = 0;
  for (const auto& g : list) sum += g.at(static_cast<std::size_t>(index)).get<double>();
  return sum / static_cast<double>(list.size());
}

}  // namespace

std::string PracticeTitle(int code) {
  switch (code) {
    case 201: return "COUNT UP";
    case 202: return "CR.COUNT UP";
    case 203: return "HALF IT";
    case 209: return "SHOOT FORCE";
    case 214: return "TARGET BULL";
    case 215: return "TARGET T20";
    case 210: return "SPIDER";
    case 211: return "PIRATES";
    case 212: return "HYPER BULL";
    default: return "";
  }
}

// Code 212 is the one whose number differs in the summary; ScoreHistoryReply turns 505 back into
// 212.
int PracticeScoreType(int requestCode) { return requestCode == 212 ? 505 : requestCode; }

nlohmann::json PlayData::Empty() {
  nlohmann::json data;
  data["zeroone"] = nlohmann::json::array();
  data["cricket"] = nlohmann::json::array();
  data["practice"] = nlohmann::json::object();
  for (int code : kPracticeCodes) data["practice"][std::to_string(code)] = nlohmann::json::array();
  data["awards"] = nlohmann::json::object();
  // The same range of types that AllReply walks through, so a new type has to be added in both
  // loops.
  for (int type = 1; type <= 14; ++type) data["awards"][std::to_string(type)] = 0;
  data["analysis01"] = nlohmann::json::object();
  data["analysiscr"] = nlohmann::json::object();
  data["sbull"] = 0;
  data["dbull"] = 0;
  data["totalOlgame"] = 0;
  return data;
}

// The same seed and skill give the same data on the same standard library, as long as the order of
// draws is kept. An extra draw shifts the values drawn after it.
nlohmann::json PlayData::Generate(std::uint32_t seed, double skill) {
  std::mt19937 random(seed);
  skill = Clamp(skill, 0, 1);
  nlohmann::json data = Empty();
  for (int i = 0; i < kHistoryLength; ++i) {
    // A slow improvement over time: older games (later in the list) were a little weaker.
    const double then = Clamp(skill - 0.004 * i, 0, 1);
    data["zeroone"].push_back(ZeroOneGame(random, then));
    data["cricket"].push_back(CricketGame(random, then));
    for (const auto& r : kRanges) data["practice"][std::to_string(r.code)].push_back(PracticeScore(random, then, r));
  }
  std::uniform_int_distribution<int> online(20, 240);
  data["totalOlgame"] = online(random);
  // The award totals cover 60 games on top of the online ones, so between 80 and 300 games.
  AddAwards(data, random, skill, 60 + data["totalOlgame"].get<double>());
  SetAnalyses(data, random, skill);
  return data;
}

void PlayData::RecordGame(nlohmann::json& data, SimulatedGame game, std::mt19937& random, int practiceCode) {
  // Data that is not an object or lacks the zero-one list is replaced entirely, so whatever else
  // it held is lost.
  if (!data.is_object() || !data.contains("zeroone")) data = Empty();
  // Read before the new result goes in, so the game is drawn around the level shown so far.
  const double skill = SkillOf(data);
  switch (game) {
    case SimulatedGame::ZeroOne:
      PushFront(data["zeroone"], ZeroOneGame(random, skill));
      data["totalOlgame"] = data.value("totalOlgame", 0) + 1;
      break;
    case SimulatedGame::Cricket:
      PushFront(data["cricket"], CricketGame(random, skill));
      data["totalOlgame"] = data.value("totalOlgame", 0) + 1;
      break;
    case SimulatedGame::Practice: {
      const PracticeRange* range = RangeOf(practiceCode);
      if (!range) {
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kRanges) - 1);
        // A code without a row in the table becomes a random practice game. The pick includes its
        // upper bound, hence the size minus 1 above.
        range = &kRanges[pick(random)];
      }
      PushFront(data["practice"][std::to_string(range->code)], PracticeScore(random, skill, *range));
      break;
    }
  }
  AddAwards(data, random, skill, 1);
  // The skill is computed again because a zero-one game has just moved the average; the analyses
  // then match the updated history.
  SetAnalyses(data, random, SkillOf(data));
}

double PlayData::ZeroOneAverage(const nlohmann::json& data, const char* field) {
  // Any field name other than "s80" selects the second number of the pair.
  return Average(data.value("zeroone", nlohmann::json::array()), std::string(field) == "s80" ? 0 : 1);
}

double PlayData::CricketAverage(const nlohmann::json& data, const char* field) {
  return Average(data.value("cricket", nlohmann::json::array()), std::string(field) == "s80" ? 0 : 1);
}

// Practice lists hold plain scores, not pairs, so Average cannot be used on them. A missing
// practice object or code counts as an empty list and gives 0.
double PlayData::PracticeAverage(const nlohmann::json& data, int code) {
  const auto list = data.value("practice", nlohmann::json::object()).value(std::to_string(code), nlohmann::json::array());
  if (list.empty()) return 0;
  double sum = 0;
  for (const auto& v : list) sum += v.get<double>();
  return sum / static_cast<double>(list.size());
}

double PlayData::PracticeBest(const nlohmann::json& data, int code) {
  const auto list = data.value("practice", nlohmann::json::object()).value(std::to_string(code), nlohmann::json::array());
  double best = 0;
  for (const auto& v : list) best = std::max(best, v.get<double>());
  return best;
}

// Converts the averages into two ratings and places the first among the ranks. The rank and the
// distances to its neighbours come from rating80 alone.
Rating PlayData::RatingOf(const nlohmann::json& data) {
  Rating r;
  const bool hasZeroOne = !data.value("zeroone", nlohmann::json::array()).empty();
  const bool hasCricket = !data.value("cricket", nlohmann::json::array()).empty();
  if (!hasZeroOne && !hasCricket) {
    // Without games the distance shown is 3, the start of the second rank; the other fields keep
    // their defaults.
    r.upVal = kRanks[1].from;
    return r;
  }
  // Zero-one points per round and cricket marks per round land on one scale: 50 PPR and
  // 2.5 MPR both count as 10.
  auto blend = [&](double ppr, double mpr) {
    double sum = 0;
    int parts = 0;
    if (hasZeroOne) sum += ppr / 5.0, ++parts;
    if (hasCricket) sum += mpr * 4.0, ++parts;
    // With 40 PPR and 2.5 MPR the parts are 8 and 10, giving 9. A player with one kind of game is
    // rated on that alone, and parts cannot be 0 because of the early return. The upper limit
    // equals the start of SSS, so that rank needs a full 18 after rounding.
    return Round(Clamp(sum / parts, 1, 18), 2);
  };
  r.rating80 = blend(ZeroOneAverage(data, "s80"), CricketAverage(data, "s80"));
  r.rating100 = blend(ZeroOneAverage(data, "s100"), CricketAverage(data, "s100"));
  std::size_t step = 0;
  for (std::size_t i = 0; i < std::size(kRanks); ++i) {
    // Later matches overwrite earlier ones: a rating of 9 passes 0, 3, 6 and 8 and ends at BB, 1
    // above its start and 1 below A.
    if (r.rating80 >= kRanks[i].from) step = i;
  }
  r.rank = kRanks[step].name;
  r.downVal = Round(r.rating80 - kRanks[step].from, 2);
  // The last rank has no next boundary, so nothing is left to climb.
  r.upVal = step + 1 < std::size(kRanks) ? Round(kRanks[step + 1].from - r.rating80, 2) : 0.0;
  return r;
}

// Mixes two measures: cricket and zero-one give averages, while the practice entries give the best
// score in the kept history.
ordered_json PlayData::Games(const nlohmann::json& data) {
  ordered_json g;
  g["cr_102"] = Round(CricketAverage(data, "s80"), 2);
  g["cu_201"] = PracticeBest(data, 201);
  g["zeroone_101"] = Round(ZeroOneAverage(data, "s80"), 2);
  g["crcu_202"] = PracticeBest(data, 202);
  g["hit_203"] = PracticeBest(data, 203);
  g["sbull"] = data.value("sbull", 0);
  g["dbull"] = data.value("dbull", 0);
  return g;
}

// Lets a caller keep the costly part of the reply and add fresh counts through AllReplyText
// without building it again.
std::string PlayData::AllReplyHead(const nlohmann::json& data) {
  // The counts are the reply's last two fields: dropping them and the closing brace leaves
  // text that the counts complete byte for byte as the whole reply's dump.
  ordered_json reply = AllReply(data, 0, 0);
  reply.erase("friendCount");
  reply.erase("inviteCount");
  std::string text = reply.dump();
  // Removes the closing brace, which AllReplyText puts back after the counts.
  text.pop_back();
  return text;
}

std::string PlayData::AllReplyText(const std::string& head, int friendCount, int inviteCount) {
  std::string text;
  // The fixed text takes 31 characters, leaving 17 for digits. This is a size hint; longer numbers
  // just make the string grow.
  text.reserve(head.size() + 48);
  text += head;
  text += ",\"friendCount\":";
  text += std::to_string(friendCount);
  text += ",\"inviteCount\":";
  text += std::to_string(inviteCount);
  text += '}';
  return text;
}

// Builds the whole summary. The ordered JSON type keeps the fields in insertion order, so moving a
// statement moves its field in the output.
ordered_json PlayData::AllReply(const nlohmann::json& data, int friendCount, int inviteCount) {
  const Rating rating = RatingOf(data);
  ordered_json out;
  ordered_json main;
  main["rating"] = rating.rating80;
  main["rating2"] = rating.rating100;
  main["rank"] = rating.rank;
  main["upVal"] = rating.upVal;
  main["downVal"] = rating.downVal;
  main["totalOlgame"] = data.value("totalOlgame", 0);
  main["games"] = Games(data);
  out["mainData"] = main;

  // Serves zero-one and cricket alike because both store [s80, s100] pairs; just the names of the
  // two averages differ.
  auto gameRecord = [&](const char* listKey, const char* stat80, const char* stat100) {
    const auto list = data.value(listKey, nlohmann::json::array());
    ordered_json rec;
    rec[stat80] = Round(Average(list, 0), 2);
    rec[stat100] = Round(Average(list, 1), 2);
    // Averages over the latest 10, 20 and 30 games.
    const char* avgKeys[] = {"avg1", "avg2", "avg3"};
    for (int w = 0; w < 3; ++w) {
      // Short histories shrink the window: 14 games give windows of 10, 14 and 14. Taking from the
      // front picks the newest games.
      const std::size_t n = std::min(list.size(), static_cast<std::size_t>(10 * (w + 1)));
      nlohmann::json window = nlohmann::json::array();
      for (std::size_t i = 0; i < n; ++i) window.push_back(list[i]);
      rec[avgKeys[w]] = ordered_json{{"val1", Round(Average(window, 0), 2)}, {"val2", Round(Average(window, 1), 2)}};
    }
    ordered_json scores = ordered_json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
      scores.push_back(ordered_json{{"order", static_cast<int>(i) + 1},
                                    {"score1", list[i].at(0).get<double>()},
                                    {"score2", list[i].at(1).get<double>()}});
    }
    rec["scores"] = scores;
    return rec;
  };
  out["game01Data"] = gameRecord("zeroone", "ppr", "ppd");
  out["gamecrData"] = gameRecord("cricket", "mpr", "mpr1");

  ordered_json scoreData = ordered_json::array();
  int order = 1;
  for (int code : kPracticeCodes) {
    scoreData.push_back(ordered_json{{"scoreType", PracticeScoreType(code)},
                                     {"order", order++},
                                     {"title", PracticeTitle(code)},
                                     {"val1", PracticeBest(data, code)},
                                     {"val2", Round(PracticeAverage(data, code), 2)}});
  }
  out["scoreData"] = scoreData;

  ordered_json awardData = ordered_json::array();
  const auto awards = data.value("awards", nlohmann::json::object());
  for (int type = 1; type <= 14; ++type) {
    // Integer division cuts the shares down: a total of 50 gives 12, 8, 4, 2 and 50, and a total
    // below 4 gives zeros before the total itself.
    const int total = awards.value(std::to_string(type), 0);
    // Counts for this month, the last 30 games, the last 10, the last 5, then the total the
    // app shows; older periods are not tracked, so the recent ones are rough shares.
    awardData.push_back(
        ordered_json{{"index", type}, {"value", {total / 4, total / 6, total / 12, total / 24, total}}});
  }
  out["awardData"] = awardData;

  auto analysis = [&](const char* key) {
    ordered_json list = ordered_json::array();
    const auto records = data.value(key, nlohmann::json::object());
    std::vector<int> codes;
    for (auto it = records.begin(); it != records.end(); ++it) codes.push_back(std::stoi(it.key()));
    // The object holds its keys in text order, which would put "10" before "7"; sorting them as
    // numbers restores the order. A key that does not start with a number would make stoi throw.
    std::sort(codes.begin(), codes.end());
    for (int code : codes) {
      const auto& pair = records.at(std::to_string(code));
      list.push_back(ordered_json{{"awardType", code}, {"near30val", pair.at(0)}, {"near5val", pair.at(1)}});
    }
    return list;
  };
  out["analysis01"] = analysis("analysis01");
  out["analysiscr"] = analysis("analysiscr");
  out["totalOlgame"] = data.value("totalOlgame", 0);
  // These two must stay last and in this order, or the text joined by AllReplyHead and
  // AllReplyText no longer equals this reply's dump.
  out["friendCount"] = friendCount;
  out["inviteCount"] = inviteCount;
  return out;
}

std::optional<ordered_json> PlayData::ScoreHistoryReply(const nlohmann::json& data, int scoreType) {
  // The summary lists hyper bull under its own score type; accept that code as well.
  if (scoreType == 505) scoreType = 212;
  // An unknown type gives no reply, while a known game without scores gives a reply with an empty
  // list.
  if (!RangeOf(scoreType)) return std::nullopt;
  const auto list =
      data.value("practice", nlohmann::json::object()).value(std::to_string(scoreType), nlohmann::json::array());
  ordered_json scores = ordered_json::array();
  for (std::size_t i = 0; i < list.size(); ++i) {
    scores.push_back(ordered_json{{"order", static_cast<int>(i) + 1}, {"val", list[i].get<double>()}});
  }
  return ordered_json{{"scores", scores}};
}

}  // namespace torv::devserver
