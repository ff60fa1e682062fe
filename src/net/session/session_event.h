#pragma once
// A multicast callback of the session manager: screens and services either set a handler
// (replacing every other one) or add theirs beside the ones already there. Either way the
// handler lasts until the returned handle is disposed, so it ends with its owner like a
// stream subscription does:
//
//   nm.onDisconnect.Add([this] { ShowOffline(); }).AddTo(*this);  // ends with the screen

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/rx/disposable.h"

namespace torv::net {

template <class... Args>
class SessionEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SessionEvent() = default;
  SessionEvent(const SessionEvent&) = delete;
  SessionEvent& operator=(const SessionEvent&) = delete;

  // Replaces every handler with this one; an empty handler leaves none (and an empty handle).
  rx::Disposable Set(Handler handler) {
    Clear();
    if (!handler) return rx::Disposable::Empty();
    return Add(std::move(handler));
  }
  rx::Disposable Add(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    mEntries->push_back(entry);
    // The handle may outlive the event (a screen outliving the session manager): it only
    // looks at the list.
    std::weak_ptr<Entries> weakEntries = mEntries;
    std::weak_ptr<Entry> weakEntry = entry;
    return rx::Disposable([weakEntries, weakEntry] {
      auto e = weakEntry.lock();
      if (!e) return;
      e->active = false;
      if (auto entries = weakEntries.lock()) std::erase(*entries, e);
    });
  }
  void Clear() {
    for (auto& e : *mEntries) e->active = false;
    mEntries->clear();
  }
  bool Empty() const { return mEntries->empty(); }
  std::size_t Size() const { return mEntries->size(); }

  // Handlers run in the order they were set or added. One added while raising waits for the
  // next raise; one disposed (or replaced by Set) while raising is not called any more, even
  // in this raise, as its owner may already be gone. A handler that throws is logged and
  // stops only itself, so the session's own bookkeeping after the event still happens.
  void Raise(const Args&... args) const {
    const Entries snapshot = *mEntries;
    for (const auto& entry : snapshot) {
      // The snapshot keeps the entry, so a handler that disposes itself keeps running.
      if (entry->active && entry->handler) runtime::Runtime::Guard("session event", [&] { entry->handler(args...); });
    }
  }

 private:
  struct Entry {
    Handler handler;
    bool active = true;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;
  std::shared_ptr<Entries> mEntries = std::make_shared<Entries>();
};

}  // namespace torv::net
