// Feeds arbitrary bytes to the frame reader and the packet decoder, the code that sees
// everything a server (or anything pretending to be one) sends. Besides "no crash, no
// unbounded allocation", every packet that decodes must pack again and decode to the same
// instructions.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_settings.h"
#include "net/transport/frame_codec.h"
#include "net/transport/protocol_data.h"

using namespace TBNetCore;

namespace {

void CheckRepack(const ProtocolData& packet) {
  if (packet.instructs.empty()) return;
  for (const auto& i : packet.instructs) {
    if (!i.message) return;  // an absent message cannot be written back
  }
  auto frame = PackServerFrame(packet.instructs);
  if (!frame) return;  // e.g. more than 255 instructions
  auto again = ProtocolData::convert(frame->data() + 4, frame->size() - 4);
  if (!again || again->instructs.size() != packet.instructs.size()) std::abort();
  for (std::size_t k = 0; k < packet.instructs.size(); ++k) {
    const auto& a = packet.instructs[k];
    const auto& b = again->instructs[k];
    if (a.action != b.action || a.version != b.version || a.token != b.token || a.md5 != b.md5 ||
        a.message != b.message) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ConfigureFuzzCodec();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the read size, so the splitter sees frames cut at every place.
  const std::size_t chunk = 1 + data[0] % 64;
  const std::uint8_t* stream = data + 1;
  const std::size_t n = size - 1;

  // As the socket reader does it: received straight into the splitter, unpacked in place.
  FrameSplitter reader(FrameDirection::ServerToClient);
  for (std::size_t at = 0; at < n && !reader.Invalid(); at += chunk) {
    const std::size_t take = std::min(chunk, n - at);
    const auto room = reader.Prepare(take);
    if (room.size() < take) break;  // turned invalid
    std::memcpy(room.data(), stream + at, take);
    reader.Commit(take);
    while (auto frame = reader.NextInPlace()) {
      if (auto packet = ProtocolData::convertInPlace(frame->data(), frame->size())) CheckRepack(*packet);
    }
  }

  // And through the copying interface the devserver and the tests use.
  FrameSplitter splitter(FrameDirection::ServerToClient);
  for (std::size_t at = 0; at < n; at += chunk) {
    splitter.Append(stream + at, std::min(chunk, n - at));
    while (auto frame = splitter.Next()) {
      if (auto packet = ProtocolData::convert(*frame)) CheckRepack(*packet);
    }
  }

  // The same bytes as one frame body, and as a client frame as the devserver reads them.
  if (auto packet = ProtocolData::convert(stream, n)) CheckRepack(*packet);
  (void)UnpackClientFrame(stream, n);
  (void)ReadPacketLength(stream, n, FrameDirection::ClientToServer);
  return 0;
}
