/*
 * Steps value tweens once a frame and lets runtime timers run delayed calls, with both kept in one
 * list so that handles, ids and targets reach them alike. Add queues an entry, and Step counts
 * down its delay, reads its start value, applies eased progress and handles loops. Ending an entry
 * normally just marks it killed, which hides it from Find at once, and Step's closing sweep frees
 * it. Callbacks can therefore stop or add tweens while the list is being walked.
 */
#include "runtime/tween.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace torv::runtime {
namespace {

// t is not clamped, so an eased value above 1 passes the end: from 0 to 10 at 1.1 gives 11.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

TweenValue Interpolate(const TweenValue& from, const TweenValue& to, float t) {
  return std::visit(
      [&](const auto& a) -> TweenValue {
        using V = std::decay_t<decltype(a)>;
        // Both values must hold the same kind, or std::get throws; To and FromTo build both from
        // one V.
        const V& b = std::get<V>(to);
        if constexpr (std::is_same_v<V, float>) {
          return Lerp(a, b, t);
        } else if constexpr (std::is_same_v<V, Vec2>) {
          return Vec2{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
        } else if constexpr (std::is_same_v<V, Vec3>) {
          return Vec3{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
        } else {
          return Color{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
        }
      },
      from);
}

}  // namespace

struct Tweens::Tween {
  TweenId id = 0;
  std::string tag;
  TweenValue from;
  TweenValue end;
  std::function<TweenValue()> getter;  // reads the start value when the tween starts
  std::function<void(const TweenValue&)> setter;
  Micros duration = 0;
  Micros delayLeft = 0;
  Micros elapsed = 0;
  // A delayed call is a runtime timer; the entry here only carries its id, tag and target.
  TimerId timer = 0;
  // Kept in seconds so that changing the clock can retime the call with the same delay.
  double callDelay = 0.0;
  Ease ease = Ease::OutQuad;
  bool ignoreTimeScale = false;
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  ObjectRef target;
  std::function<void()> onStart;
  std::function<void()> onComplete;
  std::uint64_t createdFrame = 0;
  bool started = false;
  bool killed = false;

  void Apply(float progress) {
    if (!setter) return;
    // Odd passes of a Yoyo run from end to start. With loopsDone at 1, progress 0.25 is eased as
    // 0.75, so the return retraces the same curve.
    bool backwards = loopType == LoopType::Yoyo && loopsDone % 2 == 1;
    float eased = Evaluate(ease, backwards ? 1.f - progress : progress);
    TweenValue v = Interpolate(from, end, eased);
    Runtime::Guard("tween", [&] { setter(v); });
  }
  // An empty reference means no target was set, and such a tween is never stopped on this ground.
  bool TargetGone() const { return !target.IsEmpty() && !target.IsUsable(); }
};

// --- handle ---

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) t->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(double seconds) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) {
    if (t->timer) {
      t->callDelay = std::max(0.0, seconds);
      // The timer already exists by the time a handle can be used, so a new delay has to be passed
      // on to it.
      mOwner->RetimeCall(*t);
    } else if (!t->started) {
      t->delayLeft = std::max<Micros>(0, ToMicros(seconds));
    }
  }
  return *this;
}
TweenHandle& TweenHandle::SetId(std::string id) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) t->tag = std::move(id);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) {
    t->ignoreTimeScale = ignoreTimeScale;
    if (t->timer) mOwner->RetimeCall(*t);
  }
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) {
    t->loops = loops == 0 ? 1 : loops;
    t->loopType = type;
  }
  return *this;
}
TweenHandle& TweenHandle::SetTarget(ObjectRef target) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) t->target = std::move(target);
  return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) t->onStart = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) t->onComplete = std::move(callback);
  return *this;
}
void TweenHandle::Kill(bool complete) {
  if (auto* t = mOwner ? mOwner->Find(mId) : nullptr) mOwner->Finish(*t, complete);
}
bool TweenHandle::IsActive() const { return mOwner && mOwner->Find(mId) != nullptr; }

// --- tweens ---

Tweens::Tweens(Runtime& runtime) : mRuntime(runtime) {}
Tweens::~Tweens() = default;

TweenHandle Tweens::Add(TweenValue from, TweenValue end, double duration, std::function<TweenValue()> getter,
                        std::function<void(const TweenValue&)> setter) {
  auto t = std::make_unique<Tween>();
  t->id = mNextId++;
  t->from = std::move(from);
  t->end = std::move(end);
  t->getter = std::move(getter);
  t->setter = std::move(setter);
  t->duration = std::max<Micros>(0, ToMicros(duration));
  mRuntime.NoteScheduled();  // before the frame count marks when it starts
  t->createdFrame = mRuntime.FrameCount();
  TweenId id = t->id;
  mTweens.push_back(std::move(t));
  return TweenHandle(this, id);
}

TweenHandle Tweens::Fade(ObjectRef target, Color* color, float endAlpha, double duration) {
  return To<float>([color] { return color->a; }, [color](float a) { color->a = a; }, endAlpha, duration)
      .SetTarget(std::move(target));
}

TweenHandle Tweens::DelayedCall(double seconds, std::function<void()> callback, bool ignoreTimeScale) {
  TweenHandle handle = Add(TweenValue(0.f), TweenValue(0.f), 0.0, nullptr, nullptr);
  // Add has just appended this entry, so it is the last one.
  Tween& t = *mTweens.back();
  t.ignoreTimeScale = ignoreTimeScale;
  t.onComplete = std::move(callback);
  t.callDelay = std::max(0.0, seconds);
  const TweenId id = t.id;
  // The timer captures the id rather than a pointer, so a call whose entry has ended or been freed
  // finds nothing.
  t.timer = mRuntime.After(t.callDelay, [this, id] { RunDelayedCall(id); }, !ignoreTimeScale);
  return handle;
}

void Tweens::RunDelayedCall(TweenId id) {
  Tween* t = Find(id);
  if (!t) return;
  // The timer has fired, so its id is cleared before a callback could try to cancel or retime it.
  t->timer = 0;
  if (t->TargetGone()) {
    t->killed = true;
    return;
  }
  t->started = true;
  // The callbacks may kill tweens, this one included, or add new ones: look it up again.
  if (auto onStart = t->onStart) {
    Runtime::Guard("tween start", onStart);
    t = Find(id);
    if (!t) return;
  }
  // Marked before the callback runs, so inside it the handle is already inactive and a Kill cannot
  // complete the call twice.
  t->killed = true;
  if (auto onComplete = t->onComplete) Runtime::Guard("tween complete", onComplete);
}

void Tweens::RetimeCall(Tween& tween) { mRuntime.RetimeTimer(tween.timer, tween.callDelay, !tween.ignoreTimeScale); }

void Tweens::CancelCall(Tween& tween) {
  if (!tween.timer) return;
  mRuntime.CancelTimer(tween.timer);
  tween.timer = 0;
}

// Skipping killed entries is what turns a handle to an ended tween into a no-op, even before the
// entry is freed.
Tweens::Tween* Tweens::Find(TweenId id) const {
  for (const auto& t : mTweens)
    if (t->id == id && !t->killed) return t.get();
  return nullptr;
}

void Tweens::Finish(Tween& tween, bool complete) {
  if (tween.killed) return;
  // Set first, so a setter or complete callback that kills this tween again returns at the check
  // above.
  tween.killed = true;
  CancelCall(tween);
  if (!complete || tween.TargetGone()) return;
  // A tween stopped before its first step still holds a placeholder start, which a Yoyo may need
  // as its final value.
  if (!tween.started && tween.getter) tween.from = tween.getter();
  tween.loopsDone = 0;
  // An even number of Yoyo passes ends back at the start. With 2 loops, loopsDone becomes 1, so
  // Apply(1) evaluates the curve at 0; with 3 it stays 0 and lands on the end value.
  if (tween.loopType == LoopType::Yoyo && tween.loops > 0 && tween.loops % 2 == 0) tween.loopsDone = 1;
  tween.Apply(1.f);
  if (tween.onComplete) Runtime::Guard("tween complete", tween.onComplete);
}

int Tweens::Kill(const std::string& id, bool complete) {
  int n = 0;
  // Completing a tween may run callbacks that append to the list, which could invalidate an
  // iterator but not an index.
  for (std::size_t i = 0; i < mTweens.size(); ++i)
    if (!mTweens[i]->killed && mTweens[i]->tag == id) {
      Finish(*mTweens[i], complete);
      ++n;
    }
  return n;
}

int Tweens::KillTarget(const SceneObject& target, bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < mTweens.size(); ++i)
    if (!mTweens[i]->killed && mTweens[i]->target.Get() == &target) {
      Finish(*mTweens[i], complete);
      ++n;
    }
  return n;
}

// Drops everything without jumping to end values or calling complete callbacks.
void Tweens::KillAll() {
  for (auto& t : mTweens) {
    t->killed = true;
    CancelCall(*t);
  }
  mTweens.clear();
}

bool Tweens::IsTweening(const std::string& id) const {
  for (const auto& t : mTweens)
    if (!t->killed && t->tag == id) return true;
  return false;
}

std::size_t Tweens::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(mTweens.begin(), mTweens.end(), [](const auto& t) { return !t->killed; }));
}

bool Tweens::NeedsFrames() const {
  return std::any_of(mTweens.begin(), mTweens.end(), [](const auto& t) { return !t->killed && !t->timer; });
}

void Tweens::Step() {
  const std::uint64_t frame = mRuntime.FrameCount();
  // Index loop over the tweens present now: callbacks may add tweens (they start next frame).
  std::size_t count = mTweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The list holds pointers, so this reference survives the vector growing when a callback adds
    // a tween.
    Tween& t = *mTweens[i];
    // A tween added during this frame waits for the next one, so it is not charged for time before
    // it existed.
    if (t.killed || t.createdFrame >= frame) continue;
    if (t.TargetGone()) {
      t.killed = true;  // silently: the target's owner no longer wants to hear from it
      CancelCall(t);
      continue;
    }
    if (t.timer) continue;  // a delayed call: its timer runs it
    Micros dt = mRuntime.DeltaMicros(!t.ignoreTimeScale);
    if (t.delayLeft > 0) {
      t.delayLeft -= dt;
      if (t.delayLeft > 0) continue;
      // Time beyond the delay counts towards the tween: with 0.2 s of delay left and a 0.5 s
      // frame, it starts 0.3 s in.
      dt = -t.delayLeft;
      t.delayLeft = 0;
    }
    if (!t.started) {
      t.started = true;
      if (t.getter) Runtime::Guard("tween start value", [&] { t.from = t.getter(); });
      if (t.onStart) Runtime::Guard("tween start", t.onStart);
      // The getter or start callback may have killed the tween or destroyed its target, so this is
      // checked before the setter can touch the field.
      if (t.killed || t.TargetGone()) {
        t.killed = true;
        continue;
      }
    }
    t.elapsed += dt;
    // One long frame can finish several passes. With a duration of 1 s, 3 loops and 2.3 s elapsed,
    // two passes are taken off, loopsDone becomes 2 and the third is applied at 0.3.
    while (true) {
      if (t.elapsed < t.duration) {
        t.Apply(static_cast<float>(static_cast<double>(t.elapsed) / static_cast<double>(t.duration)));
        break;
      }
      bool moreLoops = t.loops < 0 || t.loopsDone + 1 < t.loops;
      // A zero duration would never use up the elapsed time, so such a tween ends at once, even
      // when set to repeat forever.
      if (moreLoops && t.duration > 0) {
        t.elapsed -= t.duration;
        ++t.loopsDone;
        // Restart shows the start value again at each wrap; a Yoyo needs no such jump because its
        // next pass begins where the last one ended.
        if (t.loopType == LoopType::Restart) t.Apply(0.f);
        continue;
      }
      t.Apply(1.f);
      // Marked before the complete callback, so code there sees the tween as ended and can reuse
      // its id.
      t.killed = true;
      if (t.onComplete) Runtime::Guard("tween complete", t.onComplete);
      break;
    }
  }
  // Entries are freed only after the walk, which keeps indexes and references valid while
  // callbacks run.
  std::erase_if(mTweens, [](const auto& t) { return t->killed; });
}

}  // namespace torv::runtime
