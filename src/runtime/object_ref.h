#pragma once
// Weak handles to scene objects and components: they tell when the thing is gone, so code
// that outlives an object (listeners, tweens, posted work) can drop it instead of touching
// freed memory.

#include <atomic>
#include <memory>
#include <type_traits>

namespace torv::runtime {

// Shared between an object and every handle to it. "destroying" is set when Destroy is
// requested (the object still exists until the end of the frame); "alive" is cleared when it
// is really gone.
struct LifeState {
  std::atomic<bool> alive{true};
  std::atomic<bool> destroying{false};
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target, std::shared_ptr<const LifeState> life) : mTarget(target), mLife(std::move(life)) {}

  // Converts a handle to a derived type into one to its base.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : mTarget(other.mTarget), mLife(other.mLife) {}

  bool IsAlive() const { return mLife && mLife->alive.load(); }
  // Alive and not scheduled for destruction.
  bool IsUsable() const { return IsAlive() && !mLife->destroying.load(); }
  T* Get() const { return IsAlive() ? mTarget : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return IsAlive(); }
  // The handle refers to nothing at all (as opposed to something that was destroyed).
  bool IsEmpty() const { return !mLife; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.mLife == b.mLife && a.mTarget == b.mTarget; }

 private:
  template <class U>
  friend class Ref;
  T* mTarget = nullptr;
  std::shared_ptr<const LifeState> mLife;
};

class SceneObject;
using ObjectRef = Ref<SceneObject>;

}  // namespace torv::runtime
