#pragma once
// Timed sequences: C++20 coroutines the runtime resumes from its frame loop. A sequence is
// owned by a scene object (or one of its components) and is cancelled with it, so a screen
// that goes away never has a half-finished sequence touch it afterwards.
//
//   Sequence FadeIn(Panel& panel) {
//     co_await WaitSeconds(0.5);
//     panel.Show();
//     co_await WaitUntil([&] { return panel.Ready(); });
//   }
//   object.StartSequence(FadeIn(panel));
//
// A sequence may co_await another Sequence: the inner one runs to its end first.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace torv::runtime {

class Runtime;
struct SequenceState;

using SequenceId = std::uint64_t;

class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;           // shared by a sequence and the ones it awaits
    std::coroutine_handle<> continuation;     // the awaiting sequence, if any
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  bool IsValid() const { return static_cast<bool>(mHandle); }
  // Hands the coroutine over to whoever runs it (the runtime).
  Handle Release() { return std::exchange(mHandle, {}); }

  // Awaiting a sequence from another one runs it as a sub-step of the awaiting one.
  struct Awaiter {
    Handle handle;
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
    void await_resume();
  };
  Awaiter operator co_await() && { return Awaiter{mHandle}; }

 private:
  explicit Sequence(Handle h) : mHandle(h) {}
  Handle mHandle;
};

// What a suspended sequence waits for.
enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0.0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes once this much scaled ("game") time has passed; never in the frame it was started.
detail::WaitAwaiter WaitSeconds(double seconds);
// Like WaitSeconds, but in real time, unaffected by the time scale.
detail::WaitAwaiter WaitRealtime(double seconds);
// Resumes in the next frame.
detail::WaitAwaiter NextFrame();
// Resumes at the end of this frame, after tweens and before deferred destruction.
detail::WaitAwaiter EndOfFrame();
// Checks the predicate once a frame, starting with the next frame, and resumes when it holds.
// GCC 12 destroys the captures of a lambda written inside the co_await expression twice
// (a temporary-lifetime bug in its coroutine lowering), which frees captured shared_ptrs
// early. Name the awaiter first when the predicate captures by value:
//   auto ready = WaitUntil([p = shared] { return p->Done(); });
//   co_await ready;
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace torv::runtime
