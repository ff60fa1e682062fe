#pragma once
// What one run of the app keeps that is not a scene object: the services, the caches of what
// the run loaded, the switches it installed. Each holder asks for its own value with
// PerRun<T>() and the current run makes it on first use; the run owns every value it made and
// destroys them, the latest made first, when it ends. The app's root owns the run, so a test's
// fresh world is a fresh run and no list anywhere has to name every holder.
//
// With no run installed (a tool or a test that makes no root) the values live in the
// process's own run, which is never destroyed.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace torv::runtime {

class RunState {
 public:
  RunState() = default;
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // This run's T, made (default-constructed) on first use. Safe from any thread; a value's
  // constructor may ask for another value.
  template <class T>
  T& Get() {
    const std::size_t id = IdOf<T>();
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (id < mById.size() && mById[id]) return *static_cast<T*>(mById[id]);
    auto made = std::make_shared<T>();
    T* value = made.get();
    if (mById.size() <= id) mById.resize(id + 1, nullptr);
    mById[id] = value;
    mMade.push_back({id, std::move(made)});
    return *value;
  }

  // Destroys every value, the latest made first; the run can be used again afterwards.
  void Clear();

  // The installed run, or the process's own.
  static RunState& Current();
  // Makes `state` the current run (null: the process's own again) and returns the one it
  // replaces, so nested runs put back the outer one when they end.
  static RunState* Install(RunState* state);

 private:
  struct Made {
    std::size_t id;
    std::shared_ptr<void> value;
  };

  static std::size_t NextId();
  template <class T>
  static std::size_t IdOf() {
    static const std::size_t id = NextId();
    return id;
  }

  std::recursive_mutex mLock;
  std::vector<void*> mById;
  std::vector<Made> mMade;
};

// One run for as long as the scope lives: made current on construction, and on destruction its
// values destroyed (the latest made first) while it is still current, then the run it replaced
// current again and the log switches back at their start (logging on, the light skin).
class RunScope {
 public:
  RunScope() : mPrevious(RunState::Install(&mRun)) {}
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  RunState& Run() { return mRun; }

 private:
  RunState mRun;
  RunState* mPrevious;
};

template <class T>
T& PerRun() {
  return RunState::Current().Get<T>();
}

}  // namespace torv::runtime
