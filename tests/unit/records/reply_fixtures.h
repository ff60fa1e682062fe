#pragma once
// The replies recorded from the devserver's demo account (tests/fixtures/replies), read as
// the dispatcher hands them to a handler: the whole {"ret", "data"} object.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace torv::test {

inline std::string ReplyText(const std::string& name) {
  const std::string path = std::string(TORV_SOURCE_DIR) + "/tests/fixtures/replies/" + name + ".json";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline nlohmann::ordered_json Reply(const std::string& name) { return nlohmann::ordered_json::parse(ReplyText(name)); }

// The nine score-history replies, by the score type they were asked with.
inline constexpr int kHistoryScoreTypes[] = {201, 202, 203, 209, 214, 215, 210, 211, 212};

}  // namespace torv::test
