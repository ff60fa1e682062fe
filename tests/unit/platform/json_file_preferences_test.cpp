/*
 * Checks two preference stores with the same getters and setters, one held in memory and one kept
 * in a JSON file. The file store reads its file when it is constructed and writes only when Save
 * is called, so the tests play a restart by building a second store on the same path. Damaged
 * files and failed saves are checked through the folder's contents and the captured log.
 */
#include "platform/json_file_preferences.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/log_capture.h"
#include "temp_folder.h"

using torv::LogLevel;
using torv::platform::JsonFilePreferences;
using torv::platform::MemoryPreferences;
using torv::test::LogCapture;

namespace {

// Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the end
// of the statement, so the file is complete before a store opens it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MemoryPreferences, KeepsEachKindAndFallsBackOnWrongKinds) {
  MemoryPreferences p;
  p.SetString("s", "text");
  p.SetInt("i", -42);
  p.SetBool("b", true);
  p.SetStringArray("a", {"x", "", "日本"});
  EXPECT_EQ(p.GetString("s"), "text");
  EXPECT_EQ(p.GetInt("i"), -42);
  EXPECT_TRUE(p.GetBool("b"));
  EXPECT_EQ(p.GetStringArray("a"), (std::vector<std::string>{"x", "", "日本"}));

  // Asking for the wrong kind gives the fallback, never a crash.
  EXPECT_EQ(p.GetInt("s", 7), 7);
  // Numbers are not turned into text: an int read as a string gives the fallback, not "-42".
  EXPECT_EQ(p.GetString("i", "fb"), "fb");
  EXPECT_TRUE(p.GetStringArray("s").empty());
  EXPECT_EQ(p.GetString("missing", "fb"), "fb");

  p.DeleteKey("s");
  EXPECT_FALSE(p.HasKey("s"));
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("i"));
}

TEST(JsonFilePreferences, SavedValuesSurviveARestart) {
  platform_test::TempFolder dir;
  // No line here makes the nested folder, so that is left to the store.
  const std::string path = dir.File("nested/prefs.json");
  {
    JsonFilePreferences p(path);
    p.SetString("ServerNodes", R"({"servers":[{"ip":"127.0.0.1"}]})");
    p.SetInt("LastGetServerNodeTime", 1700000000);
    p.SetBool("IsGuest", false);
    p.SetStringArray("History", {"a", "b"});
    p.SetString("unsaved", "x");
    ASSERT_TRUE(p.Save());
    p.SetString("after-save", "lost");  // not saved: gone after the restart
  }
  // The first store is gone by now. That its last value is missing shows that destroying a store
  // does not save it.
  JsonFilePreferences again(path);
  EXPECT_EQ(again.GetString("ServerNodes"), R"({"servers":[{"ip":"127.0.0.1"}]})");
  EXPECT_EQ(again.GetInt("LastGetServerNodeTime"), 1700000000);
  EXPECT_TRUE(again.HasKey("IsGuest"));
  // The fallback is the opposite of the stored value, so false can only have come from the file.
  EXPECT_FALSE(again.GetBool("IsGuest", true));
  EXPECT_EQ(again.GetStringArray("History"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(again.HasKey("after-save"));
}

TEST(JsonFilePreferences, SaveReplacesTheFileAndLeavesNoTemporary) {
  platform_test::TempFolder dir;
  const std::string path = dir.File("prefs.json");
  JsonFilePreferences p(path);
  // The second and third saves meet an existing file, so they test replacing it and not just
  // creating it. The last value, 2, must win.
  for (int i = 0; i < 3; ++i) {
    p.SetInt("n", i);
    ASSERT_TRUE(p.Save());
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(JsonFilePreferences(path).GetInt("n"), 2);
}

TEST(JsonFilePreferences, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  // The second text is valid JSON but still counts as damaged, because its top level is an array
  // and not an object with keys.
  const char* broken[] = {"{\"Language\": \"ja\", ", "[1, 2, 3]", "\x01\x02 not json", ""};
  for (const char* text : broken) {
    // A new folder for each text means that the single name found below belongs to this case.
    platform_test::TempFolder dir;
    const std::string path = dir.File("prefs.json");
    WriteText(path, text);
    // The capture has to start before the store is built, because the constructor reads the file
    // and logs the error.
    LogCapture log;
    JsonFilePreferences p(path);
    EXPECT_FALSE(p.HasKey("Language")) << text;
    EXPECT_TRUE(log.Has(LogLevel::Error, "preferences file")) << text;

    auto names = dir.Names();
    // One name means that the damaged file was moved, not copied: the original path is free again.
    ASSERT_EQ(names.size(), 1u) << text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // What follows the prefix is left open.
    EXPECT_EQ(names[0].rfind("prefs.json.corrupt-", 0), 0u) << names[0];
    EXPECT_EQ(ReadText(dir.File(names[0])), text);

    // The next save writes a good file and leaves the damaged one alone.
    p.SetString("Language", "en");
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(JsonFilePreferences(path).GetString("Language"), "en");
    EXPECT_EQ(ReadText(dir.File(names[0])), text);
  }
}

TEST(JsonFilePreferences, FailedSaveIsReportedAndLeavesNoTemporary) {
  platform_test::TempFolder dir;
  WriteText(dir.File("plain-file"), "x");
  std::filesystem::create_directories(dir.File("a-folder/inside"));
  // A parent that is a file, and a target that is a folder: both fail even for root.
  for (const std::string& path : {dir.File("plain-file/prefs.json"), dir.File("a-folder")}) {
    JsonFilePreferences p(path);
    p.SetInt("n", 2);
    // Capturing starts after the constructor, so the error found must come from Save.
    LogCapture log;
    EXPECT_FALSE(p.Save()) << path;
    EXPECT_TRUE(log.Has(LogLevel::Error, "preferences not saved")) << path;
  }
  // Neither a temporary file nor a changed target may remain. The folder that stood in the way
  // must still be there with its contents.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a-folder", "plain-file"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a-folder/inside")));
}

}  // namespace
