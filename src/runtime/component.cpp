/*
 * Passes a component's enable changes on to its scene object and its sequence calls to the
 * runtime, which it reaches through that object.
 */
#include "runtime/component.h"

#include "runtime/runtime.h"
#include "runtime/scene_object.h"

namespace torv::runtime {

Component::~Component() { mLife->alive = false; }

Runtime& Component::GetRuntime() const { return mObject->GetRuntime(); }

void Component::SetEnabled(bool enabled) {
  if (mEnabled == enabled) return;
  mEnabled = enabled;
  // Not attached yet: only the flag is kept.
  if (!mObject) return;
  if (enabled)
    mObject->NotifyEnable(*this);
  else
    mObject->NotifyDisable(*this);
}

bool Component::IsActiveAndEnabled() const {
  return mEnabled && mObject && !mObject->IsDestroying() && mObject->ActiveInHierarchy();
}

SequenceId Component::StartSequence(Sequence sequence) {
  // mLife tells the runtime when the owner is gone; `this` is the key StopAllSequences matches.
  return GetRuntime().StartSequence(std::move(sequence), mLife, this);
}

void Component::StopSequence(SequenceId id) { GetRuntime().StopSequence(id); }

void Component::StopAllSequences() { GetRuntime().StopSequencesOf(this); }

}  // namespace torv::runtime
