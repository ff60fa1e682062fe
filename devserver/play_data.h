#pragma once
// A player's recorded play as the devserver keeps it (the last 30 zero-one and cricket
// games, practice-game histories, awards, bull counts, analyses) and the derived values the
// app reads: ratings, rank, averages and the reply records of the play-data actions.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace torv::devserver {

using ordered_json = nlohmann::ordered_json;

// Request codes of the nine practice games with a score history, in display order.
inline constexpr int kPracticeCodes[] = {201, 202, 203, 209, 214, 215, 210, 211, 212};
inline constexpr int kHistoryLength = 30;

enum class SimulatedGame { ZeroOne, Cricket, Practice };

struct Rating {
  double rating80 = 0;
  double rating100 = 0;
  std::string rank = "C";
  double upVal = 0;
  double downVal = 0;
};

class PlayData {
 public:
  // A player with no games yet.
  static nlohmann::json Empty();
  // Believable full histories for a player of the given skill (0 weak ... 1 strong).
  static nlohmann::json Generate(std::uint32_t seed, double skill);
  // Records one more game: the newest entry first, the oldest dropped beyond 30.
  // `practiceCode` picks the practice game (0: chosen at random).
  static void RecordGame(nlohmann::json& data, SimulatedGame game, std::mt19937& random, int practiceCode = 0);

  static Rating RatingOf(const nlohmann::json& data);
  static double ZeroOneAverage(const nlohmann::json& data, const char* field);
  static double CricketAverage(const nlohmann::json& data, const char* field);
  static double PracticeAverage(const nlohmann::json& data, int code);
  static double PracticeBest(const nlohmann::json& data, int code);

  // The payload of "playerdata.all".
  static ordered_json AllReply(const nlohmann::json& data, int friendCount, int inviteCount);
  // The same payload as JSON text, in two parts: what follows from the play data alone (the
  // text of AllReply up to its last two fields), and that with the two counts closing it.
  static std::string AllReplyHead(const nlohmann::json& data);
  static std::string AllReplyText(const std::string& head, int friendCount, int inviteCount);
  // The game bests record shared by login, registration and play-data replies.
  static ordered_json Games(const nlohmann::json& data);
  // The payload of "playerdata.score.history" for a practice game; nothing for an unknown code.
  static std::optional<ordered_json> ScoreHistoryReply(const nlohmann::json& data, int scoreType);
};

// Display name of a practice game by request code ("" for none).
std::string PracticeTitle(int code);
// The score-type code of a practice game as the play-data summary lists it.
int PracticeScoreType(int requestCode);

}  // namespace torv::devserver
