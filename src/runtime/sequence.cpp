/*
 * Connects coroutines to the frame loop. A wait parks the innermost coroutine in the shared
 * SequenceState and tells the runtime what to wait for; a nested sequence runs in place of its
 * awaiter, which continues when it ends.
 */
#include "runtime/sequence.h"

#include "runtime/runtime.h"
#include "runtime/sequence_state.h"

namespace torv::runtime {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& promise = h.promise();
  // Only the outermost sequence has no continuation, so an inner one ending never marks the whole
  // run as done.
  if (promise.continuation) return promise.continuation;
  if (promise.state) promise.state->done = true;
  return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (mHandle) mHandle.destroy();
    // Emptying the source leaves one owner, so the frame is destroyed once.
    mHandle = std::exchange(other.mHandle, {});
  }
  return *this;
}

Sequence::~Sequence() {
  if (mHandle) mHandle.destroy();
}

std::coroutine_handle<> Sequence::Awaiter::await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept {
  // The inner sequence shares the state, so its own waits suspend the same run.
  handle.promise().state = awaiting.promise().state;
  handle.promise().continuation = awaiting;
  return handle;
}

void Sequence::Awaiter::await_resume() {
  // The finished frame stays suspended at its final point, so its stored error can still be read
  // here.
  if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
  SequenceState* state = h.promise().state;
  state->resumePoint = h;
  state->runtime->Suspend(*state, kind, seconds, std::move(predicate));
}

detail::WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
detail::WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) { return {WaitKind::Until, 0.0, std::move(predicate)}; }

}  // namespace torv::runtime
