/*
 * Answers camera permission requests as streams of one bool and picks the service that handles
 * them. The phone service asks its host and reads the answer in a posted callback, while the
 * default one reports whether a camera exists. The factory keeps its chosen service in per-run
 * state.
 */
#include "platform/permission_service.h"

#include <atomic>

#include "platform/platform.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"

namespace torv::platform {

rx::Observable<bool> AndroidPermissionService::RequestCameraPermission() {
  auto host = mHost;
  return rx::Observable<bool>([host](rx::Observer<bool> o) {
    if (!host) {
      o.OnNext(false);
      o.OnCompleted();
      return rx::Disposable::Empty();
    }
    if (host->IsAllowed()) {
      o.OnNext(true);
      o.OnCompleted();
      return rx::Disposable::Empty();
    }
    host->Ask();
    auto* rt = runtime::Runtime::Current();
    auto cancelled = std::make_shared<bool>(false);
    // Captures the host by value, so the callback does not depend on the service object; disposing
    // only sets the flag, which makes a posted callback emit nothing.
    auto answer = [host, o, cancelled]() mutable {
      if (*cancelled) return;
      o.OnNext(host->IsAllowed());
      o.OnCompleted();
    };
    // Without a runtime there is no later frame to wait for, so the result is read right after
    // Ask().
    if (rt) {
      rt->Post(answer);
    } else {
      answer();
    }
    return rx::Disposable([cancelled] { *cancelled = true; });
  });
}

rx::Observable<bool> DefaultPermissionService::RequestCameraPermission() {
  return rx::Observable<bool>::Return(mHasCamera && mHasCamera());
}

namespace {
struct FactoryState {
  std::atomic<IPermissionService*> set{nullptr};
  DefaultPermissionService fallback{[] { return Platform::Camera().HasCamera(); }};
};
FactoryState& State() { return runtime::PerRun<FactoryState>(); }
}  // namespace

IPermissionService& PermissionServiceFactory::GetService() {
  auto& state = State();
  if (auto* s = state.set.load()) return *s;
  return state.fallback;
}

void PermissionServiceFactory::SetService(IPermissionService* service) { State().set = service; }

}  // namespace torv::platform
