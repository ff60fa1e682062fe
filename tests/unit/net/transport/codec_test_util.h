#pragma once
// Small builders shared by the codec tests.

#include <gtest/gtest.h>

#include <vector>

#include "net/transport/byte_util.h"
#include "net/transport/instruct_data.h"
#include "net/transport/protocol_data.h"

namespace codec_test {

using Bytes = std::vector<std::uint8_t>;

inline TBNetCore::InstructData Instruct(std::string action, std::optional<std::string> message,
                                        std::string token = "", int version = 1) {
  TBNetCore::InstructData d;
  d.action = std::move(action);
  d.message = std::move(message);
  d.token = std::move(token);
  d.version = version;
  if (d.message) d.genKey();
  return d;
}

// An instruction block (length, count, instructions) as ProtocolData writes it.
inline Bytes Block(const std::vector<TBNetCore::InstructData>& instructs) {
  TBNetCore::ProtocolData p;
  for (const auto& i : instructs) p.addInstructs(i);
  Bytes out;
  EXPECT_TRUE(p.write(out));
  return out;
}

// A received frame without its length field: kind, body length, body.
inline Bytes Payload(std::uint8_t kind, const Bytes& body, std::int32_t bodyLength) {
  Bytes out{kind};
  TBNetCore::ByteUtil::appendInt(out, bodyLength);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
inline Bytes Payload(std::uint8_t kind, const Bytes& body) {
  return Payload(kind, body, static_cast<std::int32_t>(body.size()));
}

// A whole frame: length field (counted as the direction counts it) and payload.
inline Bytes Frame(const Bytes& payload, bool countsItself) {
  Bytes out;
  TBNetCore::ByteUtil::appendInt(out, static_cast<std::int32_t>(payload.size() + (countsItself ? 4 : 0)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline void ExpectSameInstructions(const std::vector<TBNetCore::InstructData>& got,
                                   const std::vector<TBNetCore::InstructData>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].action, want[i].action) << i;
    EXPECT_EQ(got[i].version, want[i].version) << i;
    EXPECT_EQ(got[i].token, want[i].token) << i;
    EXPECT_EQ(got[i].md5, want[i].md5) << i;
    EXPECT_EQ(got[i].message, want[i].message) << i;
  }
}

}  // namespace codec_test
