#pragma once
// A fresh run for each case: a manual-clock runtime made current in a fresh world, so no case
// sees what another left behind.

#include <gtest/gtest.h>

#include "root/common_data_manager.h"
#include "root/gm.h"
#include "support/app_world.h"

namespace torv::test {

class AppContextTest : public AppWorldTest {
 protected:
  runtime::Runtime& rt() { return world.runtime; }
};

}  // namespace torv::test
