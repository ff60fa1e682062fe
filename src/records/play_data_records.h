#pragma once
// Replies of "playerdata.all" and "playerdata.score.history". Sections that the model must
// tell apart from empty ones (a reply without them leaves the player's values as they are)
// are optional.

#include <optional>
#include <string>
#include <vector>

#include "records/account_records.h"
#include "records/torv_pro_response.h"

namespace torv::records {

struct MainData {
  double rating = 0;   // 80% rating
  double rating2 = 0;  // 100% rating
  std::string rank;
  double upVal = 0;  // points missing to the next rank
  double downVal = 0;
  int totalOlgame = 0;
  GamesResponse games;
  TORV_FIELDS(MainData, TORV_F(rating), TORV_F(rating2), TORV_F(rank), TORV_F(upVal), TORV_F(downVal),
              TORV_F(totalOlgame), TORV_F(games))
};

struct AverageData {
  double val1 = 0;
  double val2 = 0;
  TORV_FIELDS(AverageData, TORV_F(val1), TORV_F(val2))
};

// One game of a last-30 history.
struct GameScoreData {
  int order = 0;  // 1-based position, 1 the latest game
  double score1 = 0;  // 80% value
  double score2 = 0;  // 100% value
  TORV_FIELDS(GameScoreData, TORV_F(order), TORV_F(score1), TORV_F(score2))
};

struct Game01Data {
  double ppr = 0;
  double ppd = 0;
  AverageData avg1;
  AverageData avg2;
  AverageData avg3;
  std::optional<std::vector<GameScoreData>> scores;  // its length is the play count
  TORV_FIELDS(Game01Data, TORV_F(ppr), TORV_F(ppd), TORV_F(avg1), TORV_F(avg2), TORV_F(avg3), TORV_F(scores))
};

struct GameCrData {
  double mpr = 0;
  double mpr1 = 0;
  AverageData avg1;
  AverageData avg2;
  AverageData avg3;
  std::optional<std::vector<GameScoreData>> scores;
  TORV_FIELDS(GameCrData, TORV_F(mpr), TORV_F(mpr1), TORV_F(avg1), TORV_F(avg2), TORV_F(avg3), TORV_F(scores))
};

// Best and average of one practice game.
struct ScoreData {
  int scoreType = 0;
  int order = 0;
  std::string title;
  double val1 = 0;  // best
  double val2 = 0;  // average
  TORV_FIELDS(ScoreData, TORV_F(scoreType), TORV_F(order), TORV_F(title), TORV_F(val1), TORV_F(val2))
};

struct AwardData {
  int index = 0;           // AwardType
  std::vector<int> value;  // element 4 is the count the app shows
  TORV_FIELDS(AwardData, TORV_F(index), TORV_F(value))
};

struct AnalysisData {
  int awardType = 0;  // 1 to 6 zero-one, 7 to 20 cricket
  double near30val = 0;
  double near5val = 0;
  TORV_FIELDS(AnalysisData, TORV_F(awardType), TORV_F(near30val), TORV_F(near5val))
};

struct PlayerDataAllResponseData {
  std::optional<MainData> mainData;
  std::optional<Game01Data> game01Data;
  std::optional<GameCrData> gamecrData;
  std::optional<std::vector<ScoreData>> scoreData;
  std::optional<std::vector<AwardData>> awardData;
  std::optional<std::vector<AnalysisData>> analysis01;
  std::optional<std::vector<AnalysisData>> analysiscr;
  int totalOlgame = 0;
  int friendCount = 0;
  int inviteCount = 0;
  TORV_FIELDS(PlayerDataAllResponseData, TORV_F(mainData), TORV_F(game01Data), TORV_F(gamecrData), TORV_F(scoreData),
              TORV_F(awardData), TORV_F(analysis01), TORV_F(analysiscr), TORV_F(totalOlgame), TORV_F(friendCount),
              TORV_F(inviteCount))
};
using PlayerDataAllResponse = TorvProResponse<PlayerDataAllResponseData>;

struct PlayerDataScoreHistoryResponseDataItem {
  int order = 0;  // 1-based position, 1 the latest game
  float val = 0;
  TORV_FIELDS(PlayerDataScoreHistoryResponseDataItem, TORV_F(order), TORV_F(val))
};
struct PlayerDataScoreHistoryResponseData {
  std::optional<std::vector<PlayerDataScoreHistoryResponseDataItem>> scores;
  TORV_FIELDS(PlayerDataScoreHistoryResponseData, TORV_F(scores))
};
using PlayerDataScoreHistoryResponse = TorvProResponse<PlayerDataScoreHistoryResponseData>;

}  // namespace torv::records
