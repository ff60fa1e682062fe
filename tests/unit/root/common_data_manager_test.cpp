/*
 * Checks the shared data manager of a run: there is none until a component is added, the first one
 * outlives scene loads, and a later one gives way to it. The second case follows the signed-in
 * user through being set, updated and logged out.
 */
#include "root/common_data_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "unit/root/app_context_fixture.h"

namespace torv::test {
namespace {

using CommonDataManagerTest = AppContextTest;

TEST_F(CommonDataManagerTest, ReloadingTheFirstSceneKeepsTheFirstInstance) {
  rt().RegisterScene("First", [](runtime::Runtime& r) {
    r.CreateObject("Managers").AddComponent<CommonDataManager>();
    r.CreateObject("Screen");
  });
  rt().RegisterScene("Home", [](runtime::Runtime&) {});
  EXPECT_EQ(CommonDataManager::Instance(), nullptr);  // nothing made on demand

  rt().LoadScene("First");
  rt().Frame();
  CommonDataManager* first = CommonDataManager::Instance();
  ASSERT_NE(first, nullptr);
  // Marks this instance, so the later check shows that its state came through the reloads along
  // with its address.
  first->ShopQRcodeId.SetValue("shop-1");

  rt().LoadScene("Home");
  rt().Frame();
  EXPECT_EQ(CommonDataManager::Instance(), first);  // kept across scene loads

  rt().LoadScene("First");
  rt().Frame();
  EXPECT_EQ(CommonDataManager::Instance(), first);
  EXPECT_EQ(first->ShopQRcodeId.Value(), "shop-1");
  EXPECT_EQ(rt().FindObjectsOfType<CommonDataManager>().size(), 1u);  // the duplicate took its object down
  EXPECT_NE(rt().Find("Screen"), nullptr);
  int managers = 0;
  for (auto* root : rt().Roots()) managers += root->Name() == "Managers";
  EXPECT_EQ(managers, 1);
}

TEST_F(CommonDataManagerTest, HoldsTheUserFromSignInToSignOut) {
  auto& cdm = rt().CreateObject("Managers").AddComponent<CommonDataManager>();
  EXPECT_EQ(cdm.User(), nullptr);
  EXPECT_EQ(cdm.ShopQRcodeId.Value(), "");
  cdm.UpdateUser("a@b", "pw");  // nobody signed in: nothing to update, no crash

  auto user = std::make_shared<User>();
  cdm.SetUser(user);
  std::vector<std::string> mails;
  rx::CompositeDisposable subs;
  user->mailAddress.Subscribe([&](const std::string& v) { mails.push_back(v); }).AddTo(subs);
  cdm.UpdateUser("new@mail", "secret");
  EXPECT_EQ(cdm.User()->mailAddress.Value(), "new@mail");
  EXPECT_EQ(cdm.User()->password.Value(), "secret");
  // Subscribing delivers the current value at once, so the empty string comes before the updated
  // address.
  EXPECT_EQ(mails, (std::vector<std::string>{"", "new@mail"}));

  cdm.Logout();
  // Logging out drops the manager's user, but the test's own pointer keeps the object alive, so it
  // can be set again through the User overload.
  EXPECT_EQ(cdm.User(), nullptr);
  cdm.User(user);
  EXPECT_EQ(cdm.User(), user);
}

}  // namespace
}  // namespace torv::test
