// The session manager's HTTP side: reply handling through its own hooks and callbacks, the
// uploads and the password reset with their fields, and picture downloads, against the
// devserver and (for replies the devserver never gives) a small recording HTTP server.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/transport/digests.h"
#include "platform/png_codec.h"
#include "session_fixture.h"
#include "support/http_test_server.h"

namespace torv::integration {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::HttpTestServer;

// Fills the picture with one byte value at four bytes per pixel, so 3 by 2 gives 24 bytes. The
// encoder's result is dereferenced directly, so pass a size it can encode.
Bytes PngBytes(int width, int height) {
  const platform::Image image{width, height, Bytes(static_cast<std::size_t>(width * height * 4), 0x40)};
  return *platform::EncodePng(image);
}

// Hooks and callbacks write into one list, `calls`, so a test can check their order against each
// other as well as their content.
class SessionHttpTest : public SessionFixture {
 protected:
  // The handlers are tied to the current manager, so call this after SetUp. A test that leaves it
  // out finds only its Record entries in `calls`.
  void HookWorkState() {
    nm->OnNetWorking.Add([this](const std::string& t) { calls.push_back("working:" + t); }).AddTo(*nm);
    nm->OnNetWorkDone.Add([this](const std::string& t) { calls.push_back("done:" + t); }).AddTo(*nm);
    nm->OnNetWorkError.Add([this](const std::string& t) { calls.push_back("error:" + t); }).AddTo(*nm);
  }
  // The name is captured by value because the callback runs long after Record has returned. The
  // dump is compact and keeps the key order, as in callback:{"a":1}.
  net::Del_RequestBack Record(const std::string& name) {
    return [this, name](const Json& tree) { calls.push_back(name + ":" + tree.dump()); };
  }
  // Points the manager's form posts at the recording server.
  void UseRecordingServer(double timeoutSeconds = net::HttpRequester::kRequestTimeoutSeconds) {
    net::HttpRequester::Options options;
    // The API name is appended to this base, so "gateway/routes" arrives as
    // /Torvboard/inter/gateway/routes, the path the replies are registered under.
    options.apiBase = recorder.BaseUrl() + "Torvboard/inter/";
    options.timeoutSeconds = timeoutSeconds;
    nm->ConfigureHttp(nullptr, options);
  }
  // Start the request first, because with nothing pending the first wait ends at once. The further
  // 0.1 s of app time, about three frames, lets a late or surplus callback still land in `calls`.
  bool Settle() { return PumpUntil([&] { return nm->Http().PendingCount() == 0; }) && PassTime(0.1); }

  // Outlives TearDown, which destroys the HTTP client, since members are destroyed only after it
  // has run.
  HttpTestServer recorder;
  std::vector<std::string> calls;
};

struct ReplyCase {
  const char* name;
  HttpTestServer::Reply reply;
  // When set, the request goes to a port where nobody listens and `reply` plays no part.
  bool unreachable;
  std::vector<std::string> calls;
};

// GoogleTest finds this by its name and prints the case's name instead of the struct's raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// A class of its own, so that the plain tests on SessionHttpTest run once and not once per reply.
class SessionHttpReplyTest : public SessionHttpTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SessionHttpReplyTest, ReplyDecidesWhatTheCallerHears) {
  const ReplyCase& c = GetParam();
  // A held reply is cut by the (shortened) time-out of the whole request.
  UseRecordingServer(c.reply.hold ? 0.3 : net::HttpRequester::kRequestTimeoutSeconds);
  if (c.unreachable) {
    // Replaces the options set just above, so the recording server gets no request in this case.
    net::HttpRequester::Options options;
    options.apiBase = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/";
    nm->ConfigureHttp(nullptr, options);
  }
  recorder.SetReply("/Torvboard/inter/gateway/routes", c.reply);
  HookWorkState();
  nm->CallNet({.api = "gateway/routes",
               .fields = nm->MakeURLData({"deviceToken", "d-1"}),
               .callback = Record("callback"),
               .needLoading = true,
               .conditionAction = Record("condition"),
               .exceptionAction = Record("exception")});
  ASSERT_TRUE(Settle());
  // The whole list is compared, so a missing, extra or reordered call fails the case.
  EXPECT_EQ(calls, c.calls);
}

// Result 1 passes only the "data" part on, to the condition and then to the callback. Result 0
// gives exception 0 before the error hook gets the server's message, while result 5 calls the
// error hook first and then gives exception 1. The 500 page ends the work state and tells the
// caller nothing. Without a complete reply, "done" is missing and exception 2 follows the error
// hook.
INSTANTIATE_TEST_SUITE_P(
    Replies, SessionHttpReplyTest,
    ::testing::Values(
        ReplyCase{"success", {200, R"({"result":1,"data":{"a":1}})"}, false,
                  {"working:", "done:", R"(condition:{"a":1})", R"(callback:{"a":1})"}},
        ReplyCase{"refused", {200, R"({"result":0,"msg":"x"})"}, false,
                  {"working:", "done:", R"(exception:{"ex":0})", "error:x"}},
        ReplyCase{"error_result", {200, R"({"result":5})"}, false,
                  {"working:", "done:", "error:MNetWrokError", R"(exception:{"ex":1})"}},
        ReplyCase{"error_page", {500, "<html>Internal Server Error</html>", "text/html"}, false,
                  {"working:", "done:"}},
        ReplyCase{"unreachable", {}, true, {"working:", "error:MNextWorkTimeOut", R"(exception:{"ex":2})"}},
        ReplyCase{"timed_out", {200, "{}", "application/json", true}, false,
                  {"working:", "error:MNextWorkTimeOut", R"(exception:{"ex":2})"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionHttpTest, ShortIconGoesOutAsAnEmptyPartAndTheResetFormCarriesItsFields) {
  UseRecordingServer();
  recorder.SetJsonReply("/Torvboard/inter/image/zeappPass", R"({"result":1,"data":{}})");
  recorder.SetJsonReply("/Torvboard/inter/email/password", R"({"result":1,"data":{}})");
  // Three bytes, the start of a PNG signature, are enough to show that a short icon's content is
  // dropped while its part is still sent.
  nm->UploadPlayerIcon(7, Bytes{0x89, 'P', 'N'}, Record("icon"));
  nm->ForgetPwd("ann@example.com", Record("reset"));
  ASSERT_TRUE(Settle());
  std::sort(calls.begin(), calls.end());  // the two requests run side by side
  EXPECT_EQ(calls, (std::vector<std::string>{"icon:{}", "reset:{}"}));

  const auto requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The requests may arrive in either order, so each is recognised by its path.
  for (const auto& got : requests) {
    if (got.path.ends_with("image/zeappPass")) {
      EXPECT_TRUE(got.contentType.starts_with("multipart/form-data"));
      ASSERT_EQ(got.files.count("imagePass"), 1u);
      const auto& part = got.files.at("imagePass");
      EXPECT_EQ(part.content, "");
      EXPECT_EQ(part.fileName, "imagePass.dat");
      EXPECT_EQ(part.contentType, "application/octet-stream");
      EXPECT_EQ(got.fields.at("playerId"), "7");
    } else {
      EXPECT_TRUE(got.contentType.starts_with("application/x-www-form-urlencoded"));
      // Comparing whole maps also rejects an extra field. The signature covers the three values in
      // the order userNo, email, language, together with the shared key.
      const std::map<std::string, std::string> expected{
          {"userNo", "0"},
          {"email", "ann@example.com"},
          {"language", "jp"},
          {"md5", TBNetCore::ValueListSignature({"0", "ann@example.com", "jp"}, settings.sharedKey)},
          {"key", settings.sharedKey}};
      EXPECT_EQ(got.fields, expected);
    }
  }
}

TEST_F(SessionHttpTest, PasswordResetReachesTheDevserversOutbox) {
  // The manager keeps its default address here, so the form reaches the devserver, which has to
  // know the account first.
  server->CreateAccount("ann@example.com", "pw-ann-123");
  HookWorkState();
  nm->ForgetPwd("ann@example.com", Record("reset"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(calls, (std::vector<std::string>{"working:", "done:", "reset:{}"}));
  const auto outbox = server->Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].recipient, "ann@example.com");
}

TEST_F(SessionHttpTest, UploadedIconComesBackAsAPictureAndAShortOneIsRefused) {
  const auto ids = server->CreateAccount("bo@example.com", "pw-bo-123");
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(SignIn("bo@example.com", "pw-bo-123").is_object());
  const int playerId = static_cast<int>(ids.playerId);

  // Three bytes cannot be a picture: they go out as an empty part, which the server refuses,
  // and an upload reports only success.
  nm->UploadPlayerIcon(playerId, Bytes{1, 2, 3}, Record("short"));
  // Stays null until the callback runs, and contains() is false on null, so a missing reply fails
  // the assertion below instead of throwing.
  Json uploaded;
  nm->UploadPlayerIcon(playerId, PngBytes(3, 2), [&](const Json& data) { uploaded = data; });
  ASSERT_TRUE(Settle());
  // The short upload's callback would have left an entry here, and no work-state hooks are
  // installed that could add others.
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(uploaded.contains("imagePass"));

  std::shared_ptr<const platform::Image> picture;
  bool done = false;
  // The path comes from the upload's own reply, which ties the download to the picture just
  // stored.
  rt->StartSequence(nm->LoadTexture(uploaded["imagePass"].get<std::string>(),
                                    [&](std::shared_ptr<const platform::Image> image) {
                                      picture = std::move(image);
                                      // A separate flag is needed because a failed download also
                                      // calls this handler, with a null picture.
                                      done = true;
                                    }));
  ASSERT_TRUE(PumpUntil([&] { return done; }));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 2);
}

TEST_F(SessionHttpTest, FailedDownloadHandsOverNoPictureAndSaysSo) {
  std::vector<std::string> order;
  // Starts as true, so the check below passes only if the handler really received null.
  bool gotImage = true;
  rt->StartSequence(nm->LoadTexture(
      "icon/missing.png",
      [&](std::shared_ptr<const platform::Image> image) {
        order.push_back("success");
        gotImage = image != nullptr;
      },
      [&] { order.push_back("fail"); }));
  // Both handlers run on a failure, so the wait is for two entries: "fail" comes first, then
  // "success" without a picture.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"fail", "success"}));
  EXPECT_FALSE(gotImage);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "Get texture failed. request to " + settings.fileServerBaseAddress +
                                            "icon/missing.png"));
  EXPECT_TRUE(logs.Has(LogLevel::Warning, "handing over none"));
}

}  // namespace
}  // namespace torv::integration
