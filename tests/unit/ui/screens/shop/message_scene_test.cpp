// The shop message screen on the scripted server: the shops with their unread marks, one
// shop's messages, hiding a shop after the question (and nothing on a refusal), the hidden
// shops with their release, and back leaving each layer in turn.

#include <gtest/gtest.h>

#include "ui/screens/shop/message_scene.h"
#include "unit/ui/screens/screen_api_fixture.h"

namespace torv::ui {
namespace {

using Json = nlohmann::ordered_json;

// The fixture queues two shops, one with unread messages, and only then creates the scene, because
// the scene asks for its list as it starts. The tests press the scene's buttons through its view
// and call Run to let replies and dialogs through. The one "control" button does two jobs: the
// first press enters edit mode, the second opens the hidden shops. Hiding and releasing share the
// request shopmsg.show and differ only in its status, and the header's back undoes whichever layer
// is open.
class MessageSceneTest : public test::ScreenApiTest {
 protected:
  void SetUp() override {
    ScreenApiTest::SetUp();
    Answer("shopmsg.main",
           {{"datas",
             {{{"sysId", 5}, {"shopIcon", ""}, {"shopname", "Bullseye Bar"}, {"title", "Happy hour"}, {"msgCount", 3}},
              {{"sysId", 6}, {"shopIcon", ""}, {"shopname", "Triple Ring"}, {"title", "Closed Monday"}, {"msgCount", 0}}}}});
    scene = &rt->CreateObject("MessageScene").AddComponent<MessageScene>();
    Run();
  }
  // Serves both "shops" and "hiddenShops", since the rows of both carry a shopId column. The order
  // is the one on screen.
  std::vector<int> Ids(const char* list) {
    std::vector<int> ids;
    const ItemList& rows = *scene->View().List(list);
    for (int i = 0; i < rows.Size(); ++i) ids.push_back(static_cast<int>(std::get<double>(rows.Get(i, "shopId"))));
    return ids;
  }
  bool Bool(const char* field) { return std::get<bool>(scene->View().Get(field)); }

  MessageScene* scene = nullptr;
};

TEST_F(MessageSceneTest, ListsTheShopsWithTheirUnreadMarkAndOpensOnesMessages) {
  EXPECT_EQ(Ids("shops"), (std::vector<int>{5, 6}));
  // A reference, not a copy: the checks after opening the shop read through it again. They depend
  // on the view changing its rows in place.
  const ItemList& shops = *scene->View().List("shops");
  EXPECT_TRUE(std::get<bool>(shops.Get(0, "unread")));
  EXPECT_FALSE(std::get<bool>(shops.Get(1, "unread")));
  EXPECT_EQ(std::get<std::string>(shops.Get(0, "title")), "Happy hour");
  EXPECT_EQ(header->Title(), "Message");
  EXPECT_EQ(std::get<std::string>(scene->View().Get("controlText")), Text("Edit"));

  Answer("shopmsg.detail", {{"shopIcon", ""}, {"shopName", "Bullseye Bar"},
                            {"msg", {{{"msgTitle", "Happy hour"}, {"content", "5-7 pm"}}, {{"msgTitle", "Darts night"}, {"content", "Fridays"}}}}});
  scene->View().Invoke("openShop", {5.0});
  Run();
  EXPECT_TRUE(Bool("messagesVisible"));
  const ItemList& messages = *scene->View().List("messages");
  ASSERT_EQ(messages.Size(), 2);
  EXPECT_EQ(std::get<std::string>(messages.Get(1, "content")), "Fridays");
  EXPECT_FALSE(std::get<bool>(shops.Get(0, "unread"))) << "read once opened";
  header->onClickBack();
  EXPECT_FALSE(Bool("messagesVisible"));
  // Leaving also empties the list, so the next shop cannot briefly show this one's messages.
  EXPECT_EQ(messages.Size(), 0);
}

TEST_F(MessageSceneTest, HidingAsksFirstAndTakesTheShopOutOnlyOnceTheServerAgreed) {
  scene->View().Invoke("hideShop", {5.0});  // not in edit mode: no hide button to tap
  Run(0.5);
  EXPECT_FALSE(dialog->IsShowing());

  scene->View().Invoke("control");
  EXPECT_TRUE(Bool("editMode"));
  EXPECT_EQ(std::get<std::string>(scene->View().Get("controlText")), Text("Hidden"));
  // The slide takes time although editMode switches at once, so the end position is read only
  // after the wait.
  Run(0.6);
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("editSlide")), 1.0);

  Answer("shopmsg.show", {{"ret", 0}}, 0);  // refused
  scene->View().Invoke("hideShop", {5.0});
  Run(0.5);
  EXPECT_EQ(DialogMessage(), Text("HiddenShopTip"));
  EXPECT_FALSE(std::get<bool>(dialog->View().Get("closeOnBackground")));
  dialog->View().Invoke("positive");
  Run();
  // The yes alone changes nothing. The row may go only when the reply reports success, as it does
  // with a ret of 1 below.
  EXPECT_EQ(Ids("shops"), (std::vector<int>{5, 6}));

  Answer("shopmsg.show", {{"ret", 1}});
  scene->View().Invoke("hideShop", {5.0});
  Run(0.5);
  dialog->View().Invoke("positive");
  Run();
  // Status 2 hides a shop; the release in the next test sends 1.
  EXPECT_EQ(LastParams("shopmsg.show"), (Json{{"shopId", 5}, {"status", 2}}));
  EXPECT_EQ(Ids("shops"), (std::vector<int>{6}));

  // Back slides the controls out and leaves edit mode; a second back leaves the screen.
  header->onClickBack();
  // Read before any time passes: edit mode ends with the tap, and only the controls need the
  // following 0.6 seconds to slide from 1 back to 0.
  EXPECT_FALSE(Bool("editMode"));
  Run(0.6);
  EXPECT_DOUBLE_EQ(std::get<double>(scene->View().Get("editSlide")), 0.0);
}

TEST_F(MessageSceneTest, TheHiddenShopsAreFetchedEachTimeAndReleasedShopsComeBackWithAFreshList) {
  Answer("shopmsg.noreceive.list", {{"datas", {{{"sysId", 7}, {"shopIcon", ""}, {"shopname", "Hidden Darts"}}}}});
  Answer("shopmsg.show", {{"ret", 1}});
  // Two presses in a row: the first enters edit mode, the second opens the hidden shops.
  scene->View().Invoke("control");
  scene->View().Invoke("control");
  Run();
  EXPECT_TRUE(Bool("hiddenVisible"));
  EXPECT_EQ(Ids("hiddenShops"), (std::vector<int>{7}));
  scene->View().Invoke("release", {7.0});
  Run();
  EXPECT_EQ(LastParams("shopmsg.show"), (Json{{"shopId", 7}, {"status", 1}}));
  EXPECT_TRUE(Ids("hiddenShops").empty());

  // Counted before going back, so the check below measures only the request that leaving the
  // hidden shops sends.
  const int listed = SentCount("shopmsg.main");
  header->onClickBack();
  Run();
  EXPECT_FALSE(Bool("hiddenVisible"));
  // One back leaves both the hidden shops and edit mode, so the two presses below start from the
  // plain list again.
  EXPECT_FALSE(Bool("editMode"));
  EXPECT_EQ(SentCount("shopmsg.main"), listed + 1);
  EXPECT_EQ(Ids("shops"), (std::vector<int>{5, 6})) << "one fresh list, not the old one twice";

  scene->View().Invoke("control");
  scene->View().Invoke("control");
  Run();
  // The second visit sends a second request: the hidden shops are not kept from the first.
  EXPECT_EQ(SentCount("shopmsg.noreceive.list"), 2);
}

}  // namespace
}  // namespace torv::ui
