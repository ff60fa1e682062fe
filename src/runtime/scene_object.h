#pragma once
// A named node of the scene: it has a parent and children, owns its components, can be
// switched active or inactive, and carries a small registry of named handlers that the
// action dispatcher and the host's messages call by name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/component.h"
#include "runtime/object_ref.h"
#include "runtime/sequence.h"

namespace torv::runtime {

class Runtime;

class SceneObject {
 public:
  using Handler = std::function<void(const nlohmann::json&)>;

  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return mName; }
  void SetName(std::string name) { mName = std::move(name); }
  Runtime& GetRuntime() const { return *mRuntime; }

  SceneObject* Parent() const { return mParent; }
  std::vector<SceneObject*> Children() const;
  // A child object; it is destroyed with this one.
  SceneObject& CreateChild(std::string name);
  // The first direct child with that name, or nullptr.
  SceneObject* FindChild(const std::string& name) const;
  // Moves this object under another parent (nullptr: to the scene root). Moving an object
  // below itself or one of its own descendants is refused (returns false).
  bool SetParent(SceneObject* parent);

  // Constructs the component, calls Awake and, if the object is active, OnEnable.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : mComponents)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : mComponents)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : mChildren)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  std::size_t ComponentCount() const { return mComponents.size(); }

  bool ActiveSelf() const { return mActive; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Destroy has been requested or done; the object no longer takes part in the frame.
  bool IsDestroying() const { return mLife->destroying.load(); }
  bool IsPersistent() const;

  ObjectRef GetRef() { return ObjectRef(this, mLife); }
  std::shared_ptr<const LifeState> Life() const { return mLife; }

  // Called once, when the object is really destroyed (after its components' OnDestroy).
  // Subscriptions and other resources tied to the object's life hang here.
  void OnDestroyed(std::function<void()> callback);

  // Named handlers: setting a name again replaces its handler.
  void SetHandler(const std::string& name, Handler handler);
  void RemoveHandler(const std::string& name);
  bool HasHandler(const std::string& name) const;
  // Calls the named handler; false when there is none (or the object is being destroyed).
  bool InvokeHandler(const std::string& name, const nlohmann::json& argument);

  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  // Stops every sequence of this object and of its components.
  void StopAllSequences();

 private:
  friend class Runtime;
  friend class Component;
  SceneObject(Runtime& runtime, std::string name, SceneObject* parent);

  void Attach(std::unique_ptr<Component> component);
  void PropagateActive(bool wasActive);
  void NotifyEnable(Component& c);
  void NotifyDisable(Component& c);

  Runtime* mRuntime;
  std::string mName;
  SceneObject* mParent;
  std::vector<std::unique_ptr<SceneObject>> mChildren;
  std::vector<std::unique_ptr<Component>> mComponents;
  std::map<std::string, Handler> mHandlers;
  std::vector<std::function<void()>> mOnDestroyed;
  std::shared_ptr<LifeState> mLife = std::make_shared<LifeState>();
  bool mActive = true;
  bool mPersistent = false;
};

}  // namespace torv::runtime
