#pragma once
// Tweens: animate a float, 2D/3D vector or colour from its current (or a given) value to an
// end value over a duration, with an easing curve. A tween can carry an id to stop it by,
// a target object (the tween stops silently when the target is destroyed), start and complete
// callbacks, a delay, loops, and can run in real time (ignoring the time scale).
//
//   struct Panel : Component { Vec3 scale{0, 0, 0}; };
//   Panel& panel = object.AddComponent<Panel>();
//   Tweens& tweens = object.GetRuntime().GetTweens();
//   tweens.Scale(object.GetRef(), &panel.scale, Vec3{1, 1, 1}, 0.5)
//       .SetEase(Ease::OutQuint).SetId("DialogShowAnimation").OnComplete([&panel] { ... });
//
// The field belongs to the target object: once the object is destroyed the tween stops
// without touching the field again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/color.h"
#include "runtime/clock.h"
#include "runtime/easing.h"
#include "runtime/object_ref.h"
#include "runtime/vector.h"

namespace torv::runtime {

class Runtime;
class Tweens;

using TweenId = std::uint64_t;

enum class LoopType { Restart, Yoyo };

// Fluent access to a running tween. Setters on a tween that has already ended do nothing,
// so a stored handle is always safe to use.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tweens* owner, TweenId id) : mOwner(owner), mId(id) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(double seconds);
  TweenHandle& SetId(std::string id);
  // true: runs on real time, unaffected by the time scale.
  TweenHandle& SetUpdate(bool ignoreTimeScale);
  // loops < 0 repeats forever; 1 (the default) plays once.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& SetTarget(ObjectRef target);
  TweenHandle& OnStart(std::function<void()> callback);
  TweenHandle& OnComplete(std::function<void()> callback);

  // Stops the tween; with complete, it first jumps to the end and calls its complete callback.
  void Kill(bool complete = false);
  bool IsActive() const;
  TweenId Id() const { return mId; }

 private:
  Tweens* mOwner = nullptr;
  TweenId mId = 0;
};

using TweenValue = std::variant<float, Vec2, Vec3, Color>;

// Every value kind a tween can animate.
template <class V>
concept Tweenable = std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> ||
                    std::is_same_v<V, Color>;

class Tweens {
 public:
  explicit Tweens(Runtime& runtime);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // From the getter's value when the tween starts (after its delay) to end.
  template <Tweenable V>
  TweenHandle To(std::function<V()> getter, std::function<void(V)> setter, V end, double duration) {
    return Add(TweenValue(V{}), TweenValue(end), duration,
               [getter = std::move(getter)]() { return TweenValue(getter()); },
               [setter = std::move(setter)](const TweenValue& v) { setter(std::get<V>(v)); });
  }
  // From a fixed start to end.
  template <Tweenable V>
  TweenHandle FromTo(std::function<void(V)> setter, V from, V end, double duration) {
    return Add(TweenValue(from), TweenValue(end), duration, nullptr,
               [setter = std::move(setter)](const TweenValue& v) { setter(std::get<V>(v)); });
  }
  // A field of a scene object's component; the tween stops when the object is destroyed.
  template <Tweenable V>
  TweenHandle To(ObjectRef target, V* field, V end, double duration) {
    // The field is reached only while the target lives: a destroyed target stops the tween first.
    return To<V>([field] { return *field; }, [field](V v) { *field = v; }, end, duration).SetTarget(std::move(target));
  }

  // Named forms for readability at call sites; they are all To on a field.
  template <Tweenable V>
  TweenHandle Move(ObjectRef target, V* position, V end, double duration) { return To(std::move(target), position, end, duration); }
  template <Tweenable V>
  TweenHandle Scale(ObjectRef target, V* scale, V end, double duration) { return To(std::move(target), scale, end, duration); }
  TweenHandle Fade(ObjectRef target, float* alpha, float end, double duration) { return To(std::move(target), alpha, end, duration); }
  TweenHandle Fade(ObjectRef target, Color* color, float endAlpha, double duration);
  TweenHandle Fill(ObjectRef target, float* amount, float end, double duration) { return To(std::move(target), amount, end, duration); }
  template <Tweenable V>
  TweenHandle Rotate(ObjectRef target, V* angles, V end, double duration) { return To(std::move(target), angles, end, duration); }

  // Calls back after a delay; by default in real time (the time scale does not stretch it).
  // It is a runtime timer (so it runs with the timers, before the tween steps) that the
  // handle, the id and the target reach like any tween; Kill(true) calls it at once.
  TweenHandle DelayedCall(double seconds, std::function<void()> callback, bool ignoreTimeScale = true);

  // Stops every tween with that id; returns how many were stopped.
  int Kill(const std::string& id, bool complete = false);
  int KillTarget(const SceneObject& target, bool complete = false);
  void KillAll();
  bool IsTweening(const std::string& id) const;
  std::size_t ActiveCount() const;
  // A tween that steps with the frames (not a delayed call, which its timer runs) keeps them running.
  bool NeedsFrames() const;

  // Runs one tween step for the frame; called by the runtime.
  void Step();

 private:
  friend class TweenHandle;
  struct Tween;
  TweenHandle Add(TweenValue from, TweenValue end, double duration, std::function<TweenValue()> getter,
                  std::function<void(const TweenValue&)> setter);
  Tween* Find(TweenId id) const;
  void Finish(Tween& tween, bool complete);
  void RunDelayedCall(TweenId id);
  void RetimeCall(Tween& tween);
  void CancelCall(Tween& tween);

  Runtime& mRuntime;
  std::vector<std::unique_ptr<Tween>> mTweens;
  TweenId mNextId = 1;
};

}  // namespace torv::runtime
