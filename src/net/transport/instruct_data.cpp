#include "net/transport/instruct_data.h"

#include <limits>

#include "base/log.h"
#include "net/transport/byte_util.h"
#include "net/transport/digests.h"

namespace TBNetCore {

void InstructData::genKey() { md5 = HexDigest(message ? *message : std::string_view(), ByteUtil::KEY.get()); }

bool InstructData::write(std::vector<std::uint8_t>& stream) const {
  // A text longer than its one-byte length field would shift every later field and
  // corrupt the frame for the server, so such an instruction is refused instead.
  if (!message || action.size() > 255 || token.size() > 255 || md5.size() > 255 ||
      message->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 12 - 3 * 255) {
    return false;
  }
  const std::size_t total = 12 + action.size() + token.size() + md5.size() + message->size();
  const std::size_t start = stream.size();
  stream.reserve(start + total);
  ByteUtil::appendInt(stream, static_cast<std::int32_t>(total));
  auto text = [&](const std::string& s) {
    stream.push_back(static_cast<std::uint8_t>(s.size()));
    stream.insert(stream.end(), s.begin(), s.end());
  };
  text(action);
  stream.push_back(static_cast<std::uint8_t>(version));
  text(token);
  text(md5);
  ByteUtil::appendInt(stream, static_cast<std::int32_t>(message->size()));
  stream.insert(stream.end(), message->begin(), message->end());
  return true;
}

void InstructData::fill(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  auto byteText = [&](std::string& out) -> bool {
    if (pos >= size) return false;
    std::size_t len = data[pos];
    if (size - pos - 1 < len) return false;
    out.assign(reinterpret_cast<const char*>(data + pos + 1), len);
    pos += 1 + len;
    return true;
  };
  if (!byteText(action)) return;
  if (pos >= size) return;
  version = data[pos++];
  if (!byteText(token)) return;
  if (!byteText(md5)) return;
  if (size - pos < 4) return;
  std::int32_t n = ByteUtil::convertInt(data, pos);
  pos += 4;
  // A length that is negative or reaches past the bytes present is a read off the end.
  if (n <= 0 || static_cast<std::size_t>(n) > size - pos) return;
  message.emplace(reinterpret_cast<const char*>(data + pos), static_cast<std::size_t>(n));
  if (!md5.empty() && md5 != HexDigest(*message, ByteUtil::KEY.get())) {
    Log::e("message data check error!");
  }
}

std::string InstructData::ToString() const {
  // The session token proves the session to the server; logs only show whether there is one.
  return "action:[" + action + "],ver:" + std::to_string(version) + ",token:" + (token.empty() ? "" : "***") +
         ",msg:" + message.value_or("");
}

}  // namespace TBNetCore
