#pragma once
// A fresh run for each case: a manual-clock runtime made current, and the singletons' static
// state cleared before and after, so no case sees what another left behind.

#include <gtest/gtest.h>

#include <memory>

#include "core/app/common_data_manager.h"
#include "core/app/gm.h"
#include "base/log.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::test {

class AppContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStatics();
    m = std::make_unique<runtime::testing::ManualRuntime>();
  }
  void TearDown() override {
    m.reset();  // tearing the runtime down destroys GM's object, which marks the run as quitting
    ResetStatics();
  }
  static void ResetStatics() {
    PavoFramework::GM::ResetForTesting();
    PavoFramework::GM::SetShellHooks({});
    CommonDataManager::ResetForTesting();
    Log::EnableLog = true;
  }
  runtime::Runtime& rt() { return m->runtime; }

  std::unique_ptr<runtime::testing::ManualRuntime> m;
};

}  // namespace torv::test
