#pragma once
// Captures every log line while alive, so a test can assert on what was logged.

#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"

namespace torv::test {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture() {
    Log::EnableLog = true;
    Log::SetSink([this](LogLevel level, const std::string& text) {
      std::lock_guard lock(mMutex);
      mLines.push_back({level, text});
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
  }
  // How many lines of the level contain the text.
  int Count(LogLevel level, const std::string& text) const {
    std::lock_guard lock(mMutex);
    int n = 0;
    for (const auto& l : mLines) {
      if (l.level == level && l.text.find(text) != std::string::npos) ++n;
    }
    return n;
  }
  bool Has(LogLevel level, const std::string& text) const { return Count(level, text) > 0; }
  bool Empty() const {
    std::lock_guard lock(mMutex);
    return mLines.empty();
  }
  void Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
  }

 private:
  mutable std::mutex mMutex;
  std::vector<Line> mLines;
};

}  // namespace torv::test
