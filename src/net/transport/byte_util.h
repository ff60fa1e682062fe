#pragma once
// Byte helpers of the socket packet format: big-endian integers, gzip, the length-keyed
// scramble mask and the hex digest. The salt and the mask constants come from the deployment
// settings through Configure(), before the first socket connects.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torv {
struct DeploymentSettings;
}

namespace TBNetCore {

// A process-wide text that socket threads read while a test (or an in-process devserver)
// may configure it again; reads and writes are locked so they never race.
class SharedText {
 public:
  std::string get() const {
    std::lock_guard lock(mMutex);
    return mValue;
  }
  void set(std::string value) {
    std::lock_guard lock(mMutex);
    mValue = std::move(value);
  }
  operator std::string() const { return get(); }
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }

  friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.get(); }
  friend std::string operator+(const char* a, const SharedText& b) { return a + b.get(); }
  friend std::string operator+(const SharedText& a, const std::string& b) { return a.get() + b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.get() == b; }

 private:
  mutable std::mutex mMutex;
  std::string mValue;
};

class ByteUtil {
 public:
  // The message salt appended to every instruction digest and to the "sync" answer.
  static inline SharedText KEY;
  // Mask keys below the threshold are multiplied first, so short bodies still get a
  // four-byte mask.
  static inline std::atomic<std::int32_t> MaskThreshold{0};
  static inline std::atomic<std::int32_t> MaskMultiplier{0};

  // Inflating stops with an error beyond this many bytes, so a small gzip bomb from the
  // network cannot exhaust memory.
  static constexpr std::size_t kMaxInflatedSize = 16u * 1024u * 1024u;
  // Level of outgoing gzip bodies.
  static constexpr int kGzipLevel = 6;

  static void Configure(const torv::DeploymentSettings& settings);

  // The big-endian 32-bit integer at index; the caller guarantees four bytes are there.
  static std::int32_t convertInt(const std::uint8_t* data, std::size_t index);
  static std::int32_t convertInt(const std::vector<std::uint8_t>& data, std::size_t index);
  static std::array<std::uint8_t, 4> convertByte(std::int32_t val);
  // Appends the four big-endian bytes of val.
  static void appendInt(std::vector<std::uint8_t>& out, std::int32_t val);
  // len bytes from index; fewer when the data ends first.
  static std::vector<std::uint8_t> copyByte(const std::vector<std::uint8_t>& data, std::size_t index, std::size_t len);

  // gzip (RFC 1952) of the bytes, or nothing when compression fails.
  static std::optional<std::vector<std::uint8_t>> zip(const std::uint8_t* data, std::size_t size);
  static std::optional<std::vector<std::uint8_t>> zip(const std::vector<std::uint8_t>& rawData);
  // Appends the gzip of the bytes to out (so a frame header can sit in front without a copy);
  // false, leaving out as it was, when compression fails.
  static bool zipAppend(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
  // Inflates a gzip stream. Nothing when the stream is damaged, truncated or would inflate
  // beyond maxSize; *error (when given) then says why.
  static std::optional<std::vector<std::uint8_t>> unzip(const std::uint8_t* data, std::size_t size,
                                                        std::string* error = nullptr,
                                                        std::size_t maxSize = kMaxInflatedSize);
  static std::optional<std::vector<std::uint8_t>> unzip(const std::vector<std::uint8_t>& byteDatas,
                                                        std::string* error = nullptr);
  // The same, inflated into this thread's reusable buffer: the view stays valid until the
  // thread's next unzip. Saves allocating (and faulting in) a buffer per received message.
  static std::optional<std::span<const std::uint8_t>> unzipToScratch(const std::uint8_t* data, std::size_t size,
                                                                   std::string* error = nullptr,
                                                                   std::size_t maxSize = kMaxInflatedSize);

  // The scramble mask, in place; applying it twice with the same key restores the data.
  static std::vector<std::uint8_t>& encrypt(std::vector<std::uint8_t>& data, std::int32_t key);
  static void encrypt(std::uint8_t* data, std::size_t size, std::int32_t key);
  // The four mask bytes for a key (after the threshold rule and the zero-byte rule).
  static std::array<std::uint8_t, 4> MaskBytes(std::int32_t key);

  // MD5 of the UTF-8 bytes, as 32 lower-case hex digits.
  static std::string GetFromString(std::string_view str);
};

}  // namespace TBNetCore
