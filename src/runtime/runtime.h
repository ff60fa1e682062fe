#pragma once
// The application runtime: one frame loop that runs, in this order,
//   1. work posted from any thread (in posting order; work posted meanwhile waits a frame),
//   2. fixed-rate steps (0.02 s each, from real elapsed time, with a capped catch-up),
//   3. Start/Update of components,
//   4. resumed sequences and due timers,
//   5. tween steps,
//   6. end-of-frame waits,
//   7. deferred destruction, then a requested scene load.
// The shell runs frames through a MainLoop (main_loop.h): at TargetFrameRate() while
// something needs them, otherwise not at all until a timer is due, work is posted or input
// arrives. Tests call Advance() on a ManualClock, which runs frames at 1/30 s throughout.
// Frame() and everything except Post() belong to the main thread.
// Times are kept in whole microseconds (see clock.h) and read out as seconds.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/clock.h"
#include "runtime/component.h"
#include "runtime/object_ref.h"
#include "runtime/scene_object.h"
#include "runtime/sequence.h"
#include "runtime/tween.h"

namespace torv::runtime {

// Loading a scene name nobody registered.
class SceneNotFoundError : public std::runtime_error {
 public:
  explicit SceneNotFoundError(const std::string& name) : std::runtime_error("scene not registered: " + name) {}
};

using TimerId = std::uint64_t;

class Runtime {
 public:
  static constexpr double kFixedStep = 0.02;
  // A stall longer than this is not caught up with fixed steps (nor reported as one huge delta).
  static constexpr double kMaxCatchUp = 1.0 / 3.0;
  static constexpr double kAdvanceStep = 1.0 / 30.0;

  using SceneFactory = std::function<void(Runtime&)>;

  // Without a clock the runtime uses the system clock.
  explicit Runtime(std::shared_ptr<Clock> clock = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The process-wide runtime, set by whoever creates it (the app, a test fixture). A runtime
  // that is destroyed while current clears it.
  static Runtime* Current();
  static void SetCurrent(Runtime* runtime);

  void Frame();
  // Runs frames of 1/30 s (the last one shorter if needed) until the given time has passed.
  // Needs a ManualClock; with another clock it throws std::logic_error.
  void Advance(double seconds);
  // Thread-safe: the work runs on the main thread in posting order, at the start of the next
  // frame or, where the host runs it sooner (RunPostedWork), as soon as the main thread is free.
  // Work the main thread posts while running posted work waits for the next frame.
  void Post(std::function<void()> work);

  // --- what the host's main loop needs (MainLoop) ---
  static constexpr Micros kNever = INT64_MAX;
  // Called when a frame or posted work may have become due while the host waits: by Post from
  // any thread (once per empty-to-waiting change of the queue) and, on the main thread, when
  // timed work is made outside a frame while asleep. It must only wake the host, not run the
  // runtime. Set it before other threads post.
  void SetWakeHandler(std::function<void()> wake);
  bool HasPostedWork() const;
  // Runs the posted work outside a frame; does nothing inside one.
  void RunPostedWork();
  // Real time at which the next frame is needed: the last frame's time when one is needed
  // at once (something animates, a component wants frames, a sequence polls, posted work or
  // a scene load waits), else the earliest due timer or timed wait, else kNever.
  Micros NextFrameDue() const;
  // The host runs no frames until woken. Main-thread work made meanwhile sees the time of
  // the moment it is made, not of the last frame, and the frame after it measures its delta
  // from there, so a tween started from a tap after a long sleep does not jump.
  void Sleep() { mAsleep = true; }
  bool Asleep() const { return mAsleep; }
  // Leaves the sleep (if asleep): takes the clock's time as now. For the host, on input.
  void Wake();
  // The time as the runtime sees it now: the last frame's, or the wake's after it.
  Micros NowMicros() const { return mRealTime; }

  Clock& GetClock() const { return *mClock; }
  ManualClock* GetManualClock() const;  // nullptr unless the clock is manual
  int TargetFrameRate() const { return mTargetFrameRate; }
  void SetTargetFrameRate(int fps) { mTargetFrameRate = fps; }

  // Times as seen by the current frame.
  double Time() const { return ToSeconds(mTime); }
  double RealTime() const { return ToSeconds(mRealTime); }
  double DeltaTime() const { return ToSeconds(mDeltaMicros); }
  double UnscaledDeltaTime() const { return ToSeconds(mUnscaledDeltaMicros); }
  std::uint64_t FrameCount() const { return mFrameCount; }
  bool InFrame() const { return mInFrame; }

  // Scene objects. A new object is a root of the current scene unless given a parent.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame; the children go with it. Destroying twice is harmless.
  void Destroy(SceneObject& object);
  // Keeps the object (its root, for a child) across scene loads.
  void DontDestroyOnLoad(SceneObject& object);
  // The first object with this name, searching roots then their descendants; not ones being destroyed.
  SceneObject* Find(const std::string& name) const;
  std::vector<SceneObject*> Roots() const;

  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    ForEachObject([&](SceneObject& o) {
      if (found || o.IsDestroying()) return;
      found = o.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    ForEachObject([&](SceneObject& o) {
      if (o.IsDestroying()) return;
      for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
  }

  // Scenes: named factories. LoadScene checks the name at once (SceneNotFoundError) and loads
  // at the end of the frame: every object not kept by DontDestroyOnLoad is destroyed, then the
  // factory builds the new scene. Outside a frame the load happens at the end of the next one.
  void RegisterScene(const std::string& name, SceneFactory factory);
  bool HasScene(const std::string& name) const;
  void LoadScene(const std::string& name);
  const std::string& ActiveScene() const { return mActiveScene; }

  // Calls the named handler of the first object with that name; false if either is missing.
  bool SendMessage(const std::string& objectName, const std::string& handler, const nlohmann::json& argument);

  // Passed on to every component of every object, active or not.
  void NotifyApplicationFocus(bool focused);
  void NotifyApplicationQuit();
  bool IsQuitting() const { return mQuitting; }

  // Sequences: run at once up to their first wait. An owner (object life) cancels them when
  // it is destroyed; an empty owner means the runtime itself owns the sequence.
  SequenceId StartSequence(Sequence sequence, std::shared_ptr<const LifeState> owner = nullptr,
                           const void* ownerKey = nullptr);
  void StopSequence(SequenceId id);
  void StopSequencesOf(const void* ownerKey);
  bool IsRunning(SequenceId id) const;

  // Plain timers: call back once after the delay, or every interval; in real time unless
  // scaled is set. A timer with an owner stops when the owner is destroyed. A timer made
  // during a frame is first looked at in the next one, and a timer cancelled before its turn
  // in a frame (also from another timer's callback) does not run.
  //
  // A repeating timer keeps to the grid of its first due time: after a call it is next due
  // at the first point of that grid after now. So a stall of several intervals costs the
  // calls it swallowed, one late call and no burst to catch up, and the timer stays in step
  // (a 1 s timer from 0 that was stalled until 6.1 runs at 6.1 and then at 7, 8, ...).
  // An interval of zero or less runs once a frame.
  TimerId After(double seconds, std::function<void()> callback, bool scaled = false, ObjectRef owner = {});
  TimerId Every(double interval, std::function<void()> callback, bool scaled = false, ObjectRef owner = {});
  void CancelTimer(TimerId id);

  Tweens& GetTweens() { return *mTweens; }

  // Runs a piece of app code from the frame loop: an exception is logged and stops only that
  // piece, never the loop.
  template <class F>
  static void Guard(const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportException(what, e.what());
    } catch (...) {
      ReportException(what, "unknown exception");
    }
  }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Tweens;
  friend struct detail::WaitAwaiter;
  friend struct SequenceState;
  struct Timer;

  static constexpr Micros kFixedStepMicros = 20'000;
  static constexpr Micros kMaxCatchUpMicros = 333'333;
  static constexpr int kAdvanceFramesPerSecond = 30;

  static void ReportException(const char* what, const char* message);
  static const std::vector<std::unique_ptr<SceneObject>>& ChildrenOf(SceneObject& object);
  void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
  void ForEachComponent(const std::function<void(Component&)>& visit);
  void RunPosted();
  // Timed work was made: outside a frame while asleep, the host must plan again.
  void NoteScheduled();
  bool WantsFrames() const;
  static bool StartIfNeeded(Component& c);
  void RunFixedSteps();
  void RunUpdates();
  void RunSequences(bool endOfFrame);
  void RunTimers();
  // Moves a pending timer's due time to `seconds` after it was made, on real or scaled time.
  void RetimeTimer(TimerId id, double seconds, bool scaled);
  Micros DeltaMicros(bool scaled) const { return scaled ? mDeltaMicros : mUnscaledDeltaMicros; }
  void RunDestruction();
  void RunSceneLoad();
  void DestroyNow(SceneObject& object);
  void CollectSequences();
  void ResumeSequence(SequenceState& state);
  void Suspend(SequenceState& state, WaitKind kind, double seconds, std::function<bool()> predicate);
  void TearDown();

  std::shared_ptr<Clock> mClock;
  std::unique_ptr<Tweens> mTweens;
  int mTargetFrameRate = 30;

  Micros mTime = 0;
  Micros mRealTime = 0;
  Micros mDeltaMicros = 0;
  Micros mUnscaledDeltaMicros = 0;
  Micros mFixedAccumulator = 0;
  std::uint64_t mFrameCount = 0;
  bool mInFrame = false;
  bool mQuitting = false;

  mutable std::mutex mPostedLock;
  std::vector<std::function<void()>> mPosted;
  std::function<void()> mWake;          // under mPostedLock
  std::thread::id mDrainingThread;      // under mPostedLock: posts from it wait a frame
  bool mAsleep = false;

  std::vector<std::unique_ptr<SceneObject>> mRoots;
  std::vector<ObjectRef> mPendingDestroy;
  std::size_t mLastComponentCount = 0;

  std::map<std::string, SceneFactory> mScenes;
  std::string mActiveScene;
  std::optional<std::string> mPendingScene;

  std::vector<std::unique_ptr<SequenceState>> mSequences;
  SequenceState* mRunningSequence = nullptr;
  SequenceId mNextSequenceId = 1;

  std::vector<std::unique_ptr<Timer>> mTimers;
  TimerId mNextTimerId = 1;
};

// The free forms, for code that does not hold the runtime.
inline void Destroy(SceneObject& object) { object.GetRuntime().Destroy(object); }
inline void DontDestroyOnLoad(SceneObject& object) { object.GetRuntime().DontDestroyOnLoad(object); }

}  // namespace torv::runtime
