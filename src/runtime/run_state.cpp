#include "runtime/run_state.h"

#include <atomic>

#include "base/log.h"

namespace torv::runtime {
namespace {
std::atomic<RunState*> gCurrent{nullptr};
}  // namespace

RunState::~RunState() { Clear(); }

void RunState::Clear() {
  // One value at a time and outside the lock: a destructor may use another value of this run
  // (made again here if it is already gone, and destroyed in turn), or wait for a thread that
  // asks for one.
  for (;;) {
    Made last;
    {
      std::lock_guard<std::recursive_mutex> guard(mLock);
      if (mMade.empty()) break;
      last = std::move(mMade.back());
      mMade.pop_back();
      mById[last.id] = nullptr;
    }
    last.value.reset();
  }
}

RunState& RunState::Current() {
  if (RunState* current = gCurrent.load()) return *current;
  // Leaked on purpose: values of the process's own run may be used by other statics' ends.
  static auto* processRun = new RunState;
  return *processRun;
}

RunState* RunState::Install(RunState* state) { return gCurrent.exchange(state); }

RunScope::~RunScope() {
  mRun.Clear();
  RunState::Install(mPrevious);
  Log::EnableLog = true;
  Log::IsProSkin = false;
}

std::size_t RunState::NextId() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace torv::runtime
