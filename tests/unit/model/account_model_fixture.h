#pragma once
// A clean slate for the account model: preferences in memory (the guest flag lives there)
// and no hooks installed, restored after each test.

#include <gtest/gtest.h>

#include "model/account/account_model_hooks.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"

namespace torv::test {

class AccountModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Platform::Install(&prefs, nullptr, nullptr);
    AccountModelHooks::Installed() = {};
  }
  void TearDown() override { AccountModelHooks::Installed() = {}; }

  void MarkGuest() { prefs.SetBool("isGuest", true); }

  platform::MemoryPreferences prefs;
};

}  // namespace torv::test
