#pragma once
// A clean slate for the account model: preferences in memory (the guest flag lives there)
// and its services a stub that does nothing until a test says what, taken back after each
// test.

#include <gtest/gtest.h>

#include "model/account/account_model_hooks.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "support/account_model_services_stub.h"

namespace torv::test {

class AccountModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Platform::Install(&prefs, nullptr, nullptr);
    AccountModelHooks::Install(&model);
  }
  void TearDown() override { AccountModelHooks::Uninstall(&model); }

  void MarkGuest() { prefs.SetBool("isGuest", true); }

  platform::MemoryPreferences prefs;
  AccountModelServicesStub model;
};

}  // namespace torv::test
