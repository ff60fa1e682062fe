/*
 * Checks how card backgrounds, the player icon and country flags are found, replaced when missing,
 * and shared between callers. The fixture tests write small PNG files into the folder given by
 * AssetsDir(), load them through the static calls of ResourceManager, and decode the returned
 * handle to see which file it came from. Each picture in a test has its own red value, so a
 * mixed-up path shows as a wrong number. The last test reads the assets in the source tree
 * instead.
 */
#include "ui/resource_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png_codec.h"
#include "ui_runtime_fixture.h"

namespace torv::ui::testing {
namespace {

class ResourceManagerTest : public UiRuntimeTest {
 protected:
  // A real one-colour PNG at the asset name; the colour tells the pictures apart.
  void AddPng(const std::string& name, std::uint8_t red) {
    // Four pixels of four bytes each make the 16 bytes. They start at 255, then bytes 0, 4, 8 and
    // 12 take the red, so every pixel ends as (red, 255, 255, 255).
    platform::Image image{2, 2, std::vector<std::uint8_t>(16, 255)};
    for (int i = 0; i < 4; ++i) image.pixels[i * 4] = red;
    auto bytes = platform::EncodePng(image);
    ASSERT_TRUE(bytes.has_value());
    const auto path = AssetsDir() / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                static_cast<std::streamsize>(bytes->size()));
  }
  static int Red(const ImageHandle& image) {
    // -1 lies outside the 0 to 255 of a colour byte, so a missing or undecodable picture cannot
    // pass for a real red, not even 0.
    if (image.Empty() || !image.Data()) return -1;
    auto decoded = platform::DecodePng(image.Data()->encoded);
    return decoded ? decoded->pixels[0] : -1;
  }
};

TEST_F(ResourceManagerTest, CardBackgroundsAndTheIconComeFromTheirPaths) {
  AddPng("CardBackground/Photo1", 10);
  AddPng("CardBackground/Photo7", 70);
  AddPng("DefaultPlayerIcon", 99);
  EXPECT_EQ(Red(ResourceManager::LoadCardBackgroundByIndex(7)), 70);
  EXPECT_EQ(Red(ResourceManager::LoadDefaultCardBackground()), 10);
  // Compares handles, not colours: the default background has to be the very picture of index 1.
  EXPECT_EQ(ResourceManager::LoadDefaultCardBackground(), ResourceManager::LoadCardBackgroundByIndex(1));
  EXPECT_EQ(Red(ResourceManager::LoadDefaultPlayerIcon()), 99);
  // No Photo42 was written. A missing background gives an empty handle, unlike a missing flag,
  // which is replaced by another one.
  EXPECT_TRUE(ResourceManager::LoadCardBackgroundByIndex(42).Empty());
}

TEST_F(ResourceManagerTest, FlagsAreFoundByNumberAndAMissingOneFallsBackToJapanWithAWarning) {
  AddPng("Flags/1392", 92);
  AddPng("Flags/1840", 40);
  EXPECT_EQ(Red(ResourceManager::LoadCountryFlag(1840, "UnitedStates")), 40);
  // Has to come before the Armenia load below, whose warning contains the same text.
  EXPECT_FALSE(log.Has(LogLevel::Warning, "Can not find flag"));

  const ImageHandle armenia = ResourceManager::LoadCountryFlag(1051, "Armenia");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Can not find flag. code:Armenia"));
  // The fallback hands out the handle of 1392 itself, not a second picture with equal pixels.
  EXPECT_EQ(armenia, ResourceManager::LoadCountryFlag(1392, "Japan"));
  EXPECT_EQ(Red(armenia), 92);
}

TEST_F(ResourceManagerTest, APictureIsReadOnceAndSharedByEveryCaller) {
  AddPng("Flags/1392", 1);
  const ImageHandle first = ResourceManager::LoadCountryFlag(1392, "Japan");
  // With the file gone, the second load can only succeed from what the first one kept.
  std::filesystem::remove(AssetsDir() / "Flags/1392.png");
  const ImageHandle again = ResourceManager::LoadCountryFlag(1392, "Japan");
  EXPECT_EQ(first, again);  // the same handle, so a view field set to it again does not change
  EXPECT_FALSE(again.Empty());
}

TEST(ShippedAssetsTest, TheBuiltInPicturesAreWhereTheResourceManagerLooks) {
  const std::filesystem::path assets = std::filesystem::path(TORV_SOURCE_DIR) / "assets";
  for (const char* name : {"CardBackground/Photo1", "DefaultPlayerIcon", "Flags/1392"}) {
    SCOPED_TRACE(name);
    const auto path = assets / (std::string(name) + ".png");
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(platform::DecodePng(bytes).has_value());
  }
}

}  // namespace
}  // namespace torv::ui::testing
