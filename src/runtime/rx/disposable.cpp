/*
 * Runs a handle's end action at most once, through a state block its copies share, and ties
 * handles to bags, scene objects and runtime timers. A bag reaches Disposable::Dispose through
 * Clear, a scene object through its OnDestroyed callback. Debounce gets its cancellable timer
 * here.
 */
#include "runtime/rx/disposable.h"

#include <exception>

#include "base/log.h"
#include "runtime/rx/observer.h"
#include "runtime/component.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"

namespace torv::rx {

Disposable::Disposable(std::function<void()> dispose) : mState(std::make_shared<State>()) {
  mState->action = std::move(dispose);
}

void Disposable::Dispose() const {
  if (!mState || mState->disposed) return;
  // Marked before the action runs, so a nested Dispose on any copy returns early.
  mState->disposed = true;
  // Taken out first: disposing may dispose other things, even this handle again.
  std::function<void()> action = std::move(mState->action);
  // A moved-from std::function has an unspecified value; null makes it certainly empty.
  mState->action = nullptr;
  if (action) action();
}

bool Disposable::IsDisposed() const { return !mState || mState->disposed; }

const Disposable& Disposable::AddTo(CompositeDisposable& composite) const {
  composite.Add(*this);
  return *this;
}

const Disposable& Disposable::AddTo(runtime::SceneObject& object) const {
  // Captures a copy, as this handle may be a temporary.
  Disposable self = *this;
  object.OnDestroyed([self] { self.Dispose(); });
  return *this;
}

const Disposable& Disposable::AddTo(runtime::Component& component) const { return AddTo(component.Object()); }

CompositeDisposable::~CompositeDisposable() { Dispose(); }

void CompositeDisposable::Add(Disposable disposable) {
  if (mDisposed) {
    disposable.Dispose();
    return;
  }
  // Drop handles that are already disposed so a long-lived bag does not grow without end.
  std::erase_if(mItems, [](const Disposable& d) { return d.IsDisposed(); });
  mItems.push_back(std::move(disposable));
}

void CompositeDisposable::Clear() {
  std::vector<Disposable> items;
  // Emptied before the loop, since an action may call Add or Clear on this same bag.
  items.swap(mItems);
  for (auto& d : items) d.Dispose();
}

void CompositeDisposable::Dispose() {
  // Set before Clear, so whatever an action adds meanwhile is disposed too.
  mDisposed = true;
  Clear();
}

namespace detail {

void ReportUnhandledError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::e(std::string("Unhandled stream error: ") + e.what());
  } catch (...) {
    Log::e("Unhandled stream error");
  }
}

// Debounce disposes the previous handle per value: with 0.3 s, values at 0 and 0.2 leave one call,
// due at 0.5.
Disposable ScheduleAfter(double seconds, bool scaled, std::function<void()> callback) {
  runtime::Runtime* rt = runtime::Runtime::Current();
  if (!rt) throw std::logic_error("Debounce needs a current runtime");
  runtime::TimerId id = rt->After(seconds, std::move(callback), scaled);
  return Disposable([rt, id] {
    // The runtime may be gone when a late subscription is disposed at shutdown.
    if (runtime::Runtime::Current() == rt) rt->CancelTimer(id);
  });
}

}  // namespace detail
}  // namespace torv::rx
