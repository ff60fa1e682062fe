#pragma once
// A multicast callback of the session manager: screens and services either set a handler
// (replacing every other one) or add theirs beside the ones already there.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/runtime.h"

namespace torv::net {

template <class... Args>
class SessionEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = std::uint64_t;

  // Replaces every handler with this one; an empty handler leaves none.
  HandlerId Set(Handler handler) {
    mHandlers.clear();
    return handler ? Add(std::move(handler)) : 0;
  }
  HandlerId Add(Handler handler) {
    mHandlers.emplace_back(++mLastId, std::move(handler));
    return mLastId;
  }
  void Remove(HandlerId id) {
    std::erase_if(mHandlers, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { mHandlers.clear(); }
  bool Empty() const { return mHandlers.empty(); }
  std::size_t Size() const { return mHandlers.size(); }

  // Handlers run in the order they were set or added; a change made while raising takes
  // effect from the next raise. A handler that throws is logged and stops only itself, so the
  // session's own bookkeeping after the event still happens.
  void Raise(const Args&... args) const {
    const auto handlers = mHandlers;
    for (const auto& entry : handlers) {
      const Handler& handler = entry.second;
      if (handler) runtime::Runtime::Guard("session event", [&] { handler(args...); });
    }
  }

 private:
  std::vector<std::pair<HandlerId, Handler>> mHandlers;
  HandlerId mLastId = 0;
};

}  // namespace torv::net
