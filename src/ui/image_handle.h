#pragma once
// An image as a value of a screen's state: a file shipped with the app or picture data in
// memory. Main thread only, like the states that hold it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torv::ui {

// Decoded or encoded picture data an image field can carry.
struct ImageData {
  std::vector<std::uint8_t> encoded;  // PNG (or any format the shell decodes), or empty
  int width = 0;                      // raw RGBA8 pixels when `encoded` is empty
  int height = 0;
  std::vector<std::uint8_t> rgba;     // width * height * 4 bytes, rows top to bottom
};

// An image as a value: nothing, a file shipped with the app (by its name below the assets
// folder, e.g. "Logo.png"), or picture data in memory. Copies share the data. Two handles
// are equal when they name the same shipped file or share the same data, so setting a field
// to the same picture again is not a change.
class ImageHandle {
 public:
  ImageHandle() = default;
  static ImageHandle Shipped(std::string relativeName);
  static ImageHandle FromEncoded(std::vector<std::uint8_t> bytes);
  static ImageHandle FromPixels(int width, int height, std::vector<std::uint8_t> rgba);

  bool Empty() const { return mId.empty(); }
  // Unique per picture: "shipped/<name>" or "mem/<n>"; the shell builds its URL from it.
  const std::string& Id() const { return mId; }
  bool IsShipped() const { return !mShippedName.empty(); }
  const std::string& ShippedName() const { return mShippedName; }
  // The data of an in-memory picture, null for a shipped file or no image.
  const std::shared_ptr<const ImageData>& Data() const { return mData; }

  friend bool operator==(const ImageHandle& a, const ImageHandle& b) { return a.mId == b.mId; }

 private:
  std::string mId;
  std::string mShippedName;
  std::shared_ptr<const ImageData> mData;
};

}  // namespace torv::ui
