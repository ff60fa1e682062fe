/*
 * Implements a node of the scene tree: its place among parents and children, its active state, its
 * components, named handlers and sequences. Each parent owns its children through unique_ptr, and
 * the runtime's root list owns objects without a parent. An object counts as active only if it and
 * all its ancestors are, so SetActive and SetParent record the old state, make the change and let
 * PropagateActive notify the components below. Component callbacks go through Runtime::Guard.
 */
#include "runtime/scene_object.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace torv::runtime {

// Only records the parent; the object is not entered in the parent's child list here.
SceneObject::SceneObject(Runtime& runtime, std::string name, SceneObject* parent)
    : mRuntime(&runtime), mName(std::move(name)), mParent(parent) {}

SceneObject::~SceneObject() {
  // Runs before the members are destroyed, so the flags are already down while the components are
  // being torn down.
  mLife->alive = false;
  for (auto& c : mComponents) c->mLife->alive = false;
}

// A snapshot of raw pointers: the caller may reparent children while looping over it. Children
// being destroyed are included, unlike in FindChild.
std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(mChildren.size());
  for (const auto& c : mChildren) out.push_back(c.get());
  return out;
}

SceneObject& SceneObject::CreateChild(std::string name) { return mRuntime->CreateObject(std::move(name), this); }

// Searches direct children only and returns the first match.
SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (const auto& c : mChildren)
    if (c->mName == name && !c->IsDestroying()) return c.get();
  return nullptr;
}

bool SceneObject::SetParent(SceneObject* parent) {
  if (parent == mParent) return true;
  // Walking up from the new parent refuses cycles: with A over B over C, A.SetParent(C) visits C,
  // B, then A itself and returns false. Passing the object itself fails on the first step.
  for (SceneObject* p = parent; p; p = p->mParent)
    if (p == this) return false;
  if (parent && parent->mRuntime != mRuntime) return false;

  // Must be read before mParent changes, because the answer depends on the old ancestors.
  bool wasActive = ActiveInHierarchy();
  auto& from = mParent ? mParent->mChildren : mRuntime->mRoots;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  if (it == from.end()) return false;
  // Ownership is held here between the two lists; erasing the entry without this move would delete
  // the object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  mParent = parent;
  auto& to = parent ? parent->mChildren : mRuntime->mRoots;
  to.push_back(std::move(self));
  // An object moved under a parent that is being destroyed is destroyed with it.
  if (IsDestroying() == false && parent && parent->IsDestroying()) mRuntime->Destroy(*this);
  PropagateActive(wasActive);
  return true;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->mParent)
    if (!o->mActive) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (mActive == active) return;
  bool wasActive = ActiveInHierarchy();
  mActive = active;
  PropagateActive(wasActive);
}

// Does nothing if the effective state is unchanged: SetActive(true) under an inactive parent gives
// false before and after, so no notices go out.
void SceneObject::PropagateActive(bool wasActive) {
  bool nowActive = ActiveInHierarchy();
  if (wasActive == nowActive || IsDestroying()) return;
  // Each component is told at most once, so a handler that toggles activity again cannot
  // produce unmatched notices: NotifyEnable/Disable check what was last sent.
  std::vector<SceneObject*> subtree{this};
  // The vector grows while it is walked, hence the index instead of iterators. Parents come before
  // their children.
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto& c : subtree[i]->mChildren) subtree.push_back(c.get());
  for (SceneObject* o : subtree) {
    // Copied first, because a handler may attach a component and so reallocate mComponents.
    std::vector<Component*> comps;
    for (auto& c : o->mComponents) comps.push_back(c.get());
    for (Component* c : comps) {
      if (nowActive)
        o->NotifyEnable(*c);
      else
        o->NotifyDisable(*c);
    }
  }
}

void SceneObject::NotifyEnable(Component& c) {
  if (c.mEnableNotified || !c.IsActiveAndEnabled()) return;
  // Set before the callback, so a nested call made from OnEnable does not announce it twice.
  c.mEnableNotified = true;
  Runtime::Guard("OnEnable", [&] { c.OnEnable(); });
}

void SceneObject::NotifyDisable(Component& c) {
  if (!c.mEnableNotified) return;
  c.mEnableNotified = false;
  Runtime::Guard("OnDisable", [&] { c.OnDisable(); });
}

// Takes ownership, then calls OnAttach, Awake and, if active and enabled, OnEnable. The component
// already knows its object and is in the list when the first callback runs.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.mObject = this;
  if (IsDestroying()) c.mLife->destroying = true;
  mComponents.push_back(std::move(component));
  c.mAwoken = true;
  Runtime::Guard("OnAttach", [&] { c.OnAttach(); });
  Runtime::Guard("Awake", [&] { c.Awake(); });
  // Awake may have destroyed the object or disabled the component.
  NotifyEnable(c);
}

// Only the root's flag counts, so reparenting can change the answer.
bool SceneObject::IsPersistent() const {
  const SceneObject* root = this;
  while (root->mParent) root = root->mParent;
  return root->mPersistent;
}

void SceneObject::OnDestroyed(std::function<void()> callback) { mOnDestroyed.push_back(std::move(callback)); }

// One handler per name: a new one replaces the old, and an empty one removes it.
void SceneObject::SetHandler(const std::string& name, Handler handler) {
  if (!handler) {
    mHandlers.erase(name);
    return;
  }
  mHandlers[name] = std::move(handler);
}

void SceneObject::RemoveHandler(const std::string& name) { mHandlers.erase(name); }

bool SceneObject::HasHandler(const std::string& name) const { return mHandlers.count(name) > 0; }

bool SceneObject::InvokeHandler(const std::string& name, const nlohmann::json& argument) {
  if (IsDestroying()) return false;
  auto it = mHandlers.find(name);
  if (it == mHandlers.end()) return false;
  // A copy: the handler may replace or remove itself while it runs.
  Handler handler = it->second;
  // Called without Runtime::Guard, so an exception from the handler reaches the caller.
  handler(argument);
  return true;
}

SequenceId SceneObject::StartSequence(Sequence sequence) {
  return mRuntime->StartSequence(std::move(sequence), mLife, this);
}

void SceneObject::StopSequence(SequenceId id) { mRuntime->StopSequence(id); }

// Components own sequences under their own pointers, so each is stopped separately; child objects
// are not visited.
void SceneObject::StopAllSequences() {
  mRuntime->StopSequencesOf(this);
  for (auto& c : mComponents) mRuntime->StopSequencesOf(c.get());
}

}  // namespace torv::runtime
