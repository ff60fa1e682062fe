/*
 * Drives a tree of scene objects one frame at a time: it samples the clock, steps components,
 * sequences, timers and tweens, then frees what was destroyed and builds a requested scene.
 * Destroying and cancelling inside a frame mostly set flags and leave removal to a later phase, so
 * callbacks may add or stop things while a list is being walked. Between frames, NextFrameDue
 * tells the host when the next one is needed, and Wake brings the stored times up to now. Only the
 * posted work and the wake handler are guarded by a lock; the tree, timers and sequences are not.
 */
#include "runtime/runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/log.h"
#include "runtime/sequence_state.h"

namespace torv::runtime {
namespace {

std::atomic<Runtime*> gCurrent{nullptr};

// Every object below (and including) the given one, parents before children.
std::vector<SceneObject*> Subtree(SceneObject& top) {
  // The list grows while it is walked, hence the index: each object reached appends its own
  // children, level by level.
  std::vector<SceneObject*> out{&top};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (SceneObject* c : out[i]->Children()) out.push_back(c);
  return out;
}

}  // namespace

// due is measured on game time when scaled is set and on real time otherwise, so it may only be
// compared with the matching clock.
struct Runtime::Timer {
  TimerId id = 0;
  Micros due = 0;
  Micros interval = 0;
  Micros madeAtReal = 0;  // both, so a retimed timer can change which time it follows
  Micros madeAtScaled = 0;
  bool repeat = false;
  bool scaled = false;
  bool cancelled = false;
  std::uint64_t createdFrame = 0;
  std::function<void()> callback;
  ObjectRef owner;
};

Runtime::Runtime(std::shared_ptr<Clock> clock) : mClock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
  mTweens = std::make_unique<Tweens>(*this);
  // The first frame's delta is measured from here.
  mTime = mClock->TimeMicros();
  mRealTime = mClock->RealMicros();
}

Runtime::~Runtime() {
  TearDown();
  // Cleared only if this runtime is still the current one; another made current since then stays.
  Runtime* self = this;
  gCurrent.compare_exchange_strong(self, nullptr);
}

Runtime* Runtime::Current() { return gCurrent.load(); }
void Runtime::SetCurrent(Runtime* runtime) { gCurrent.store(runtime); }

void Runtime::ReportException(const char* what, const char* message) {
  Log::e(std::string("Exception in ") + what + ": " + message);
}

ManualClock* Runtime::GetManualClock() const { return dynamic_cast<ManualClock*>(mClock.get()); }

void Runtime::Frame() {
  // A frame started from inside a frame (a handler calling Frame) would run phases twice.
  if (mInFrame) return;
  mInFrame = true;
  // Resets the flag however the frame is left, also by an exception; otherwise no later frame
  // would run.
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }
  } frameEnd{mInFrame};
  ++mFrameCount;
  // Unlike Wake, this leaves the stored times alone, so a frame that itself ends a sleep gets the
  // whole gap as its delta.
  mAsleep = false;
  const Micros real = mClock->RealMicros();
  const Micros scaled = mClock->TimeMicros();
  // A clock that steps back gives a delta of zero, not a negative one.
  mUnscaledDeltaMicros = std::max<Micros>(0, real - mRealTime);
  mDeltaMicros = std::max<Micros>(0, scaled - mTime);
  mRealTime = real;
  mTime = scaled;

  RunPosted();
  RunFixedSteps();
  RunUpdates();
  // First pass: sequences whose wait is over, except those waiting for the end of the frame. These
  // resume in the second pass, after timers and tweens have moved things.
  RunSequences(false);
  RunTimers();
  mTweens->Step();
  RunSequences(true);
  RunDestruction();
  // After the destruction phase and before collection, so sequences of the old scene's objects are
  // freed in this same frame.
  RunSceneLoad();
  CollectSequences();
}

void Runtime::Advance(double seconds) {
  ManualClock* clock = GetManualClock();
  if (!clock) throw std::logic_error("Runtime::Advance needs a ManualClock");
  const Micros start = clock->RealMicros();
  const Micros span = clock->Span(seconds);
  if (span <= 0) return;
  // Frames end on the 1/30 s grid from the start (to the nearest microsecond) and the last
  // one at the span. The clock rounds every advance to the microsecond, so a span up to one
  // microsecond past whole frames is still that many frames, not one more of a microsecond.
  constexpr Micros kFps = kAdvanceFramesPerSecond;
  // Rounds up, less the one microsecond of slack. With 30 frames a second, a span of 100,000 gives
  // 3,999,969 / 1,000,000 = 3 frames, 100,001 still gives 3, and 100,002 gives 4.
  const Micros frames = std::max<Micros>(1, ((span - 1) * kFps + 999'999) / 1'000'000);
  for (Micros frame = 1; frame <= frames; ++frame) {
    // For a span of 100,000 the frames end at 33,333, 66,667 and 100,000. Each offset is taken
    // from the start, so rounding does not add up.
    const Micros offset = frame == frames ? span : (frame * 1'000'000 + kFps / 2) / kFps;
    clock->SetMicros(start + offset);
    Frame();
  }
}

void Runtime::Post(std::function<void()> work) {
  if (!work) return;
  // The wake handler is called below with this lock held, so it must not call Post or
  // HasPostedWork itself. It is called only when the queue was empty, since one wake covers
  // everything queued after it.
  std::lock_guard<std::mutex> lock(mPostedLock);
  const bool wasEmpty = mPosted.empty();
  mPosted.push_back(std::move(work));
  // Work that re-posts itself from the main thread must not spin the host between frames.
  if (wasEmpty && mWake && mDrainingThread != std::this_thread::get_id()) mWake();
}

void Runtime::SetWakeHandler(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(mPostedLock);
  mWake = std::move(wake);
}

bool Runtime::HasPostedWork() const {
  std::lock_guard<std::mutex> lock(mPostedLock);
  return !mPosted.empty();
}

void Runtime::RunPosted() {
  std::vector<std::function<void()>> works;
  {
    std::lock_guard<std::mutex> lock(mPostedLock);
    // Taking the whole queue at once leaves the lock free while the work runs; work posted
    // meanwhile waits for the next drain.
    works.swap(mPosted);
    mDrainingThread = std::this_thread::get_id();
  }
  struct DrainEnd {
    Runtime& runtime;
    ~DrainEnd() {
      std::lock_guard<std::mutex> lock(runtime.mPostedLock);
      runtime.mDrainingThread = {};
    }
  } drainEnd{*this};
  for (auto& work : works) Guard("posted work", work);
}

void Runtime::RunPostedWork() {
  if (mInFrame) return;
  // Work run between frames should see the present time, not that of the last frame before the
  // sleep.
  Wake();
  RunPosted();
}

void Runtime::Wake() {
  if (!mAsleep || mInFrame) return;
  mAsleep = false;
  // Nothing ran frames meanwhile, so nothing is owed fixed steps or a long delta for it.
  mRealTime = mClock->RealMicros();
  mTime = mClock->TimeMicros();
}

// Called when something is scheduled outside posted work. If the loop is asleep, the host is
// waiting for a time planned earlier and has to be told to plan again.
void Runtime::NoteScheduled() {
  if (!mAsleep || mInFrame) return;
  Wake();
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mPostedLock);
    // Copied so that the handler runs without the lock and may use the queue.
    wake = mWake;
  }
  if (wake) wake();
}

bool Runtime::WantsFrames() const {
  bool wants = false;
  ForEachObject([&](SceneObject& o) {
    // The visit cannot be broken off, so once the answer is known the remaining objects are passed
    // over.
    if (wants || o.IsDestroying()) return;
    for (const auto& c : o.mComponents) {
      if (!c->IsActiveAndEnabled()) continue;
      // Not started yet, or stepping by its own choice: a component whose Update and
      // FixedUpdate are the empty defaults never needs a frame for them.
      if (!c->mStarted || ((!c->mPlainUpdate || !c->mPlainFixedUpdate) && c->WantsFrames())) {
        wants = true;
        return;
      }
    }
  });
  return wants;
}

Micros Runtime::NextFrameDue() const {
  // A result of mRealTime means a frame is due at once. These cases need no look at the waits
  // below.
  if (HasPostedWork() || mPendingScene || !mPendingDestroy.empty() || mTweens->NeedsFrames() || WantsFrames())
    return mRealTime;
  Micros due = kNever;
  const double scale = mClock->TimeScale();
  // Scaled deadlines become real ones at today's scale; a stopped game time never comes due.
  auto atScaled = [&](Micros until) -> Micros {
    if (!(scale > 0)) return kNever;
    // Game time left divided by its speed: 1,000,000 microseconds at scale 0.5 are 2,000,000 real
    // ones. Rounded up below, so that the frame does not come just before the deadline and find
    // nothing due.
    const double real = static_cast<double>(until - mTime) / scale;
    if (real <= 0) return mRealTime;
    // Checked before the cast and the sum, which could overflow for a far deadline or a tiny
    // scale.
    if (real >= static_cast<double>(kNever - mRealTime)) return kNever;
    return mRealTime + static_cast<Micros>(std::ceil(real));
  };
  for (const auto& s : mSequences) {
    if (s->Finished() || s->OwnerGone()) continue;
    switch (s->kind) {
      case WaitKind::Seconds: due = std::min(due, atScaled(s->until)); break;
      case WaitKind::Realtime: due = std::min(due, s->until); break;
      case WaitKind::None: break;
      default: return mRealTime;  // polls every frame
    }
  }
  for (const auto& t : mTimers) {
    if (t->cancelled) continue;
    // Such a timer fires once in every frame, so it keeps frames running.
    if (t->repeat && t->interval <= 0) return mRealTime;
    due = std::min(due, t->scaled ? atScaled(t->due) : t->due);
  }
  return due;
}

namespace {
// Parents before children, roots in creation order. The visitor must not change the tree.
template <class F>
void VisitTree(SceneObject& o, const std::vector<std::unique_ptr<SceneObject>>& (*children)(SceneObject&), const F& visit) {
  visit(o);
  const auto& kids = children(o);
  for (std::size_t i = 0; i < kids.size(); ++i) VisitTree(*kids[i], children, visit);
}
}  // namespace

// Handed to VisitTree, a free function, as its way to an object's children.
const std::vector<std::unique_ptr<SceneObject>>& Runtime::ChildrenOf(SceneObject& o) { return o.mChildren; }

void Runtime::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
  for (std::size_t i = 0; i < mRoots.size(); ++i) VisitTree(*mRoots[i], &Runtime::ChildrenOf, visit);
}

void Runtime::ForEachComponent(const std::function<void(Component&)>& visit) {
  // A snapshot: components added meanwhile wait for the next pass. Nothing is freed before
  // the end of the frame, so the pointers (and their life states) stay valid throughout.
  std::vector<std::pair<Component*, const LifeState*>> snapshot;
  snapshot.reserve(mLastComponentCount);
  ForEachObject([&](SceneObject& o) {
    for (auto& c : o.mComponents) snapshot.emplace_back(c.get(), c->mLife.get());
  });
  mLastComponentCount = snapshot.size();
  // Life is checked at each visit, not when the snapshot is taken, so a component destroyed by an
  // earlier visitor is skipped. Disabled ones are still visited; callers that step components
  // filter them in StartIfNeeded.
  for (auto& [c, life] : snapshot)
    if (life->alive && !life->destroying) visit(*c);
}

// Start runs before a component's first step of either kind; true when the component is
// still active afterwards and so should take the step.
bool Runtime::StartIfNeeded(Component& c) {
  if (!c.IsActiveAndEnabled()) return false;
  if (!c.mStarted) {
    // Set before the call, so the component counts as started whatever Start does. Start may also
    // disable or destroy it, hence the second check.
    c.mStarted = true;
    Guard("Start", [&] { c.Start(); });
    return c.IsActiveAndEnabled();
  }
  return true;
}

void Runtime::RunFixedSteps() {
  // Time beyond the cap is dropped, so one very long frame cannot cause an endless run of steps.
  // What is left under one step carries over: 1.5 steps gathered run one now and keep half for the
  // next frame.
  mFixedAccumulator = std::min(mFixedAccumulator + mUnscaledDeltaMicros, kMaxCatchUpMicros);
  while (mFixedAccumulator >= kFixedStepMicros) {
    mFixedAccumulator -= kFixedStepMicros;
    // Each step takes a new snapshot, so a component added during one step takes part in the next.
    ForEachComponent([](Component& c) {
      if (StartIfNeeded(c)) Guard("FixedUpdate", [&] { c.FixedUpdate(); });
    });
  }
}

void Runtime::RunUpdates() {
  ForEachComponent([](Component& c) {
    if (StartIfNeeded(c)) Guard("Update", [&] { c.Update(); });
  });
}

SceneObject& Runtime::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), parent));
  SceneObject& ref = *object;
  if (parent) {
    parent->mChildren.push_back(std::move(object));
    // The parent's subtree was marked before this child existed, so the child has to be marked
    // here. The returned reference is then valid only until the destruction phase.
    if (parent->IsDestroying()) Destroy(ref);
  } else {
    mRoots.push_back(std::move(object));
  }
  NoteScheduled();
  return ref;
}

// Marks the whole subtree at once, so handles stop being usable immediately, but frees nothing:
// RunDestruction does that later in the frame. A second call finds the mark and does not queue the
// object again.
void Runtime::Destroy(SceneObject& object) {
  if (object.IsDestroying()) return;
  for (SceneObject* o : Subtree(object)) {
    o->mLife->destroying = true;
    for (auto& c : o->mComponents) c->mLife->destroying = true;
  }
  // Only the top is queued, as DestroyNow takes its subtree along. The handle is weak because an
  // entry may be freed with its parent first, as happens to a child created under a parent already
  // queued.
  mPendingDestroy.push_back(object.GetRef());
  NoteScheduled();
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
  SceneObject* root = &object;
  while (root->mParent) root = root->mParent;
  // RunSceneLoad looks at this flag on roots only, so keeping any object keeps its whole tree.
  root->mPersistent = true;
}

SceneObject* Runtime::Find(const std::string& name) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    // The first match in tree order wins when several objects share a name.
    if (!found && !o.IsDestroying() && o.Name() == name) found = &o;
  });
  return found;
}

std::vector<SceneObject*> Runtime::Roots() const {
  std::vector<SceneObject*> out;
  for (const auto& r : mRoots)
    if (!r->IsDestroying()) out.push_back(r.get());
  return out;
}

void Runtime::RunDestruction() {
  // OnDestroy may destroy more objects; they go in the same frame.
  while (!mPendingDestroy.empty()) {
    std::vector<ObjectRef> batch;
    batch.swap(mPendingDestroy);
    for (auto& ref : batch)
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
  }
}

// Works in passes over the whole subtree: mark, send the closing hooks, clear alive and stop
// sequences, run the destroy callbacks, free. Hooks of one object can therefore still reach the
// others, while callbacks already find every handle to the subtree null.
void Runtime::DestroyNow(SceneObject& object) {
  std::vector<SceneObject*> subtree = Subtree(object);
  for (SceneObject* o : subtree) {
    o->mLife->destroying = true;
    for (auto& c : o->mComponents) c->mLife->destroying = true;
  }
  for (SceneObject* o : subtree) {
    // Goes by index and reads the size anew, so a hook that adds a component does not upset the
    // loop.
    for (std::size_t i = 0; i < o->mComponents.size(); ++i) {
      Component& c = *o->mComponents[i];
      o->NotifyDisable(c);
      Guard("OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  for (SceneObject* o : subtree) {
    o->mLife->alive = false;
    for (auto& c : o->mComponents) c->mLife->alive = false;
    // Sequences may be keyed by the object or by one of its components, so both are stopped.
    StopSequencesOf(o);
    for (auto& c : o->mComponents) StopSequencesOf(c.get());
  }
  // Children first, so a callback never sees a parent already gone while a child remains.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    // Taken out first, so a callback that registers another cannot change the list being walked.
    auto callbacks = std::move((*it)->mOnDestroyed);
    (*it)->mOnDestroyed.clear();
    for (auto& cb : callbacks) Guard("destroy callback", cb);
  }
  auto& siblings = object.mParent ? object.mParent->mChildren : mRoots;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
  if (it != siblings.end()) {
    // Unlinked before it is freed, so code run by its destructors no longer meets it in the tree.
    // Its children go with it, as it owns them.
    std::unique_ptr<SceneObject> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
  }
}

void Runtime::RegisterScene(const std::string& name, SceneFactory factory) { mScenes[name] = std::move(factory); }

bool Runtime::HasScene(const std::string& name) const { return mScenes.count(name) > 0; }

void Runtime::LoadScene(const std::string& name) {
  // An unknown name fails here, at the caller, rather than at the end of the frame. Otherwise the
  // name is only noted, and of several calls in one frame the last one counts.
  if (!HasScene(name)) throw SceneNotFoundError(name);
  mPendingScene = name;
  NoteScheduled();
}

void Runtime::RunSceneLoad() {
  if (!mPendingScene) return;
  std::string name = std::move(*mPendingScene);
  // Cleared before the factory runs, so the factory may itself ask for another scene, which loads
  // at the end of the next frame.
  mPendingScene.reset();
  for (SceneObject* root : Roots())
    if (!root->mPersistent) Destroy(*root);
  RunDestruction();
  mActiveScene = name;
  // A copy, so registering this name again from within the factory does not replace the function
  // being run.
  SceneFactory factory = mScenes[name];
  Guard("scene factory", [&] { factory(*this); });
}

bool Runtime::SendMessage(const std::string& objectName, const std::string& handler, const nlohmann::json& argument) {
  SceneObject* o = Find(objectName);
  return o && o->InvokeHandler(handler, argument);
}

void Runtime::NotifyApplicationFocus(bool focused) {
  // Reaches disabled and not yet started components too, since ForEachComponent checks only
  // whether they live.
  ForEachComponent([focused](Component& c) { Guard("OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
}

void Runtime::NotifyApplicationQuit() {
  mQuitting = true;
  ForEachComponent([](Component& c) { Guard("OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

// --- sequences ---

SequenceId Runtime::StartSequence(Sequence sequence, std::shared_ptr<const LifeState> owner, const void* ownerKey) {
  // An id of 0 means nothing was started. Otherwise the sequence runs up to its first wait before
  // this returns, and may already be finished by then.
  if (!sequence.IsValid()) return 0;
  if (owner && (!owner->alive || owner->destroying)) return 0;  // the Sequence frees the coroutine
  auto state = std::make_unique<SequenceState>();
  state->id = mNextSequenceId++;
  state->runtime = this;
  state->root = sequence.Release();
  state->root.promise().state = state.get();
  state->resumePoint = state->root;
  state->owner = std::move(owner);
  state->ownerKey = ownerKey;
  SequenceState& ref = *state;
  mSequences.push_back(std::move(state));
  NoteScheduled();  // before its first wait, which reads the time
  ResumeSequence(ref);
  return ref.id;
}

void Runtime::ResumeSequence(SequenceState& state) {
  state.kind = WaitKind::None;
  state.predicate = nullptr;
  // While set, CollectSequences leaves the coroutine alone, so a sequence that stops itself or
  // destroys its owner is not freed while it is executing.
  state.running = true;
  // Resumes can nest, as when a sequence starts another, so the outer one is put back afterwards.
  SequenceState* previous = mRunningSequence;
  mRunningSequence = &state;
  state.resumePoint.resume();
  mRunningSequence = previous;
  state.running = false;
  if (state.root.done()) {
    state.done = true;
    if (auto error = state.root.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        ReportException("sequence", e.what());
      } catch (...) {
        ReportException("sequence", "unknown exception");
      }
    }
  }
}

void Runtime::Suspend(SequenceState& state, WaitKind kind, double seconds, std::function<bool()> predicate) {
  state.kind = kind;
  // RunSequences compares this with the frame count, so a wait begun in this frame is first
  // checked in the next. End-of-frame waits are exempt and can end in the frame they began.
  state.waitFrame = mFrameCount;
  state.predicate = std::move(predicate);
  // Counted from the frame's time, not the clock's, so waits begun in the same frame with the same
  // length end together.
  if (kind == WaitKind::Seconds) state.until = mTime + ToMicros(seconds);
  if (kind == WaitKind::Realtime) state.until = mRealTime + ToMicros(seconds);
}

void Runtime::StopSequence(SequenceId id) {
  for (auto& s : mSequences)
    if (s->id == id) s->cancelled = true;
  // Inside a frame the list may be in use, so the sequence is only marked and Frame collects it at
  // the end.
  if (!mInFrame) CollectSequences();
}

void Runtime::StopSequencesOf(const void* ownerKey) {
  if (!ownerKey) return;
  for (auto& s : mSequences)
    if (s->ownerKey == ownerKey) s->cancelled = true;
  if (!mInFrame) CollectSequences();
}

bool Runtime::IsRunning(SequenceId id) const {
  for (auto& s : mSequences)
    if (s->id == id) return !s->Finished() && !s->OwnerGone();
  return false;
}

void Runtime::RunSequences(bool endOfFrame) {
  // Fixed at the start: a sequence started during this pass has already run to its first wait and
  // is left for a later pass. Nothing is erased meanwhile, so indexes stay valid.
  std::size_t count = mSequences.size();
  for (std::size_t i = 0; i < count; ++i) {
    SequenceState& s = *mSequences[i];
    if (s.Finished() || s.running || s.kind == WaitKind::None) continue;
    if (s.OwnerGone()) {
      s.cancelled = true;
      continue;
    }
    bool due = false;
    if (endOfFrame) {
      due = s.kind == WaitKind::EndOfFrame;
    } else if (s.kind != WaitKind::EndOfFrame && s.waitFrame < mFrameCount) {
      switch (s.kind) {
        case WaitKind::Seconds: due = mTime >= s.until; break;
        case WaitKind::Realtime: due = mRealTime >= s.until; break;
        case WaitKind::NextFrame: due = true; break;
        case WaitKind::Until:
          try {
            due = !s.predicate || s.predicate();
          } catch (const std::exception& e) {
            ReportException("sequence condition", e.what());
            s.cancelled = true;
          }
          break;
        default: break;
      }
    }
    // The predicate may have stopped its own sequence, so the mark is checked again before
    // resuming.
    if (due && !s.cancelled) ResumeSequence(s);
  }
}

void Runtime::CollectSequences() {
  // Destroying a frame runs destructors of its locals, which may stop other sequences, so
  // take the finished ones out before destroying any.
  std::vector<std::unique_ptr<SequenceState>> finished;
  for (auto& s : mSequences) {
    // Still on the call stack; a later collection takes it.
    if (s->running) continue;
    if (s->OwnerGone()) s->cancelled = true;
    if (s->Finished()) finished.push_back(std::move(s));
  }
  // The entries moved out above are now null, and these are what is erased.
  std::erase_if(mSequences, [](const auto& s) { return !s; });
  for (auto& s : finished)
    if (s->root) s->root.destroy();
}

// --- timers ---

TimerId Runtime::After(double seconds, std::function<void()> callback, bool scaled, ObjectRef owner) {
  NoteScheduled();  // before the due time is taken from the time
  auto t = std::make_unique<Timer>();
  t->id = mNextTimerId++;
  t->madeAtReal = mRealTime;
  t->madeAtScaled = mTime;
  t->due = (scaled ? mTime : mRealTime) + ToMicros(seconds);
  t->scaled = scaled;
  // RunTimers skips a timer in the frame that made it, so even a delay of 0 set in frame 7 fires
  // in frame 8 at the earliest.
  t->createdFrame = mFrameCount;
  t->callback = std::move(callback);
  t->owner = std::move(owner);
  TimerId id = t->id;
  mTimers.push_back(std::move(t));
  return id;
}

TimerId Runtime::Every(double interval, std::function<void()> callback, bool scaled, ObjectRef owner) {
  TimerId id = After(interval, std::move(callback), scaled, std::move(owner));
  // After has just appended the timer, so it is the last one. It first fires after one full
  // interval.
  mTimers.back()->repeat = true;
  mTimers.back()->interval = std::max<Micros>(0, ToMicros(interval));
  return id;
}

void Runtime::CancelTimer(TimerId id) {
  // Only marked, since RunTimers may be walking the list; it erases marked timers when it is done.
  for (auto& t : mTimers)
    if (t->id == id) t->cancelled = true;
}

void Runtime::RetimeTimer(TimerId id, double seconds, bool scaled) {
  for (auto& t : mTimers) {
    if (t->id != id || t->cancelled) continue;
    t->scaled = scaled;
    // Counts from when the timer was made, not from now: made at 10 s and retimed to 5 s, it is
    // due at 15 s, and if that has passed it fires in the next timer pass.
    t->due = (scaled ? t->madeAtScaled : t->madeAtReal) + ToMicros(seconds);
    if (t->repeat) t->interval = std::max<Micros>(0, ToMicros(seconds));
  }
}

void Runtime::RunTimers() {
  std::size_t count = mTimers.size();
  for (std::size_t i = 0; i < count; ++i) {
    Timer& t = *mTimers[i];
    if (t.cancelled || t.createdFrame >= mFrameCount) continue;
    // A timer given no owner runs on regardless; one whose owner is gone or being destroyed is
    // dropped without firing.
    if (!t.owner.IsEmpty() && !t.owner.IsUsable()) {
      t.cancelled = true;
      continue;
    }
    const Micros now = t.scaled ? mTime : mRealTime;
    if (now < t.due) continue;
    if (!t.repeat) {
      // The timer's state is settled before the callback runs, so a repeating timer cancelled or
      // retimed by its own callback stays so.
      t.cancelled = true;
    } else if (t.interval <= 0) {
      t.due = now;
    } else {
      // Jumps to the first multiple after now, firing once however many were missed: due 100,
      // interval 30, now 170 gives 100 + (2 + 1) * 30 = 190.
      t.due += ((now - t.due) / t.interval + 1) * t.interval;
    }
    auto callback = t.callback;  // the callback may add timers (moving the vector)
    Guard("timer", callback);
  }
  std::erase_if(mTimers, [](const auto& t) { return t->cancelled; });
}

void Runtime::TearDown() {
  mPendingScene.reset();
  // DestroyNow takes the root out of mRoots, which ends the loop; roots created by closing hooks
  // are taken too. Objects go first, while timers, tweens and sequences still exist for their
  // hooks to use.
  while (!mRoots.empty()) {
    SceneObject& root = *mRoots.back();
    if (!root.IsDestroying()) Destroy(root);
    DestroyNow(root);
  }
  mPendingDestroy.clear();
  mTweens->KillAll();
  mTimers.clear();
  for (auto& s : mSequences) s->cancelled = true;
  mInFrame = false;
  CollectSequences();
}

}  // namespace torv::runtime
