/*
 * Checks the log from markup to output: how a text is wrapped in a colour tag, how the tag is
 * taken off again for the console, which lines reach the sink, and that lines written by several
 * threads stay whole. The on/off flag, the skin flag and the sink are static and shared by the
 * tests, so a test that flips a flag sets it back.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/log_capture.h"

using torv::Color;
using torv::LogLevel;
using torv::test::LogCapture;

namespace {

struct MarkupCase {
  const char* text;
  Color color;
  const char* expected;
};

class LogMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(LogMarkup, WrapsTheRightPart) {
  const auto& c = GetParam();
  EXPECT_EQ(Log::ColorMarkup(c.text, c.color), c.expected);
}

// With a "<...>" pair only the part between the brackets is coloured and the brackets stay outside
// the tag; without a full pair the whole text is. A colour that has no name leaves the name in the
// tag empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogMarkup,
    ::testing::Values(
        MarkupCase{"plain", Color::Red(), "<color=red>plain</color>"},
        MarkupCase{"a <b> c", Color::Green(), "a <<color=green>b</color>> c"},
        // Pieces after the second "<" are dropped.
        MarkupCase{"x <y> z <w> v", Color::Cyan(), "x <<color=cyan>y</color>> z "},
        MarkupCase{"only < here", Color::Blue(), "<color=blue>only < here</color>"},
        MarkupCase{"odd", Color{0.5f, 0.5f, 0.5f, 1.f}, "<color=>odd</color>"},
        MarkupCase{"y", Color::Yellow(), "<color=yellow>y</color>"}));

TEST(Log, PlainTextDropsOnlyTheColourMarkup) {
  // Only real markup goes. Angle brackets in the text stay, as does a tag whose value is not a
  // colour name, and an opening tag that is never closed by ">" is left as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"<color=black>Beacon detected.</color>", "Beacon detected."},
      {"a <<color=green>b</color>> c", "a <b> c"},
      {"<color=>odd</color>", "odd"},
      {"<color=black>if (a <b && c> d) </color>", "if (a <b && c> d) "},
      {"<color=black>a <color=not a colour> b</color>", "a <color=not a colour> b"},
      {"<color=red", "<color=red"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [line, plain] : cases) EXPECT_EQ(Log::PlainText(line), plain) << line;
}

TEST(Log, TheConsoleGetsTheTextWithoutMarkup) {
  Log::SetSink({});
  ::testing::internal::CaptureStderr();
  // Info lines get a black colour tag, so the bare text below shows that it was removed before
  // writing.
  Log::i("Beacon detected.");
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(console, "[I] Beacon detected.\n");
}

TEST(Log, LevelsReachTheSinkAndDisablingSilencesAll) {
  LogCapture capture;
  Log::i("info");
  Log::w(42);
  Log::e(std::string("bad"));
  EXPECT_TRUE(capture.Has(LogLevel::Info, "<color=black>info</color>"));
  EXPECT_TRUE(capture.Has(LogLevel::Warning, "42"));
  EXPECT_TRUE(capture.Has(LogLevel::Error, "bad"));

  capture.Clear();
  Log::EnableLog = false;
  Log::i("x");
  Log::w("x");
  Log::e("x");
  Log::EnableLog = true;
  EXPECT_TRUE(capture.Empty());
}

TEST(Log, ProSkinLogsInWhite) {
  LogCapture capture;
  Log::IsProSkin = true;
  Log::i("skin");
  Log::IsProSkin = false;
  EXPECT_TRUE(capture.Has(LogLevel::Info, "<color=white>skin</color>"));
}

TEST(Log, LinesFromManyThreadsNeverMix) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // Each thread repeats its own letter, so a line put together from two threads would hold two
      // different letters.
      for (int n = 0; n < 200; ++n) Log::i("<" + std::string(20, char('a' + t)) + ">");
    });
  }
  for (auto& th : threads) th.join();
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 800u);
  for (const auto& l : lines) {
    // The first letter after the 14-character prefix tells which thread wrote the line; the rest
    // must then match it exactly.
    const char ch = l.text[std::string("<<color=black>").size()];
    EXPECT_EQ(l.text, "<<color=black>" + std::string(20, ch) + "</color>>");
  }
}

}  // namespace
