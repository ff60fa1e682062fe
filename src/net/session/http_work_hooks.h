#pragma once
// A multicast callback with one text argument: the work-state hooks of HTTP requests
// (working, done, error), to which any number of observers may add handlers.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace torv::net {

class WorkStateHook {
 public:
  using Handler = std::function<void(const std::string&)>;
  using HandlerId = std::uint64_t;

  HandlerId Add(Handler handler) {
    mHandlers.emplace_back(++mLastId, std::move(handler));
    return mLastId;
  }
  void Remove(HandlerId id) {
    std::erase_if(mHandlers, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { mHandlers.clear(); }
  bool Empty() const { return mHandlers.empty(); }

  // Handlers run in the order they were added; one added or removed while raising takes
  // effect from the next raise.
  void Raise(const std::string& text) const {
    const auto handlers = mHandlers;
    for (const auto& [id, handler] : handlers) {
      if (handler) handler(text);
    }
  }

 private:
  std::vector<std::pair<HandlerId, Handler>> mHandlers;
  HandlerId mLastId = 0;
};

}  // namespace torv::net
