/*
 * Checks file access on two roots: a data folder that can be written and an assets folder that is
 * only read, by relative name. The fixture builds both inside a temporary folder and puts one more
 * file beside the assets, as something that must stay out of reach. Names that would leave the
 * assets folder have to be refused with a logged error, while a name that is merely missing just
 * gives no value.
 */
#include "platform/local_file_system.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/log_capture.h"
#include "temp_folder.h"

using torv::LogLevel;
using torv::platform::LocalFileSystem;
using torv::test::LogCapture;

namespace {

class LocalFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(mDir.Path() / "assets/images");
    std::ofstream(mDir.File("assets/Language.txt")) << "key\tja\ten";
    // The length is given because the content holds a zero byte; without it the string would end
    // after four bytes.
    std::ofstream(mDir.File("assets/images/logo.png"), std::ios::binary) << std::string("\x89PNG\0\1", 6);
    std::ofstream(mDir.File("secret.txt")) << "outside";
  }

  platform_test::TempFolder mDir;
  // Must stay below mDir, whose paths it is built from. It is constructed before SetUp runs, so
  // the assets are not there yet at that moment.
  LocalFileSystem mFiles{mDir.File("data"), mDir.File("assets")};
};

TEST_F(LocalFileSystemTest, ReadsShippedFilesByRelativeName) {
  EXPECT_EQ(mFiles.ReadShippedText("Language.txt"), "key\tja\ten");
  EXPECT_EQ(mFiles.ReadShippedBytes("images/logo.png")->size(), 6u);
  EXPECT_EQ(mFiles.ReadShippedText("images/./../Language.txt"), std::nullopt);  // ".." refused even inside
  EXPECT_EQ(mFiles.ReadShippedText("missing.txt"), std::nullopt);
  EXPECT_EQ(mFiles.ReadShippedText("images"), std::nullopt);  // a folder is not a file
}

TEST_F(LocalFileSystemTest, NamesThatLeaveTheAssetsFolderAreRefused) {
  // Both links have harmless names inside the assets folder, so checking the text for ".." is not
  // enough: the real target has to be looked at.
  std::filesystem::create_symlink(mDir.File("secret.txt"), mDir.File("assets/link.txt"));
  std::filesystem::create_directory_symlink(mDir.Path(), mDir.File("assets/up"));
  const std::string names[] = {"../secret.txt", "images/../../secret.txt", mDir.File("secret.txt"),
                               "/etc/passwd", "link.txt", "up/secret.txt", ""};
  for (const auto& name : names) {
    LogCapture log;
    EXPECT_EQ(mFiles.ReadShippedText(name), std::nullopt) << name;
    // A missing file gives no value either, so only the log shows that the name was refused.
    EXPECT_TRUE(log.Has(LogLevel::Error, "refused asset name")) << name;
  }
}

TEST_F(LocalFileSystemTest, WritesAtomicallyReadsBackAndRemoves) {
  const std::string data = mFiles.PersistentDataPath();
  EXPECT_TRUE(std::filesystem::is_directory(data));
  const std::string path = data + "/icons/player_7.png";
  const std::vector<std::uint8_t> bytes{1, 2, 3, 0, 255};
  ASSERT_TRUE(mFiles.WriteBytes(path, bytes));
  // One byte replaces five, so anything left of the older content would show when reading back.
  ASSERT_TRUE(mFiles.WriteBytes(path, {9}));
  EXPECT_TRUE(mFiles.Exists(path));
  EXPECT_EQ(mFiles.ReadBytes(path), std::vector<std::uint8_t>{9});
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(data + "/icons")) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary left beside it

  EXPECT_TRUE(mFiles.Remove(path));
  EXPECT_FALSE(mFiles.Exists(path));
  // Removing a file that is already gone reports false and does not throw.
  EXPECT_FALSE(mFiles.Remove(path));
  EXPECT_EQ(mFiles.ReadBytes(path), std::nullopt);
}

}  // namespace
