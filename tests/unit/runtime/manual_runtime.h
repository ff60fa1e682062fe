#pragma once
// A runtime on a manual clock, made current for the test's duration, in a fresh world.

#include "support/app_world.h"

namespace torv::runtime::testing {

using ManualRuntime = torv::test::AppWorld;

}  // namespace torv::runtime::testing
