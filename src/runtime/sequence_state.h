#pragma once
// The runtime's bookkeeping for one running sequence (internal to the runtime).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/clock.h"
#include "runtime/object_ref.h"
#include "runtime/sequence.h"

namespace torv::runtime {

struct SequenceState {
  SequenceId id = 0;
  Runtime* runtime = nullptr;
  Sequence::Handle root;
  std::coroutine_handle<> resumePoint;  // the innermost suspended coroutine
  WaitKind kind = WaitKind::None;
  Micros until = 0;
  std::uint64_t waitFrame = 0;
  std::function<bool()> predicate;
  std::shared_ptr<const LifeState> owner;
  const void* ownerKey = nullptr;
  bool running = false;
  bool done = false;
  bool cancelled = false;

  bool OwnerGone() const { return owner && (!owner->alive.load() || owner->destroying.load()); }
  bool Finished() const { return done || cancelled; }
};

}  // namespace torv::runtime
