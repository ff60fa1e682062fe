// What the player editor refuses before anything is sent: the id by its characters, the name
// by its UTF-16 units (16 half-width or 8 full-width), each with its exact text.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/account/player_operation_view_model.h"

namespace {

TEST(PlayerInputTest, NamesAndIdsAreRefusedWithTheirTexts) {
  const std::string ok = "TVPLAYER01";
  const std::optional<std::string> none;
  struct Case {
    std::string torvId, name;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {ok, "ABCDEFGHIJKLMNOP", none},                                   // 16 half-width
      {ok, "ABCDEFGHIJKLMNOPQ", kPlayerNameTooLongMessage},             // 17
      {ok, "ダーツダーツダーツダーツダーツダ", none},                    // 16 full-width: 16 units
      {ok, "ダーツダーツダーツダーツダーツダー", kPlayerNameTooLongMessage},  // 17 units
      {ok, "😀😀😀😀😀😀😀😀", none},                                     // 8 outside the plane: 16 units
      {ok, "😀😀😀😀😀😀😀😀A", kPlayerNameTooLongMessage},              // 17 units, 9 characters
      {ok, "", kEmptyPlayerNameMessage},
      {"", "Name", "TorvIdが未設定です。"},
      {"   ", "Name", "TorvIdが未設定です。"},
      {"ABCDE", "Name", "TorvIDは6文字以上15文字以内にしてください。"},
      {"ABCDEFGHIJKLMNOP", "Name", "TorvIDは6文字以上15文字以内にしてください。"},
      // The id is checked first.
      {"", "", "TorvIdが未設定です。"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerInputProblem(c.torvId, c.name), c.problem) << "[" << c.torvId << "] [" << c.name << "]";
  }
}

TEST(PlayerInputTest, Utf16UnitsCountTwoForCharactersBeyondTheBasicPlane) {
  EXPECT_EQ(Utf16Units(""), 0);
  EXPECT_EQ(Utf16Units("abc"), 3);
  EXPECT_EQ(Utf16Units("é"), 1);
  EXPECT_EQ(Utf16Units("ダーツ"), 3);
  EXPECT_EQ(Utf16Units("😀"), 2);
}

}  // namespace
