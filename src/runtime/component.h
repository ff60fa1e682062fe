#pragma once
// A behaviour attached to a scene object. The runtime calls the hooks below in a fixed
// order: Awake when added, OnEnable when it becomes active, Start before its first Update
// (or FixedUpdate), Update once a frame, FixedUpdate at the fixed rate, OnDisable when it
// stops being active, OnDestroy when its object is destroyed.

#include <memory>

#include "runtime/object_ref.h"
#include "runtime/sequence.h"

namespace torv::runtime {

class Runtime;
class SceneObject;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& Object() const { return *mObject; }
  Runtime& GetRuntime() const;

  bool Enabled() const { return mEnabled; }
  void SetEnabled(bool enabled);
  // Enabled, and its object is active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;

  // A weak handle to this component (or, with a type, to it as that type).
  template <class T = Component>
  Ref<T> GetRef() {
    return Ref<T>(static_cast<T*>(this), mLife);
  }
  std::shared_ptr<const LifeState> Life() const { return mLife; }

  // Sequences owned by this component: they stop when the component's object is destroyed.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();

  // Asked between frames, for a component whose Update or FixedUpdate does something: false
  // lets the app sleep while this component has nothing to step (a queue that is empty, a
  // spinner that is hidden). It must turn true again only from work that runs on the main
  // thread (a tap, posted work, a timer), which always gets a frame after it.
  virtual bool WantsFrames() const { return true; }

  // Focus and quit notices, passed on from the shell.
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  // Called once when the component is attached, before Awake: for base classes (singletons)
  // that must act whatever the derived Awake does.
  virtual void OnAttach() {}
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults note that they are the defaults, so the runtime knows which components
  // step only because every component is stepped.
  virtual void Update() { mPlainUpdate = true; }
  virtual void FixedUpdate() { mPlainFixedUpdate = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Runtime;

  SceneObject* mObject = nullptr;
  std::shared_ptr<LifeState> mLife = std::make_shared<LifeState>();
  bool mEnabled = true;
  bool mStarted = false;
  bool mEnableNotified = false;  // OnEnable sent and not yet matched by OnDisable
  bool mAwoken = false;
  bool mPlainUpdate = false;
  bool mPlainFixedUpdate = false;
};

}  // namespace torv::runtime
