#include "net/transport/byte_util.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include <zlib.h>

#include "base/deployment_settings.h"
#include "net/transport/digests.h"

namespace TBNetCore {

void ByteUtil::Configure(const torv::DeploymentSettings& settings) {
  KEY.set(settings.messageSalt);
  MaskThreshold = settings.maskThreshold;
  MaskMultiplier = settings.maskMultiplier;
}

std::int32_t ByteUtil::convertInt(const std::uint8_t* data, std::size_t index) {
  const std::uint8_t* p = data + index;
  std::uint32_t v = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
                    std::uint32_t(p[3]);
  return static_cast<std::int32_t>(v);
}

std::int32_t ByteUtil::convertInt(const std::vector<std::uint8_t>& data, std::size_t index) {
  return convertInt(data.data(), index);
}

std::array<std::uint8_t, 4> ByteUtil::convertByte(std::int32_t val) {
  auto v = static_cast<std::uint32_t>(val);
  return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

void ByteUtil::appendInt(std::vector<std::uint8_t>& out, std::int32_t val) {
  auto b = convertByte(val);
  out.insert(out.end(), b.begin(), b.end());
}

std::vector<std::uint8_t> ByteUtil::copyByte(const std::vector<std::uint8_t>& data, std::size_t index,
                                             std::size_t len) {
  if (index >= data.size()) return {};
  len = std::min(len, data.size() - index);
  return {data.begin() + static_cast<std::ptrdiff_t>(index), data.begin() + static_cast<std::ptrdiff_t>(index + len)};
}

namespace {

// The gzip streams are kept per thread and reset between messages. Setting one up and
// tearing it down costs far more than compressing a short message: its state (about 256 KiB
// for deflate) is allocated, faulted in and handed back to the system every time.
class Deflater {
 public:
  Deflater() = default;
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    if (mReady) deflateEnd(&mStream);
  }
  z_stream* Fresh() {
    if (mReady && deflateReset(&mStream) == Z_OK) return &mStream;
    if (mReady) deflateEnd(&mStream);
    mStream = z_stream{};
    // 15 window bits + 16 asks zlib for the gzip wrapper rather than the zlib one.
    mReady = deflateInit2(&mStream, ByteUtil::kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return mReady ? &mStream : nullptr;
  }

 private:
  z_stream mStream{};
  bool mReady = false;
};

class Inflater {
 public:
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (mReady) inflateEnd(&mStream);
  }
  z_stream* Fresh() {
    if (mReady && inflateReset(&mStream) == Z_OK) return &mStream;
    if (mReady) inflateEnd(&mStream);
    mStream = z_stream{};
    mReady = inflateInit2(&mStream, 15 + 16) == Z_OK;
    return mReady ? &mStream : nullptr;
  }

 private:
  z_stream mStream{};
  bool mReady = false;
};

// Where a thread inflates received bodies. It grows to the largest message seen and is
// given back when a small one follows a large one, so an idle connection does not hold
// megabytes.
struct InflateScratch {
  static constexpr std::size_t kKept = 1u << 20;
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t capacity = 0;

  // Room for `size` bytes, keeping the first `keep`.
  void Grow(std::size_t size, std::size_t keep) {
    if (size <= capacity) return;
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (keep > 0) std::memcpy(bigger.get(), data.get(), keep);
    data = std::move(bigger);
    capacity = size;
  }
  void Fit(std::size_t size) {
    if (capacity > kKept && size <= kKept) {
      data.reset();
      capacity = 0;
    }
    Grow(size, 0);
  }
};

thread_local Deflater tDeflater;
thread_local Inflater tInflater;
thread_local InflateScratch tScratch;

}  // namespace

bool ByteUtil::zipAppend(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  if (size > std::numeric_limits<uInt>::max()) return false;
  z_stream* zs = tDeflater.Fresh();
  if (!zs) return false;
  const std::size_t start = out.size();
  // deflateBound does not count the gzip header and trailer; 18 more bytes cover them.
  out.resize(start + deflateBound(zs, static_cast<uLong>(size)) + 18);
  zs->next_in = const_cast<Bytef*>(data);
  zs->avail_in = static_cast<uInt>(size);
  zs->next_out = out.data() + start;
  zs->avail_out = static_cast<uInt>(out.size() - start);
  const int rc = deflate(zs, Z_FINISH);
  const std::size_t produced = zs->total_out;
  // Nothing of this message stays in the kept stream.
  zs->next_in = nullptr;
  zs->next_out = nullptr;
  if (rc != Z_STREAM_END) {
    out.resize(start);
    return false;
  }
  out.resize(start + produced);
  return true;
}

std::optional<std::vector<std::uint8_t>> ByteUtil::zip(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  if (!zipAppend(data, size, out)) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> ByteUtil::zip(const std::vector<std::uint8_t>& rawData) {
  return zip(rawData.data(), rawData.size());
}

std::optional<std::span<const std::uint8_t>> ByteUtil::unzipToScratch(const std::uint8_t* data, std::size_t size,
                                                                   std::string* error, std::size_t maxSize) {
  auto fail = [&](std::string why) -> std::optional<std::span<const std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (size > std::numeric_limits<uInt>::max()) return fail("gzip data too large");
  z_stream* zs = tInflater.Fresh();
  if (!zs) return fail("gzip: inflater could not start");
  zs->next_in = const_cast<Bytef*>(data);
  zs->avail_in = static_cast<uInt>(size);
  struct Detach {
    z_stream* zs;
    ~Detach() {
      zs->next_in = nullptr;
      zs->next_out = nullptr;
    }
  } detach{zs};

  // The gzip trailer states the inflated size (modulo 4 GiB) of the last member; for the
  // usual single member that sizes the buffer in one go. It is only a hint from the peer, so
  // it is capped by what deflate can reach (about 1032:1) and by a first-step size, so a
  // small damaged body cannot make us allocate much; the buffer grows in steps beyond that.
  std::size_t guess = std::max<std::size_t>(4096, size * 4);
  if (size >= 18) {
    const std::uint8_t* t = data + size - 4;
    const std::size_t hint =
        std::uint32_t(t[0]) | (std::uint32_t(t[1]) << 8) | (std::uint32_t(t[2]) << 16) | (std::uint32_t(t[3]) << 24);
    constexpr std::size_t kFirstStep = 256u * 1024u;
    guess = std::min({hint, size * 1032, kFirstStep}) + 64;
  }
  // One byte beyond maxSize tells a stream of exactly maxSize bytes from a longer one.
  const std::size_t limit = maxSize + 1;
  InflateScratch& out = tScratch;
  out.Fit(std::min(limit, guess));
  std::size_t room = std::min(limit, out.capacity);
  std::size_t produced = 0;
  for (;;) {
    if (produced == room) {
      if (room >= limit) break;
      room = std::min(limit, room * 2);
      out.Grow(room, produced);
    }
    zs->next_out = out.data.get() + produced;
    zs->avail_out = static_cast<uInt>(std::min<std::size_t>(room - produced, std::numeric_limits<uInt>::max()));
    const std::size_t before = zs->avail_out;
    const std::size_t inBefore = zs->avail_in;
    const int rc = inflate(zs, Z_NO_FLUSH);
    produced += before - zs->avail_out;
    const bool progressed = before != zs->avail_out || inBefore != zs->avail_in;
    if (produced > maxSize) break;
    if (rc == Z_STREAM_END) {
      // Concatenated gzip members inflate to the concatenation of their contents.
      if (zs->avail_in == 0) break;
      if (inflateReset(zs) != Z_OK) break;
      continue;
    }
    if (rc == Z_BUF_ERROR && (zs->avail_in == 0 || (!progressed && zs->avail_out != 0))) {
      return fail("gzip data ends early");
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      return fail(std::string("gzip data error: ") + (zs->msg ? zs->msg : "damaged stream"));
    }
    if (rc == Z_OK && zs->avail_in == 0 && zs->avail_out != 0) return fail("gzip data ends early");
  }
  if (produced > maxSize) return fail("gzip data inflates beyond " + std::to_string(maxSize) + " bytes");
  return std::span<const std::uint8_t>(out.data.get(), produced);
}

std::optional<std::vector<std::uint8_t>> ByteUtil::unzip(const std::uint8_t* data, std::size_t size,
                                                         std::string* error, std::size_t maxSize) {
  auto view = unzipToScratch(data, size, error, maxSize);
  if (!view) return std::nullopt;
  return std::vector<std::uint8_t>(view->begin(), view->end());
}

std::optional<std::vector<std::uint8_t>> ByteUtil::unzip(const std::vector<std::uint8_t>& byteDatas,
                                                         std::string* error) {
  return unzip(byteDatas.data(), byteDatas.size(), error);
}

std::array<std::uint8_t, 4> ByteUtil::MaskBytes(std::int32_t key) {
  std::int32_t k = key;
  if (key < MaskThreshold.load()) {
    k = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) * static_cast<std::uint32_t>(MaskMultiplier.load()));
  }
  auto b = convertByte(k);
  for (auto& byte : b) {
    if (byte == 0) byte = b[3];
  }
  return b;
}

void ByteUtil::encrypt(std::uint8_t* data, std::size_t size, std::int32_t key) {
  const auto b = MaskBytes(key);
  std::uint32_t word;
  std::memcpy(&word, b.data(), 4);
  std::size_t i = 0;
  // Four bytes at a time: the mask repeats every four bytes from the start of the data.
  for (; i + 4 <= size; i += 4) {
    std::uint32_t chunk;
    std::memcpy(&chunk, data + i, 4);
    chunk ^= word;
    std::memcpy(data + i, &chunk, 4);
  }
  for (; i < size; ++i) data[i] ^= b[i % 4];
}

std::vector<std::uint8_t>& ByteUtil::encrypt(std::vector<std::uint8_t>& data, std::int32_t key) {
  encrypt(data.data(), data.size(), key);
  return data;
}

std::string ByteUtil::GetFromString(std::string_view str) { return HexDigest(str); }

}  // namespace TBNetCore
