#include "net/transport/digests.h"

#include <gtest/gtest.h>

#include "net/transport/byte_util.h"

using namespace TBNetCore;

namespace {

TEST(HexDigest, IsLowerCaseMd5) {
  EXPECT_EQ(HexDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(HexDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(HexDigest("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // Texts are digested as their UTF-8 bytes.
  EXPECT_EQ(HexDigest("\xE3\x81\x82"), HexDigest(std::string("\xE3\x81\x82", 3)));
  EXPECT_EQ(ByteUtil::GetFromString("abc"), HexDigest("abc"));
}

TEST(ValueListSignature, JoinsTextFormsAndAppendsTheKey) {
  const std::string key = "k-0123456789";
  EXPECT_EQ(ValueListSignature({"a", 5}, key), HexDigest("a,5," + key));
  EXPECT_EQ(ValueListSignature({"x"}, key), HexDigest("x," + key));
  EXPECT_EQ(ValueListSignature({std::int64_t{-9000000000}, "b"}, key), HexDigest("-9000000000,b," + key));
  // An absent value after the first signs as an empty text.
  EXPECT_EQ(ValueListSignature({"a", FormValue{}, 2}, key), HexDigest("a,,2," + key));
  // The order of the values is part of the signature.
  EXPECT_NE(ValueListSignature({"a", 5}, key), ValueListSignature({5, "a"}, key));
  EXPECT_EQ(ValueListSignature({}, key), "");
}

}  // namespace
