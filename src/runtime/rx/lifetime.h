#pragma once
// The token an owner holds so that callbacks it hands out (request replies, pictures, pushes,
// dialog buttons) do nothing once the owner is gone. The owner keeps one Lifetime as a member
// (declared last, so it ends first); Guard wraps a callback, Watch hands out a check for code
// that must decide by itself what to skip.
//
// Like the streams, a Lifetime and its guards belong to the main thread: work from another
// thread reaches a guarded callback through the runtime's posted-work queue.

#include <functional>
#include <memory>
#include <utility>

namespace torv::rx {

// A weak look at a Lifetime: copyable, outlives the owner, answers whether it still lives.
class LifetimeWatch {
 public:
  LifetimeWatch() = default;
  bool Alive() const {
    auto token = mToken.lock();
    return token && token->alive;
  }

 private:
  friend class Lifetime;
  struct Token {
    bool alive = true;
  };
  explicit LifetimeWatch(std::weak_ptr<Token> token) : mToken(std::move(token)) {}
  std::weak_ptr<Token> mToken;
};

class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() { End(); }

  // Everything guarded so far stops now; a callback already running finishes its own body.
  void End() {
    if (mToken) mToken->alive = false;
    mToken.reset();
  }
  // Ends what was handed out before and starts afresh, for an owner that is reused (a list
  // item given new data must not receive the old item's picture).
  void Restart() {
    End();
    mToken = std::make_shared<LifetimeWatch::Token>();
  }

  bool Alive() const { return mToken && mToken->alive; }
  LifetimeWatch Watch() const { return LifetimeWatch(mToken); }

  // A callback that calls fn with its arguments while this lifetime lasts and does nothing
  // after. Copies of it share the same check. What fn returns is dropped.
  template <class F>
  auto Guard(F fn) const {
    return [watch = Watch(), fn = std::move(fn)](auto&&... args) {
      if (watch.Alive()) static_cast<void>(fn(std::forward<decltype(args)>(args)...));
    };
  }

 private:
  std::shared_ptr<LifetimeWatch::Token> mToken = std::make_shared<LifetimeWatch::Token>();
};

}  // namespace torv::rx
