#pragma once
// A runtime on a manual clock, made current for the test's duration.

#include <memory>

#include "runtime/runtime.h"

namespace torv::runtime::testing {

class ManualRuntime {
 public:
  ManualRuntime() : clock(std::make_shared<ManualClock>()), runtime(clock) { Runtime::SetCurrent(&runtime); }
  ~ManualRuntime() {
    if (Runtime::Current() == &runtime) Runtime::SetCurrent(nullptr);
  }

  std::shared_ptr<ManualClock> clock;
  Runtime runtime;
};

}  // namespace torv::runtime::testing
