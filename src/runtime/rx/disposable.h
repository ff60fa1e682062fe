#pragma once
// Handles that end something (a subscription, a timer, a session handler) when disposed.
// Disposing is idempotent. A Disposable is a shared handle: copies dispose the same thing,
// and dropping the last copy does NOT dispose. Every subscription ends with an owner's
// lifetime instead: AddTo a scene object or component (it ends when the object is
// destroyed) or a CompositeDisposable (it ends with the bag), or keep it in a member. So a
// call that hands one out may not have it ignored ([[nodiscard]] on the type).
//
// Disposables, like the streams they end, belong to the main thread: nothing in them is
// locked. Work on another thread that must end a subscription posts that to the runtime.

#include <functional>
#include <memory>
#include <vector>

namespace torv::runtime {
class SceneObject;
class Component;
}  // namespace torv::runtime

namespace torv::rx {

class CompositeDisposable;

class [[nodiscard]] Disposable {
 public:
  Disposable() = default;
  explicit Disposable(std::function<void()> dispose);

  static Disposable Empty() { return Disposable(); }

  void Dispose() const;
  bool IsDisposed() const;

  // Disposes together with the composite (or at once if it is already disposed).
  const Disposable& AddTo(CompositeDisposable& composite) const;
  // Disposes when the scene object (the component's object) is destroyed, so a screen's
  // subscriptions end with the screen.
  const Disposable& AddTo(runtime::SceneObject& object) const;
  const Disposable& AddTo(runtime::Component& component) const;

 private:
  struct State {
    std::function<void()> action;
    bool disposed = false;
  };
  std::shared_ptr<State> mState;
};

// A bag of disposables disposed together. After Dispose, anything added is disposed at once.
class CompositeDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable();

  void Add(Disposable disposable);
  // Disposes what it holds and stays usable.
  void Clear();
  // Disposes what it holds and everything added later.
  void Dispose();
  bool IsDisposed() const { return mDisposed; }
  std::size_t Count() const { return mItems.size(); }

 private:
  std::vector<Disposable> mItems;
  bool mDisposed = false;
};

}  // namespace torv::rx
