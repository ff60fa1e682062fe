// The player editor against the real devserver with the demo seed: the app's own scenes on the
// manual clock, taps through the editor's actions, the real message dialog, the real HTTP
// uploads. What the server keeps is read from its database.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "app_screens_fixture.h"
#include "model/account/user.h"
#include "ui/dialog.h"
#include "ui/screens/header.h"
#include "ui/screens/player/player_operation_view.h"
#include "ui/view_state.h"

namespace torv::integration {
namespace {

// Drives the player editor by taps and checks the outcome in three places: the published screen
// state, the signed-in user and the players table in the devserver's SQLite file. SetUp signs in
// the demo user and waits for the dashboard; a test then opens the editor from the header's menu,
// edits, and saves or deletes. Answer deals with a dialog in between, and ServerRow copies the
// stored columns into a Row once the editor has closed.
struct Row {
  std::string nickname, imagePass, backgroundIndex;
  int backgroundType = 0, color = 0;
};

class PlayerEditorTest : public AppScreensFixture {
 protected:
  void SetUp() override {
    AppScreensFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked for
    // here.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(OpenLoginAndType(demo.mail, demo.password));
    ASSERT_TRUE(Tap("LoginScene", "login"));
    // The active scene alone is not enough: OpenEditor starts with the header's menu.
    ASSERT_TRUE(PumpUntil([&] { return rt->ActiveScene() == "DashBoardScene" && Flag("Header", "menuVisible"); }));
  }
  // The shown dialog's message, answered with `button`.
  std::string Answer(const char* button) {
    // Returns a marker instead of asserting, so the caller's comparison fails with this text in
    // its output.
    if (!PumpUntil([&] { return DialogShown(); })) return "(no dialog)";
    // Read before the tap, which closes the dialog.
    const std::string message = TextOf("Dialog", "message");
    Tap("Dialog", button);
    // Waits until the dialog is gone, so that the next Answer cannot pick up the same message
    // again.
    PumpUntil([&] { return !DialogShown(); });
    return message;
  }
  void OpenEditor(const char* menuAction) {
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("UserMenu") != nullptr; }));
    ASSERT_TRUE(Tap("UserMenu", menuAction));
    // The menu must be gone as well, so that later taps meet only the editor.
    ASSERT_TRUE(PumpUntil([&] { return Shown("PlayerOperationView") && !Shown("UserMenu"); }));
  }
  // Pumps until the editor is gone, so it waits for a running save or delete to finish; false
  // means it stayed open.
  bool EditorClosed() {
    return PumpUntil([&] { return Shown("PlayerOperationView") == nullptr; });
  }
  // Takes an SQL condition and reads the first matching row. An empty result means no match, but
  // also a database that could not be opened or queried.
  std::optional<Row> ServerRow(const std::string& where) {
    sqlite3* db = nullptr;
    const std::string path = (server->DataDir() / "devserver.sqlite").string();
    // Read-only, so that looking cannot change what the server keeps.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return std::nullopt;
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT nickname, image_pass, background_type, background_index, card_color FROM players WHERE " + where;
    std::optional<Row> row;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      // Row declares its texts first, so column 3 (background_index) is read before column 2
      // (background_type). The strings copy the text, which SQLite releases at finalize.
      row = Row{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), sqlite3_column_int(st, 2),
                sqlite3_column_int(st, 4)};
    }
    // The statement goes first, because sqlite3_close refuses while one is open. Finalizing a null
    // statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return row;
  }
  std::shared_ptr<::User> SignedIn() { return common->User(); }
};

TEST_F(PlayerEditorTest, ANewPlayerIsCheckedSavedOnTheServerAndBecomesCurrent) {
  ASSERT_NO_FATAL_FAILURE(OpenEditor("addPlayer"));
  EXPECT_TRUE(Flag("PlayerOperationView", "torvIdVisible"));
  EXPECT_FALSE(Flag("PlayerOperationView", "deleteVisible"));
  EXPECT_EQ(TextOf("PlayerOperationView", "saveText"), ui::ViewState::LookupText("MSet"));

  // Back at once still asks: an empty id counts as an edit.
  ASSERT_TRUE(Tap("PlayerOperationView", "back"));
  // Declining the question keeps the editor open for the steps below.
  EXPECT_EQ(Answer("negative"), ui::ViewState::LookupText("PlayerEditDeleteCation"));
  ASSERT_NE(Shown("PlayerOperationView"), nullptr);

  // The inputs are refused with the exact texts, and nothing is sent.
  struct Case {
    std::string torvId, name, message;
  };
  // Each row breaks one rule and keeps the other field acceptable: "short" has five characters,
  // one too few, and the name ending in Q has 17, one too many.
  const Case refused[] = {
      {"", "Ok Name", "TorvIdが未設定です。"},
      {"short", "Ok Name", "TorvIDは6文字以上15文字以内にしてください。"},
      {"newplayer1", "", "PlayerNameが未設定です。"},
      {"newplayer1", "ABCDEFGHIJKLMNOPQ", "PlayerNameを全角8文字、半角16文字以内にしてください。"},
      // Thirteen characters, but four of them beyond the basic plane: 17 UTF-16 units.
      {"newplayer1", "ダーツダーツダーツ😀😀😀😀", "PlayerNameを全角8文字、半角16文字以内にしてください。"},
  };
  for (const auto& c : refused) {
    ASSERT_TRUE(Tap("PlayerOperationView", "editTorvId", {c.torvId}));
    ASSERT_TRUE(Tap("PlayerOperationView", "editName", {c.name}));
    ASSERT_TRUE(Tap("PlayerOperationView", "save"));
    // A refusal happens within the tap itself, before the editor turns busy.
    EXPECT_FALSE(Flag("PlayerOperationView", "busy"));
    EXPECT_EQ(Answer("positive"), c.message) << c.torvId << " / " << c.name;
  }
  EXPECT_FALSE(ServerRow("torv_id = 'newplayer1'"));

  // Sixteen letters, the longest name allowed. The id is still "newplayer1" from the last refused
  // row.
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {std::string("ABCDEFGHIJKLMNOP")}));
  ASSERT_TRUE(Tap("PlayerOperationView", "color", {4.0}));
  ASSERT_TRUE(Tap("PlayerOperationView", "background", {7.0}));
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  EXPECT_TRUE(Flag("PlayerOperationView", "busy"));
  ASSERT_TRUE(EditorClosed());
  const auto row = ServerRow("torv_id = 'newplayer1'");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->nickname, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(row->color, 4);
  // A preset is stored as type 1 with its number as text; a photo, as a later test shows, as type
  // 2 with a file path.
  EXPECT_EQ(row->backgroundType, 1);
  EXPECT_EQ(row->backgroundIndex, "7");
  EXPECT_FALSE(row->imagePass.empty());  // the default icon was sent as the player's icon
  auto user = SignedIn();
  ASSERT_EQ(user->PlayerCount(), 4);
  EXPECT_EQ(user->CurrentPlayer()->TorvId, "newplayer1");
  EXPECT_EQ(user->CurrentPlayer()->Card->BackgroundIndex, 7);
}

TEST_F(PlayerEditorTest, AnIdTheServerRefusesCanBeChangedAndSavedAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenEditor("addPlayer"));
  ASSERT_TRUE(Tap("PlayerOperationView", "editTorvId", {std::string("TVDEMO002")}));  // Mika's
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {std::string("Copycat")}));
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  EXPECT_NE(Answer("positive").find("already in use"), std::string::npos);
  // The busy flag may fall later than the dialog closes, so it is waited for.
  ASSERT_TRUE(PumpUntil([&] { return !Flag("PlayerOperationView", "busy"); }));
  ASSERT_NE(Shown("PlayerOperationView"), nullptr);
  EXPECT_EQ(SignedIn()->PlayerCount(), 3);

  // Only the id is typed again; the name is still in the draft.
  ASSERT_TRUE(Tap("PlayerOperationView", "editTorvId", {std::string("copycat01")}));
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  ASSERT_TRUE(EditorClosed());
  EXPECT_TRUE(ServerRow("torv_id = 'copycat01'"));
  EXPECT_EQ(SignedIn()->PlayerCount(), 4);
}

TEST_F(PlayerEditorTest, AnEditSavesTheNameAndAPhotoCardKeepsItsPictureWhileAPresetReplacesIt) {
  auto user = SignedIn();
  // Rows are looked up by id, since the name changes during the test.
  const int id = user->CurrentPlayerId();
  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  EXPECT_FALSE(Flag("PlayerOperationView", "torvIdVisible"));
  EXPECT_TRUE(Flag("PlayerOperationView", "deleteVisible"));
  EXPECT_EQ(TextOf("PlayerOperationView", "saveText"), ui::ViewState::LookupText("MSet"));
  EXPECT_EQ(TextOf("PlayerOperationView", "saveAreaText"), ui::ViewState::LookupText("MOnlineChangecommit"));
  // Nothing edited: no save area, and back closes at once.
  EXPECT_EQ(Number("PlayerOperationView", "saveAreaY"), 0.0);
  // The action exists even while the save area is out of view, but with nothing edited it starts
  // no save.
  ASSERT_TRUE(Tap("PlayerOperationView", "saveAreaSave"));
  EXPECT_FALSE(Flag("PlayerOperationView", "busy"));
  ASSERT_TRUE(Tap("PlayerOperationView", "back"));
  ASSERT_TRUE(EditorClosed());
  EXPECT_FALSE(DialogShown());

  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {std::string("Akira Two")}));
  auto photo = std::make_shared<platform::Image>();
  photo->width = 40;
  photo->height = 25;
  // Four bytes per pixel, 4000 in all. The width of 40 identifies the picture after the save.
  photo->pixels.assign(40 * 25 * 4, 200);
  auto* editor = rt->FindObjectOfType<ui::PlayerOperationView>();
  ASSERT_NE(editor, nullptr);
  // Hands the picture straight to the view model, in place of choosing one on the device.
  editor->ViewModel()->EditBackground(photo);
  // Until saved the account's player is as it was.
  EXPECT_EQ(user->CurrentPlayer()->Name, "Akira");
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  ASSERT_TRUE(EditorClosed());
  auto row = ServerRow("id = " + std::to_string(id));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->nickname, "Akira Two");
  EXPECT_EQ(row->backgroundType, 2);
  // For a photo the column holds a path below the media folder instead of a preset number.
  EXPECT_TRUE(std::filesystem::exists(server->DataDir() / "media" / row->backgroundIndex)) << row->backgroundIndex;
  EXPECT_EQ(user->CurrentPlayer()->Name, "Akira Two");
  // In the app a photo card has index 0 and carries its picture in Background().
  EXPECT_EQ(user->CurrentPlayer()->Card->BackgroundIndex, 0);
  ASSERT_TRUE(user->CurrentPlayer()->Card->Background());
  EXPECT_EQ(user->CurrentPlayer()->Card->Background()->width, 40);

  // A preset afterwards replaces the photo.
  // The edit brings the save area in, and its button saves.
  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  ASSERT_TRUE(Tap("PlayerOperationView", "background", {3.0}));
  // The area moves in from 0, so its end position is waited for before its button is tapped.
  ASSERT_TRUE(PumpUntil([&] { return Number("PlayerOperationView", "saveAreaY") == 600.0; }));
  ASSERT_TRUE(Tap("PlayerOperationView", "saveAreaSave"));
  ASSERT_TRUE(EditorClosed());
  row = ServerRow("id = " + std::to_string(id));
  EXPECT_EQ(row->backgroundType, 1);
  EXPECT_EQ(row->backgroundIndex, "3");
  EXPECT_EQ(user->CurrentPlayer()->Card->BackgroundIndex, 3);
}

TEST_F(PlayerEditorTest, AFailedUploadKeepsTheEditorOpenWithWhatWasDraftedAndSaysSo) {
  auto user = SignedIn();
  const int id = user->CurrentPlayerId();
  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  auto photo = std::make_shared<platform::Image>();
  photo->width = photo->height = 16;
  photo->pixels.assign(16 * 16 * 4, 90);
  rt->FindObjectOfType<ui::PlayerOperationView>()->ViewModel()->EditIcon(photo);
  // The API's HTTP side goes away; the socket side stays.
  DeploymentSettings broken = settings;
  // Only the copy is changed, so the fixture's own settings can be installed again below.
  broken.apiBaseAddress = "http://127.0.0.1:9/Torvboard/inter/";
  DeploymentSettings::Install(broken);
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  EXPECT_EQ(Answer("positive"), ui::ViewState::LookupText("PlayerSaveFailed"));
  ASSERT_NE(Shown("PlayerOperationView"), nullptr);
  EXPECT_FALSE(Flag("PlayerOperationView", "busy"));
  // Compares pointers: the drafted picture must not have become the account's icon after a failed
  // save.
  EXPECT_NE(user->CurrentPlayer()->Icon.Value(), std::shared_ptr<const platform::Image>(photo));
  // Kept to show below that the second save really stored a new picture.
  const std::string before = ServerRow("id = " + std::to_string(id))->imagePass;

  // With the server back, saving again sends the same picture.
  DeploymentSettings::Install(settings);
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  // On failure the output tells whether the editor was still busy or waiting behind a dialog.
  ASSERT_TRUE(EditorClosed()) << Flag("PlayerOperationView", "busy") << " " << DialogShown() << " "
                              << TextOf("Dialog", "message");
  EXPECT_NE(ServerRow("id = " + std::to_string(id))->imagePass, before);
  ASSERT_TRUE(user->CurrentPlayer()->Icon.Value());
  // Compared by content, so the icon may be another object with the same picture.
  EXPECT_EQ(*user->CurrentPlayer()->Icon.Value(), *photo);
}

TEST_F(PlayerEditorTest, DeletingTheCurrentPlayerAsksFirstAndTheFirstOtherPlayerBecomesCurrent) {
  auto user = SignedIn();
  const int deleted = user->CurrentPlayerId();
  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  ASSERT_TRUE(Tap("PlayerOperationView", "delete"));
  EXPECT_EQ(Answer("negative"), ui::ViewState::LookupText("MDeletCurrentPlayer"));
  // The negative answer must leave the player on the server.
  EXPECT_TRUE(ServerRow("id = " + std::to_string(deleted)));
  ASSERT_TRUE(Tap("PlayerOperationView", "delete"));
  EXPECT_EQ(Answer("positive"), ui::ViewState::LookupText("MDeletCurrentPlayer"));
  ASSERT_TRUE(EditorClosed());
  EXPECT_FALSE(ServerRow("id = " + std::to_string(deleted)));
  EXPECT_EQ(user->PlayerCount(), 2);
  EXPECT_NE(user->CurrentPlayerId(), deleted);
  // The deleted player is already out of the list, so index 0 is the first one left.
  EXPECT_EQ(user->CurrentPlayerId(), user->Players[0]->Id);
  // The header's menu button shows the new current player, not the deleted one.
  auto* header = ui::Header::Instance();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->MenuIcon().Shown(), user->CurrentPlayer());

  // Down to one player the delete button is gone.
  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  // The demo account has three players; this second deletion leaves one.
  ASSERT_TRUE(Tap("PlayerOperationView", "delete"));
  ASSERT_TRUE(Answer("positive") == ui::ViewState::LookupText("MDeletCurrentPlayer"));
  ASSERT_TRUE(EditorClosed());
  ASSERT_NO_FATAL_FAILURE(OpenEditor("editPlayer"));
  EXPECT_FALSE(Flag("PlayerOperationView", "deleteVisible"));
}

}  // namespace
}  // namespace torv::integration
