#include "net/transport/log_masking.h"

#include <gtest/gtest.h>

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;

TEST(LogMasking, SecretKeysAreRecognisedWhateverTheirCase) {
  for (const char* key : {"password", "Password", "pwd", "prePwd", "newPassword", "token", "tokenid", "tokenId",
                          "deviceToken", "key"}) {
    EXPECT_TRUE(IsSecretKey(key)) << key;
  }
  for (const char* key : {"playerId", "email", "md5", "userNo", "keyboard", "monkey", "msg"}) {
    EXPECT_FALSE(IsSecretKey(key)) << key;
  }
}

TEST(LogMasking, MasksAtEveryDepthAndInsideJsonText) {
  const Json in = Json::parse(R"({
    "userNo": "a@b.c", "password": "hunter2", "id": 3,
    "servers": [{"ip": "10.0.0.1", "tokenId": "T-123"}],
    "data": "{\"deviceToken\":\"D-9\",\"device\":\"android\"}",
    "note": "{not json, password: x"
  })");
  const Json out = MaskSecrets(in);
  EXPECT_EQ(out["userNo"], "a@b.c");
  EXPECT_EQ(out["password"], kMaskedValue);
  EXPECT_EQ(out["id"], 3);
  EXPECT_EQ(out["servers"][0]["ip"], "10.0.0.1");
  EXPECT_EQ(out["servers"][0]["tokenId"], kMaskedValue);
  EXPECT_EQ(Json::parse(out["data"].get<std::string>()), Json::parse(R"({"deviceToken":"***","device":"android"})"));
  EXPECT_EQ(out["note"], in["note"]);
  // Key order is part of how a line reads; masking keeps it.
  EXPECT_EQ(out.begin().key(), "userNo");
}

TEST(LogMasking, TextWithoutSecretsComesBackUnchanged) {
  for (const char* text : {R"({ "a" : 1,  "b":[1,2] })", "not json at all", "", R"({"password":null})"}) {
    EXPECT_EQ(MaskSecretsInText(text), text);
  }
  const std::string masked = MaskSecretsInText(R"({"name":"user.login","data":"{\"password\":\"pw1\"}"})");
  EXPECT_EQ(masked.find("pw1"), std::string::npos) << masked;
  EXPECT_NE(masked.find("user.login"), std::string::npos);
}

// The dispatcher masks the tree it has already parsed; the line must read as masking the
// text would make it.
TEST(LogMasking, ParsedTreeMasksLikeItsText) {
  const std::string deepInside = R"({"ret":1,"data":")" + std::string(300, '[') + R"("})";
  for (const std::string& text :
       {std::string(R"({ "a" : 1,  "b":[1,2] })"), std::string(R"({"password":null})"),
        std::string(R"({"ret":1,"data":{"token":"s3cr3t","uid":7}})"),
        std::string(R"({"name":"user.login","data":"{\"password\":\"pw1\"}"})"),
        std::string(R"({"list":[{"servers":[{"tokenId":"T"}]}],"note":"{not json"})"), deepInside}) {
    EXPECT_EQ(MaskSecretsInParsed(Json::parse(text), text), MaskSecretsInText(text)) << text;
  }
}

TEST(LogMasking, FormTextMasksSecretFields) {
  EXPECT_EQ(MaskedFormText({{"email", "a@b.c"}, {"key", "SHARED"}, {"md5", "abc"}, {"pwd", "x"}}),
            "email=a@b.c&key=***&md5=abc&pwd=***");
}

// A hostile message nests deep enough that copying its tree would exhaust the stack; the
// log line must survive it, and a secret beside shallow data must still be masked.
TEST(LogMasking, DeeplyNestedTextIsNeverCopied) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(MaskSecretsInText(deep), "(200000 bytes, too deep)");

  const Json carried = {{"ret", 1}, {"password", "hunter2"}, {"data", deep}};
  const std::string masked = MaskSecretsInText(carried.dump());
  EXPECT_EQ(masked.find("hunter2"), std::string::npos);
  EXPECT_NE(masked.find("too deep"), std::string::npos);
}

}  // namespace
}  // namespace torv::net
