// The server's codes and names of games, score types, ranks and awards, and what each does
// with a value it does not know.

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "model/playdata/award.h"
#include "model/playdata/cricket_analysis.h"
#include "model/playdata/game_kind.h"
#include "model/playdata/rank.h"
#include "model/playdata/score_type.h"
#include "model/playdata/totally_rating_rank.h"
#include "support/log_capture.h"

namespace {

using torv::LogLevel;
using torv::test::LogCapture;

// Turns the expected exception into its message, so a test can compare text. The closing "(no
// error)" matches none of the expected messages, so a call that fails to throw shows up as a
// mismatch. Exceptions of other types pass through and fail the test.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const torv::InvalidArgumentException& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(GameKindTest, NamesAndRequestCodesRoundTrip) {
  struct Case {
    GameKind kind;
    const char* name;
    int code;
  };
  // These are the codes used in requests. HYPER BULL is 212 here but 505 as a score type, so the
  // two numberings cannot stand in for each other.
  const Case cases[] = {
      {GameKind::CountUp, "COUNT UP", 201},     {GameKind::CRCountUp, "CR.COUNT UP", 202},
      {GameKind::HalfIt, "HALF IT", 203},       {GameKind::ShootForce, "SHOOT FORCE", 209},
      {GameKind::TargetBull, "TARGET BULL", 214}, {GameKind::TargetT20, "TARGET T20", 215},
      {GameKind::Spider, "SPIDER", 210},        {GameKind::Pirates, "PIRATES", 211},
      {GameKind::HyperBull, "HYPER BULL", 212},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameKindExtension::Name(c.kind), c.name);
    EXPECT_EQ(GameKindExtension::ToInt(c.kind), c.code);
    EXPECT_EQ(GameKindExtension::FromString(c.name), c.kind);
  }
}

TEST(GameKindTest, UnknownKindsAndNamesAreInvalidArguments) {
  // Name reports no value, while ToInt adds the number and FromString the text it was given.
  EXPECT_EQ(ErrorOf([] { GameKindExtension::Name(GameKind::None); }), "unexpected GameKind.");
  EXPECT_EQ(ErrorOf([] { GameKindExtension::ToInt(static_cast<GameKind>(10)); }), "unexpected GameKind. value:10");
  EXPECT_EQ(ErrorOf([] { GameKindExtension::ToInt(GameKind::None); }), "unexpected GameKind. value:0");
  // Names match exactly: lower case and a trailing space are both refused.
  EXPECT_EQ(ErrorOf([] { GameKindExtension::FromString("count up"); }), "unexpected GameKind. count up");
  EXPECT_EQ(ErrorOf([] { GameKindExtension::FromString("HYPER BULL "); }), "unexpected GameKind. HYPER BULL ");
}

TEST(ScoreTypeTest, OnlyTheNinePracticeGamesHaveAKind) {
  struct Case {
    int code;
    GameKind kind;
  };
  // Score types agree with the request codes for eight of the nine games. The ninth, HyperBull, is
  // 505, and 212 yields no kind. Codes without a practice game, including 0 and -1, give
  // GameKind::None instead of throwing as GameKindExtension does.
  const Case cases[] = {
      {201, GameKind::CountUp},  {202, GameKind::CRCountUp}, {203, GameKind::HalfIt},     {209, GameKind::ShootForce},
      {214, GameKind::TargetBull}, {215, GameKind::TargetT20}, {210, GameKind::Spider},   {211, GameKind::Pirates},
      {505, GameKind::HyperBull}, {212, GameKind::None},     {401, GameKind::None},       {101, GameKind::None},
      {102, GameKind::None},     {204, GameKind::None},      {207, GameKind::None},       {301, GameKind::None},
      {0, GameKind::None},       {-1, GameKind::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScoreTypeExtension::ToGameKind(static_cast<ScoreType>(c.code)), c.kind) << c.code;
  }
  EXPECT_EQ(static_cast<int>(ScoreType::None), 401);
}

TEST(RankTest, NamesParseExactlyAndUnknownTextIsNoneWithAnError) {
  const char* names[] = {"NONE", "SSS", "SS", "S", "AA", "A", "BB", "B", "CC", "C"};
  // The list follows the enum's numbering, from NONE at 0 to C at 9, so the index itself is the
  // expected rank. Reordering either one breaks the loop.
  for (int i = 0; i < 10; ++i) {
    LogCapture log;
    EXPECT_EQ(RankExtension::FromString(names[i]), static_cast<Rank>(i));
    EXPECT_EQ(RankExtension::FromName(names[i]), static_cast<Rank>(i));
    EXPECT_TRUE(log.Empty());
  }
  for (const char* bad : {"--", "ss", "", "SSSS", " A"}) {
    LogCapture log;
    EXPECT_EQ(RankExtension::FromString(bad), Rank::NONE) << bad;
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Unexpected rankString. ") + bad)) << bad;
    // FromString has already logged into the first capture, so FromName needs a fresh one to prove
    // that it logs nothing.
    LogCapture quiet;
    EXPECT_EQ(RankExtension::FromName(bad), std::nullopt) << bad;  // the quiet form, for records that may name no rank
    EXPECT_TRUE(quiet.Empty());
  }
  // "--" is for display only and does not round-trip: FromString refuses it above, giving NONE
  // with an error.
  EXPECT_EQ(RankExtension::StringValue(Rank::NONE), "--");
  EXPECT_EQ(RankExtension::StringValue(Rank::AA), "AA");
}

TEST(RankTest, EachPairOfRanksSharesAGradation) {
  // Splits 0xRRGGBB into channels from 0 to 1 with full alpha. 0xFDD835 becomes 253/255, 216/255
  // and 53/255.
  const auto hex = [](unsigned rgb) {
    return torv::Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                       static_cast<float>(rgb & 0xFF) / 255.f, 1.f};
  };
  struct Case {
    Rank rank;
    unsigned start, end;
  };
  // SSS has a gradation of its own; after it, SS and S, AA and A, BB and B, and CC and C each
  // share one.
  const Case cases[] = {{Rank::SSS, 0xFDD835, 0x5D4037}, {Rank::SS, 0xE0E0E0, 0x616161}, {Rank::S, 0xE0E0E0, 0x616161},
                        {Rank::AA, 0xEC407A, 0xD50000},  {Rank::A, 0xEC407A, 0xD50000},  {Rank::BB, 0xC6FF00, 0x64DD17},
                        {Rank::B, 0xC6FF00, 0x64DD17},   {Rank::CC, 0x18FFFF, 0x1E88E5}, {Rank::C, 0x18FFFF, 0x1E88E5}};
  for (const auto& c : cases) {
    EXPECT_EQ(RankExtension::RankColor(c.rank).Start, hex(c.start)) << static_cast<int>(c.rank);
    EXPECT_EQ(RankExtension::RankColor(c.rank).End, hex(c.end)) << static_cast<int>(c.rank);
  }
  EXPECT_EQ(RankExtension::RankColor(Rank::NONE), RankGradation{});
  // A number outside the enum is tolerated and gives a clear start colour, not an error.
  EXPECT_EQ(RankExtension::RankColor(static_cast<Rank>(42)).Start, torv::Color::Clear());
  // A rating built from a text that is no rank shows no colour.
  LogCapture log;
  // The constructor accepts an unknown rank text without throwing and falls back to NONE, whose
  // gradation is the default one.
  const TotallyRatingRank unknown(10, 9, "X");
  EXPECT_EQ(unknown.Rank, Rank::NONE);
  EXPECT_EQ(unknown.RankColor, RankGradation{});
}

TEST(AwardTest, FourteenTypesInTheCacheOrderAndChangesAnnounced) {
  Award award;
  const AwardType order[] = {AwardType::DBull,          AwardType::SBull,       AwardType::NineCount,
                             AwardType::EightCount,     AwardType::SevenCount,  AwardType::SixCount,
                             AwardType::FiveCount,      AwardType::ThreeInTheBlack, AwardType::TON80,
                             AwardType::ThreeInABed,    AwardType::WhiteHourse, AwardType::HatTrick,
                             AwardType::HighTon,        AwardType::LowTon};
  // Must stop the test on a mismatch, since the loop below indexes AwardDict by the positions of
  // this list.
  ASSERT_EQ(award.AwardDict().size(), std::size(order));
  for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(award.AwardDict()[i].first, order[i]);

  std::vector<Award::Entry> changes;
  auto sub = award.ObserveChanged().Subscribe([&](const Award::Entry& e) { changes.push_back(e); });
  award.SetValue(AwardType::TON80, 7);
  // Repeating the value 7 announces nothing, so three calls leave two entries: 7 and then 8.
  award.SetValue(AwardType::TON80, 7);
  award.SetValue(AwardType::TON80, 8);
  EXPECT_EQ(award.GetValue(AwardType::TON80), 8);
  EXPECT_EQ(changes, (std::vector<Award::Entry>{{AwardType::TON80, 7}, {AwardType::TON80, 8}}));
  // A type outside the table reads as 0 and does not throw.
  EXPECT_EQ(award.GetValue(static_cast<AwardType>(99)), 0);
}

TEST(CricketAnalysisTest, MarksByPositionFromNineDownToNone) {
  CricketAnalysis a;
  a.Mark9 = 9;
  a.Mark8 = 8;
  a.Mark1 = 1;
  a.NoMark = 0.5f;
  // Position i reads the mark 9 - i, so 0 is Mark9 and 8 is Mark1; position 9 is NoMark.
  EXPECT_EQ(a.GetMark(0), 9.f);
  EXPECT_EQ(a.GetMark(1), 8.f);
  EXPECT_EQ(a.GetMark(8), 1.f);
  EXPECT_EQ(a.GetMark(9), 0.5f);
  // Positions outside 0 to 9 log an error and fall back to NoMark. Its 0.5 differs from the zero
  // of an unset field, so the fall-back can be told from a default.
  for (int bad : {10, -1}) {
    LogCapture log;
    EXPECT_EQ(a.GetMark(bad), 0.5f);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Mark index is invalid."));
  }
}

}  // namespace
