#include "runtime/process_state.h"

#include <mutex>
#include <vector>

#include "base/log.h"

namespace torv::runtime {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::function<void()>> resets;
};

Registry& TheRegistry() {
  // Leaked on purpose: holders register from their own static initialisers, in any order.
  static auto* registry = new Registry;
  return *registry;
}

}  // namespace

void ProcessState::OnReset(std::function<void()> reset) {
  if (!reset) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.resets.push_back(std::move(reset));
}

void ProcessState::Reset() {
  std::vector<std::function<void()>> resets;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    resets = r.resets;
  }
  // Outside the lock: a reset may be the first use of another holder, which registers.
  for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
  Log::EnableLog = true;
  Log::IsProSkin = false;
}

}  // namespace torv::runtime
