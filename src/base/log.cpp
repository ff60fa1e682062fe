/*
 * Turns each log call into one line and hands it to a sink shared by the whole process, or to
 * stderr when no sink is set. Information text gets its colour tags before the sink sees it, and
 * the stderr path strips them again through PlainText. One mutex guards both replacing the sink
 * and running it, so two lines are never delivered at the same time.
 */
#include "base/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex& SinkMutex() {
  // Built on first use, so a line logged during static initialisation still finds a ready mutex.
  static std::mutex m;
  return m;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

void DefaultSink(torv::LogLevel level, const std::string& line) {
  const char* tag = level == torv::LogLevel::Info ? "I" : level == torv::LogLevel::Warning ? "W" : "E";
  // A terminal shows mark-up as it is: the console gets the text alone.
  std::fprintf(stderr, "[%s] %s\n", tag, Log::PlainText(line).c_str());
}

}  // namespace

std::string Log::ColorName(const torv::Color& color) {
  using torv::Color;
  const std::pair<Color, const char*> names[] = {
      {Color::Black(), "black"}, {Color::Green(), "green"}, {Color::Red(), "red"},
      {Color::Yellow(), "yellow"}, {Color::Blue(), "blue"}, {Color::White(), "white"},
      {Color::Cyan(), "cyan"}};
  for (const auto& [c, name] : names) {
    if (c == color) return name;
  }
  return "";
}

std::string Log::ColorMarkup(const std::string& text, const torv::Color& color) {
  const std::string name = ColorName(color);
  // Both brackets have to occur, in any order. "a<b>c" in red splits into "a" and "b>c" and
  // becomes "a<<color=red>b</color>>c": the ">" stays at the head of rest.
  if (text.find('<') != std::string::npos && text.find('>') != std::string::npos) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
      size_t at = text.find('<', start);
      if (at == std::string::npos) {
        pieces.push_back(text.substr(start));
        break;
      }
      pieces.push_back(text.substr(start, at - start));
      start = at + 1;
    }
    // Only the text between the first "<" and the ">" after it is coloured; pieces after
    // the second are dropped, as the console line has always done.
    const std::string& first = pieces[0];
    const std::string second = pieces.size() > 1 ? pieces[1] : std::string();
    const size_t close = second.find('>');
    const std::string inner = close == std::string::npos ? second : second.substr(0, close);
    const std::string rest = close == std::string::npos ? std::string() : second.substr(close);
    return first + "<" + "<color=" + name + ">" + inner + "</color>" + rest;
  }
  return "<color=" + name + ">" + text + "</color>";
}

std::string Log::PlainText(const std::string& line) {
  static constexpr std::string_view kOpen = "<color=";
  static constexpr std::string_view kClose = "</color>";
  std::string plain;
  plain.reserve(line.size());
  for (std::size_t at = 0; at < line.size();) {
    const std::string_view rest = std::string_view(line).substr(at);
    if (rest.starts_with(kClose)) {
      at += kClose.size();
      continue;
    }
    if (rest.starts_with(kOpen)) {
      const std::size_t end = rest.find('>');
      // A colour name is letters only; anything else is the message's own text.
      const std::string_view name = end == std::string_view::npos ? rest : rest.substr(kOpen.size(), end - kOpen.size());
      // An empty name passes as well, so the "<color=>" that ColorMarkup writes for a colour
      // without a name is removed too.
      const bool letters = end != std::string_view::npos &&
                           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
      if (letters) {
        at += end + 1;
        continue;
      }
    }
    plain += line[at];
    ++at;
  }
  return plain;
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

void Log::Write(torv::LogLevel level, const std::string& line) {
  // The lock is held while the sink runs and is not recursive, so a sink must not log or call
  // SetSink itself.
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, line);
  } else {
    DefaultSink(level, line);
  }
}
