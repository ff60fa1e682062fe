// What the sign-in and player forms accept before anything is sent.

#include "model/account/validater.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"

namespace {

// Both strings are compared character for character, so a change of case or a trailing blank is a
// mismatch. Two empty strings count as equal, which means this check says nothing about whether a
// password was entered at all.
TEST(ValidaterTest, PasswordsMustMatchExactly) {
  EXPECT_TRUE(Validater::validatePassword("Secret-1", "Secret-1"));
  EXPECT_TRUE(Validater::validatePassword("", ""));
  EXPECT_FALSE(Validater::validatePassword("Secret-1", "secret-1"));
  EXPECT_FALSE(Validater::validatePassword("Secret-1", "Secret-1 "));
}

struct MailCase {
  const char* address;
  bool valid;
};

class MailAddressTest : public ::testing::TestWithParam<MailCase> {};

// The address is added to the failure message because the cases are numbered, not named, and a
// number alone would not tell which row broke.
TEST_P(MailAddressTest, MatchesTheWholeAddressIgnoringCase) {
  EXPECT_EQ(Validater::validateMailAddress(GetParam().address), GetParam().valid) << GetParam().address;
}

// Endings of two, three and four letters pass, while one and seven fail; five and six are not
// covered by a row. The match must span the whole string: the leading blank and the trailing line
// break are refused although a valid address sits inside them.
INSTANTIATE_TEST_SUITE_P(Cases, MailAddressTest,
                         ::testing::Values(MailCase{"demo@torvcard.test", true},     // 4 letters
                                           MailCase{"a.b_c%d+e-f@mail.example.jp", true},  // 2 letters
                                           MailCase{"DEMO@TORVCARD.COM", true},      // upper case
                                           MailCase{"Mixed@Example.Org", true},
                                           MailCase{"someone@example.company", false},  // 7 letters
                                           MailCase{"someone@example.c", false},        // 1 letter
                                           MailCase{"someone@localhost", false},        // no dot after @
                                           MailCase{"someone.example.com", false},      // no @
                                           MailCase{"@example.com", false},             // empty local part
                                           MailCase{"some one@example.com", false},
                                           MailCase{"someone@example.com\n", false},    // trailing line break
                                           MailCase{" someone@example.com", false},
                                           MailCase{"someone@example.co1", false},
                                           MailCase{"a@b@example.com", false},          // two @
                                           MailCase{"someone@.com", false},             // nothing before the dot
                                           MailCase{"someone@a..com", true},            // dots may repeat
                                           MailCase{"someone@sub-1.example.io", true},
                                           MailCase{"someone@example.com.", false},     // ends with a dot
                                           MailCase{"some_one@exa_mple.com", false},    // _ only before @
                                           MailCase{"名前@example.com", false},
                                           MailCase{"", false}));

struct TorvIdCase {
  const char* id;
  enum { Ok, Empty, Length } outcome;
};

class TorvIdTest : public ::testing::TestWithParam<TorvIdCase> {};

// A refusal is told by the exception type, not by a false result, so each outcome needs its own
// way of checking.
TEST_P(TorvIdTest, RefusesBlankAndOutOfRangeIdsWithTheirMessages) {
  const auto& c = GetParam();
  switch (c.outcome) {
    case TorvIdCase::Ok:
      EXPECT_TRUE(Validater::validateTorvId(c.id));
      break;
    case TorvIdCase::Empty:
      // EXPECT_THROW would check only the type. Catching by hand lets the message be compared too,
      // and ADD_FAILURE is reached only if nothing was thrown. An exception of another type passes
      // this catch by, and googletest reports it as a failure.
      try {
        Validater::validateTorvId(c.id);
        ADD_FAILURE() << "accepted '" << c.id << "'";
      } catch (const torv::EmptyTorvIdException& e) {
        EXPECT_STREQ(e.what(), "TorvIdが未設定です。");
      }
      break;
    case TorvIdCase::Length:
      try {
        Validater::validateTorvId(c.id);
        ADD_FAILURE() << "accepted '" << c.id << "'";
      } catch (const torv::InvalidLengthTorvIdException& e) {
        EXPECT_STREQ(e.what(), "TorvIDは6文字以上15文字以内にしてください。");
      }
      break;
  }
}

// Blankness is judged before length: three blanks are also too short, yet they must give the empty
// message. Otherwise blanks count like other characters, so two around four letters make 6. The
// Japanese rows tell characters from bytes in both directions: the six-letter one has 18 bytes and
// would be refused by a byte count, while the three-letter one has 9 bytes and would be let
// through.
INSTANTIATE_TEST_SUITE_P(Cases, TorvIdTest,
                         ::testing::Values(TorvIdCase{"", TorvIdCase::Empty},
                                           TorvIdCase{"   ", TorvIdCase::Empty},
                                           TorvIdCase{" \t\n", TorvIdCase::Empty},
                                           TorvIdCase{"ABCDE", TorvIdCase::Length},            // 5
                                           TorvIdCase{"ABCDEF", TorvIdCase::Ok},               // 6
                                           TorvIdCase{"ABCDEFGHIJKLMNO", TorvIdCase::Ok},      // 15
                                           TorvIdCase{"ABCDEFGHIJKLMNOP", TorvIdCase::Length}, // 16
                                           TorvIdCase{" ABCD ", TorvIdCase::Ok},               // blanks count
                                           // Six Japanese letters are 18 bytes but six characters.
                                           TorvIdCase{"ダーツプレイ", TorvIdCase::Ok},
                                           TorvIdCase{"ダーツ", TorvIdCase::Length}));

}  // namespace
