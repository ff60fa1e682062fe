/*
 * Sends form posts, uploads and picture downloads through a curl client to a local test server,
 * then checks what arrived there and which callbacks came back. The fixture points the deployment
 * settings at that server, makes a manual-clock runtime current and records hooks and callbacks as
 * text in one list, so that order can be compared as well as content. A frame pumps the client
 * first and advances the runtime second, because callbacks run when the runtime resumes the
 * waiting sequence. Tests set a reply, make a call, settle the requester and only then look at
 * events, log lines or received requests. Reachability is checked at the end without the fixture,
 * on a device with a fixed answer.
 */
#include "net/session/http_requester.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/deployment_settings.h"
#include "net/transport/digests.h"
#include "platform/curl_http_client.h"
#include "platform/platform.h"
#include "platform/png_codec.h"
#include "runtime/runtime.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/test_deployment.h"

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;
using test::HttpTestServer;
using test::LogCapture;
using Bytes = std::vector<std::uint8_t>;

// The pixel buffer holds four bytes for each pixel, all 0x7F, so a 2 by 2 picture starts from 16
// bytes. Tests compare the encoded result byte for byte with what the server received.
Bytes PngBytes(int width, int height) {
  platform::Image image{width, height, Bytes(static_cast<std::size_t>(width * height * 4), 0x7F)};
  return *platform::EncodePng(image);
}

// googletest builds a new fixture for each test, so the server's request list and the recorded
// events start empty every time.
class HttpRequesterTest : public ::testing::Test {
 protected:
  // The requester member already exists when this runs, so it has to look up the installed
  // addresses when a request is made, not when it is constructed. Both bases end in a slash
  // because the route or file path is appended as it is.
  void SetUp() override {
    settings = test::MakeTestDeploymentSettings();
    settings.apiBaseAddress = server.BaseUrl() + "Torvboard/inter/";
    settings.fileServerBaseAddress = server.BaseUrl() + "files/";
    DeploymentSettings::Install(settings);
    Hook(requester);
  }
  void TearDown() override { DeploymentSettings::Uninstall(); }

  // Takes the requester as a parameter so that tests which build one with their own options can
  // record its hooks as well. The handlers write to this fixture's event list, and the
  // subscriptions are kept in hooks.
  void Hook(HttpRequester& r) {
    r.OnNetWorking.Add([this](const std::string& t) { events.push_back("working:" + t); }).AddTo(hooks);
    r.OnNetWorkDone.Add([this](const std::string& t) { events.push_back("done:" + t); }).AddTo(hooks);
    r.OnNetWorkError.Add([this](const std::string& t) { events.push_back("error:" + t); }).AddTo(hooks);
  }
  // The name is copied into the returned function, which outlives this call. The JSON is stored in
  // compact form, so a callback given an object with a set to 1 is recorded as callback:{"a":1}.
  Del_RequestBack Record(const std::string& name) {
    return [this, name](const Json& j) { events.push_back(name + ":" + j.dump()); };
  }
  // All three actions are recorded, including those a test does not expect, so a wrong one shows
  // up as an extra event instead of passing unnoticed.
  void CallRoute(HttpRequester& r, const std::string& api, bool needLoading) {
    r.CallNet({.api = api,
               .fields = TBNetCore::MakeURLData({"deviceToken", "dev-1"}),
               .callback = Record("callback"),
               .needLoading = needLoading,
               .conditionAction = Record("condition"),
               .exceptionAction = Record("exception")});
  }
  // Frames run under the manual clock; the transfer itself needs real time on a real socket,
  // so each frame also waits briefly for socket activity. Bounded, so a fault fails instead
  // of hanging. Ends two frames after the last transfer, when its sequence has resumed.
  bool Settle(HttpRequester& r, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (r.PendingCount() > 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
    }
    Frame();
    Frame();
    return true;
  }
  void Frame() {
    // The real wait of up to 10 ms is skipped when no transfer is running, so idle frames cost no
    // time.
    if (client.ActiveCount() > 0) client.WaitForActivity(std::chrono::milliseconds(10));
    client.Pump();  // what the app's frame does for the platform's HTTP client
    rt.Advance(runtime::Runtime::kAdvanceStep);
  }
  // The count is checked with EXPECT because the ASSERT macros need a function that returns void.
  // If nothing arrived, an empty request is returned, since calling front() on an empty list would
  // be undefined behaviour.
  HttpTestServer::Received OnlyRequest() {
    const auto all = server.Requests();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? HttpTestServer::Received{} : all.front();
  }

  // Makes the runtime current for as long as the fixture lives and clears the pointer on the way
  // out, so no later test sees a destroyed runtime.
  struct CurrentRuntime {
    explicit CurrentRuntime(runtime::Runtime& r) { runtime::Runtime::SetCurrent(&r); }
    ~CurrentRuntime() { runtime::Runtime::SetCurrent(nullptr); }
  };

  // Members are destroyed in reverse order, and that order matters. The hooks go before the event
  // list they write to, the requester goes before the client it points to, and the current-runtime
  // guard goes before the runtime itself.
  HttpTestServer server;
  platform::CurlHttpClient client;
  runtime::Runtime rt{std::make_shared<runtime::ManualClock>()};
  CurrentRuntime current{rt};
  DeploymentSettings settings;
  HttpRequester requester{&client};
  std::vector<std::string> events;
  rx::CompositeDisposable hooks;
};

// The events must match completely and in order, while the log part only has to occur somewhere in
// one line.
struct ReplyCase {
  const char* name;
  HttpTestServer::Reply reply;
  bool needLoading;
  std::vector<std::string> events;
  const char* logPart;  // a line that must have been logged
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplyCase. Without it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// The base fixture takes no parameter, so the parameter interface is added here and the plain
// tests can go on sharing the same fixture.
class HttpRequesterReplyTest : public HttpRequesterTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HttpRequesterReplyTest, ReplyDecidesWhichCallbacksRun) {
  const ReplyCase& c = GetParam();
  LogCapture logs;
  server.SetReply("/Torvboard/inter/gateway/routes", c.reply);
  CallRoute(requester, "gateway/routes", c.needLoading);
  ASSERT_TRUE(Settle(requester));
  EXPECT_EQ(events, c.events);
  bool logged = false;
  // Searches the lines of every level, because a row gives only the text and not the level it is
  // logged at.
  for (const auto& line : logs.Lines()) logged = logged || line.text.find(c.logPart) != std::string::npos;
  EXPECT_TRUE(logged) << c.logPart;
}

// The integer in result decides the path. With 1, the condition action runs before the callback
// and both get only the data part. With 0, the exception action gets ex 0, and the error hook
// follows only if there is a msg. With 5, the error hook comes first and ex is 1. A result that is
// missing or is text runs no action at all. The 500 page ends the same way: the done hook still
// runs, so the status alone does not make it a network failure. Without loading, the working and
// done hooks stay silent.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpRequesterReplyTest,
    ::testing::Values(
        ReplyCase{"success", {200, R"({"result":1,"data":{"a":1}})"}, true,
                  {"working:", "done:", "condition:{\"a\":1}", "callback:{\"a\":1}"}, "back data: {\"a\":1}"},
        ReplyCase{"success_without_hooks", {200, R"({"result":1,"data":[1,2]})"}, false,
                  {"condition:[1,2]", "callback:[1,2]"}, "> back data: [1,2]"},
        ReplyCase{"refused", {200, R"({"result":0,"msg":"x"})"}, true,
                  {"working:", "done:", "exception:{\"ex\":0}", "error:x"}, "the original data is"},
        ReplyCase{"refused_without_msg", {200, R"({"result":0})"}, true,
                  {"working:", "done:", "exception:{\"ex\":0}"}, "json data error"},
        ReplyCase{"error_result", {200, R"({"result":5})"}, true,
                  {"working:", "done:", "error:MNetWrokError", "exception:{\"ex\":1}"}, "$from"},
        ReplyCase{"error_page", {500, "<html>Internal Server Error</html>", "text/html"}, true,
                  {"working:", "done:"}, "no result found from call back data:  <html>"},
        ReplyCase{"result_as_text", {200, R"({"result":"1","data":{}})"}, false, {}, "no result found"},
        ReplyCase{"json_without_result", {200, R"([1])"}, false, {}, "no result found"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens on the chosen port, so the connection itself fails. Unlike a refusal by the
// server there is no done event: the error hook replaces it, and the exception action gets ex 2.
TEST_F(HttpRequesterTest, UnreachableServerReportsNetworkFailure) {
  HttpRequester::Options options;
  options.apiBase = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/Torvboard/inter/";
  options.timeoutSeconds = 1.0;
  HttpRequester unreachable(&client, options);
  Hook(unreachable);
  CallRoute(unreachable, "gateway/routes", true);
  // The pending count belongs to one requester, so the one that made the call must be passed here,
  // not the fixture's.
  ASSERT_TRUE(Settle(unreachable));
  EXPECT_EQ(events, (std::vector<std::string>{"working:", "error:MNextWorkTimeOut", "exception:{\"ex\":2}"}));
}

// The last reply value holds the answer back, so the 0.3 s limit ends the transfer long before
// Settle's 5 s run out. This requester has no hooks attached, which is why the exception action is
// the only event, with the same ex 2 as an unreachable server.
TEST_F(HttpRequesterTest, SlowServerIsCutOffByTheTimeOut) {
  server.SetReply("/Torvboard/inter/gateway/routes", {200, R"({"result":1,"data":{}})", "application/json", true});
  HttpRequester::Options options;
  options.timeoutSeconds = 0.3;
  HttpRequester impatient(&client, options);
  LogCapture logs;
  CallRoute(impatient, "gateway/routes", false);
  ASSERT_TRUE(Settle(impatient));
  EXPECT_EQ(events, (std::vector<std::string>{"exception:{\"ex\":2}"}));
  EXPECT_TRUE(logs.Has(LogLevel::Error, "timed out")) << "the platform's error text is logged";
}

TEST_F(HttpRequesterTest, FormCarriesSharedKeyAndIsUrlEncodedWithoutFiles) {
  server.SetJsonReply("/Torvboard/inter/gateway/routes", R"({"result":1,"data":{}})");
  CallRoute(requester, "gateway/routes", false);
  ASSERT_TRUE(Settle(requester));
  const auto got = OnlyRequest();
  EXPECT_EQ(got.method, "POST");
  EXPECT_TRUE(got.contentType.starts_with("application/x-www-form-urlencoded")) << got.contentType;
  // The caller passed only deviceToken; md5 and key are added by the requester. The whole map is
  // compared, so an additional field would fail the test too.
  const std::map<std::string, std::string> expected{
      {"deviceToken", "dev-1"},
      {"md5", TBNetCore::ValueListSignature({"dev-1"}, settings.sharedKey)},
      {"key", settings.sharedKey}};
  EXPECT_EQ(got.fields, expected);
}

TEST_F(HttpRequesterTest, PasswordResetSendsItsFieldsWithAVerifiableSignature) {
  server.SetJsonReply("/Torvboard/inter/email/password", R"({"result":1,"data":"ok"})");
  requester.ForgetPwd("someone@example.invalid", Record("callback"));
  ASSERT_TRUE(Settle(requester));
  const auto got = OnlyRequest();
  // The received fields are listed by name in sorted order, so this proves which fields were sent
  // but not their sequence. The signature below covers the order.
  std::vector<std::string> names;
  for (const auto& [name, value] : got.fields) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"email", "key", "language", "md5", "userNo"}));
  EXPECT_EQ(got.fields.at("userNo"), "0");
  EXPECT_EQ(got.fields.at("email"), "someone@example.invalid");
  EXPECT_EQ(got.fields.at("language"), "jp");
  EXPECT_EQ(got.fields.at("key"), settings.sharedKey);
  // The signed text is the values of userNo, email and language joined by commas, with the shared
  // key last. Changing the order of the fields changes the digest.
  EXPECT_EQ(got.fields.at("md5"), TBNetCore::HexDigest("0,someone@example.invalid,jp," + settings.sharedKey));
  // The password reset shows the loading state.
  EXPECT_EQ(events, (std::vector<std::string>{"working:", "done:", "callback:\"ok\""}));
}

// The file part is sent in every case, even without usable bytes: an absent picture and one of
// three bytes both arrive as an empty part. Five bytes that are no PNG are sent whole under the
// .dat name. The rows leave open how exactly four bytes are treated.
TEST_F(HttpRequesterTest, UploadFilePartIsNamedByWhatTheBytesAre) {
  const Bytes png = PngBytes(2, 2);
  struct Case {
    const char* name;
    std::optional<Bytes> bytes;
    const char* fileName;
    const char* contentType;
    Bytes sent;
  };
  const Case cases[] = {
      {"png", png, "imagePass.png", "image/png", png},
      {"three bytes", Bytes{1, 2, 3}, "imagePass.dat", "application/octet-stream", {}},
      {"absent", std::nullopt, "imagePass.dat", "application/octet-stream", {}},
      {"five other bytes", Bytes{1, 2, 3, 4, 5}, "imagePass.dat", "application/octet-stream", {1, 2, 3, 4, 5}},
  };
  server.SetJsonReply("/Torvboard/inter/image/zeappPass", R"({"result":1,"data":{"url":"/icon/12.png"}})");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    events.clear();
    requester.UploadPlayerIcon(12, c.bytes, Record("callback"));
    ASSERT_TRUE(Settle(requester));
    // The server keeps the requests of all rounds, so the round's index picks the matching one.
    // Only the event list is cleared between rounds.
    const auto got = server.Requests().at(i);
    EXPECT_TRUE(got.contentType.starts_with("multipart/form-data")) << got.contentType;
    EXPECT_EQ(got.fields.at("playerId"), "12");
    // The signature covers the player id alone; the picture's bytes are not part of it.
    EXPECT_EQ(got.fields.at("md5"), TBNetCore::ValueListSignature({12}, settings.sharedKey));
    EXPECT_EQ(got.fields.at("key"), settings.sharedKey);
    ASSERT_EQ(got.files.count("imagePass"), 1u);
    const auto& part = got.files.at("imagePass");
    EXPECT_EQ(part.fileName, c.fileName);
    EXPECT_EQ(part.contentType, c.contentType);
    EXPECT_EQ(part.content, std::string(c.sent.begin(), c.sent.end()));
    EXPECT_EQ(events, (std::vector<std::string>{"callback:{\"url\":\"/icon/12.png\"}"}));
  }
}

// Two numbers and two texts are signed alike, as 7,4,2,0 followed by a comma and the shared key.
// As with the icon, the picture is left out of the signature.
TEST_F(HttpRequesterTest, CardBackgroundUploadSignsItsFourValuesInOrder) {
  server.SetJsonReply("/Torvboard/inter/image/zeappBg", R"({"result":1,"data":{}})");
  const Bytes photo = PngBytes(3, 1);
  requester.UploadPlayerCardBackGround(7, 4, "2", "0", photo, Record("callback"));
  ASSERT_TRUE(Settle(requester));
  const auto got = OnlyRequest();
  EXPECT_EQ(got.fields.at("playerId"), "7");
  EXPECT_EQ(got.fields.at("color"), "4");
  EXPECT_EQ(got.fields.at("backgroundType"), "2");
  EXPECT_EQ(got.fields.at("backgroundIndex"), "0");
  EXPECT_EQ(got.fields.at("md5"), TBNetCore::HexDigest("7,4,2,0," + settings.sharedKey));
  EXPECT_EQ(got.files.at("backgroundPass").fileName, "backgroundPass.png");
  EXPECT_EQ(got.files.at("backgroundPass").content, std::string(photo.begin(), photo.end()));
}

// An upload takes only a success callback. A refusal does not reach the error hook either,
// although the same kind of reply to CallNet does, so the event list stays empty.
TEST_F(HttpRequesterTest, FailedUploadCallsNothing) {
  server.SetJsonReply("/Torvboard/inter/image/zeappPass", R"({"result":0,"msg":"too big"})");
  requester.UploadPlayerIcon(12, PngBytes(1, 1), Record("callback"));
  ASSERT_TRUE(Settle(requester));
  EXPECT_TRUE(events.empty());
}

TEST_F(HttpRequesterTest, SecretsInRepliesStayOutOfTheLog) {
  LogCapture logs;
  server.SetJsonReply("/Torvboard/inter/gateway/routes",
                      R"({"result":1,"data":{"tokenid":"SESSION-SECRET","servers":[{"ip":"127.0.0.1","port":9}]}})");
  CallRoute(requester, "gateway/routes", false);
  ASSERT_TRUE(Settle(requester));
  // The callback gets the real value; only the log line is masked.
  ASSERT_EQ(events.size(), 2u);
  // Index 1 is the callback, since the condition action is recorded before it.
  EXPECT_NE(events[1].find("SESSION-SECRET"), std::string::npos);
  for (const auto& line : logs.Lines()) EXPECT_EQ(line.text.find("SESSION-SECRET"), std::string::npos) << line.text;
  // Proves that the reply was logged with a mask. Without this check, the loop above would also
  // pass if nothing had been logged.
  EXPECT_TRUE(logs.Has(LogLevel::Info, "\"tokenid\":\"***\""));
}

// The reply is held back so that the transfer is still running when the requester leaves its
// scope. The recorder belongs to the fixture and is still alive, so a late callback would appear
// in the event list during the five extra frames.
TEST_F(HttpRequesterTest, DestroyedRequesterNeverCallsBack) {
  server.SetReply("/Torvboard/inter/gateway/routes", {200, R"({"result":1,"data":{}})", "application/json", true});
  {
    HttpRequester shortLived(&client);
    CallRoute(shortLived, "gateway/routes", false);
    client.Pump();
  }
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(client.ActiveCount(), 0u) << "the transfer is released with its requester";
  EXPECT_TRUE(events.empty());
}

// Settle is not used because it runs frames. Here only the client is pumped, which shows that the
// pending count drops to zero when the transfer ends, before any callback has run. This is why
// Settle adds frames after its loop.
TEST_F(HttpRequesterTest, CallbacksRunInTheFrameAfterTheTransferEnds) {
  server.SetJsonReply("/Torvboard/inter/gateway/routes", R"({"result":1,"data":{}})");
  CallRoute(requester, "gateway/routes", false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (requester.PendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    client.WaitForActivity(std::chrono::milliseconds(10));
    client.Pump();
  }
  ASSERT_EQ(requester.PendingCount(), 0u);
  EXPECT_TRUE(events.empty()) << "nothing is called back between frames";
  rt.Advance(runtime::Runtime::kAdvanceStep);
  EXPECT_EQ(events, (std::vector<std::string>{"condition:{}", "callback:{}"}));
}

TEST_F(HttpRequesterTest, CallNetWithoutRuntimeSaysSoAndSendsNothing) {
  runtime::Runtime::SetCurrent(nullptr);
  LogCapture logs;
  CallRoute(requester, "gateway/routes", false);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "no runtime"));
  EXPECT_EQ(client.ActiveCount(), 0u);
  // Puts the fixture's runtime back before its members are torn down.
  runtime::Runtime::SetCurrent(&rt);
}

// The download belongs to the object that started the sequence, not to the requester, which stays
// alive here. Destroying the object must release the transfer, and neither the picture callback
// nor the failure callback may run; both set the same flag.
TEST_F(HttpRequesterTest, TextureDownloadEndsWithTheObjectThatWaitsForIt) {
  server.SetReply("/files/slow.png", {200, "", "image/png", true});
  auto& owner = rt.CreateObject("PlayerIcon");
  bool called = false;
  owner.StartSequence(requester.LoadTexture("slow.png", [&](auto) { called = true; }, [&] { called = true; }));
  Frame();
  EXPECT_EQ(client.ActiveCount(), 1u);
  rt.Destroy(owner);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(client.ActiveCount(), 0u) << "the abandoned download is released";
  EXPECT_FALSE(called);
}

TEST_F(HttpRequesterTest, LoadTextureDecodesARealPngFile) {
  // Binary mode keeps the file's bytes unchanged on platforms that translate line breaks in text
  // mode.
  std::ifstream in(std::string(TORV_SOURCE_DIR) + "/tests/unit/platform/png_fixtures/palette_alpha_3x1.png",
                   std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  // Stops here if the picture file could not be read, so that a wrong path is not mistaken for a
  // decoding failure.
  ASSERT_FALSE(file.empty());
  server.SetReply("/files/player/12/icon.png", {200, file, "image/png"});
  LogCapture logs;
  std::shared_ptr<const platform::Image> got;
  bool called = false, failed = false;
  rt.StartSequence(requester.LoadTexture("player/12/icon.png", [&](auto image) { called = true; got = image; },
                                         [&] { failed = true; }));
  ASSERT_TRUE(Settle(requester));
  ASSERT_TRUE(called);
  EXPECT_FALSE(failed);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width, 3);
  EXPECT_EQ(got->height, 1);
  // Pixels take four bytes each, so index 7 is 1 * 4 + 3.
  EXPECT_EQ(got->pixels[7], 128);  // the second pixel's alpha
  EXPECT_TRUE(logs.Has(LogLevel::Info, "Request Texture to " + settings.fileServerBaseAddress + "player/12/icon.png"));
}

TEST_F(HttpRequesterTest, FailedTextureDownloadHandsOverNoImageAfterOnFail) {
  // Starts with a correct PNG signature, so the data gets past a check of the first bytes and
  // fails only when it is decoded.
  server.SetReply("/files/broken.png", {200, "\x89PNG\r\n\x1a\n garbage", "image/png"});
  const std::string unreachable =
      "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/files/";
  struct Case {
    const char* name;
    std::string base;
    const char* path;
  };
  const Case cases[] = {
      {"404", settings.fileServerBaseAddress, "missing.png"},
      {"not a picture", settings.fileServerBaseAddress, "broken.png"},
      {"unreachable", unreachable, "x.png"},
  };
  // A missing file, undecodable data and a failed connection must look the same to the caller: the
  // failure callback first, then the picture callback with null. Code that waits for the picture
  // callback is therefore released in each case. The log capture is made anew in each round, so
  // every case has to log its own lines.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequester::Options options;
    options.mediaBase = c.base;
    options.timeoutSeconds = 1.0;
    HttpRequester loader(&client, options);
    LogCapture logs;
    std::vector<std::string> order;
    rt.StartSequence(loader.LoadTexture(c.path, [&](auto image) { order.push_back(image ? "image" : "none"); },
                                        [&] { order.push_back("fail"); }));
    ASSERT_TRUE(Settle(loader));
    EXPECT_EQ(order, (std::vector<std::string>{"fail", "none"}));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Get texture failed. request to " + c.base + c.path + " error: "));
    EXPECT_TRUE(logs.Has(LogLevel::Warning, "no image"));
  }
}

// The failure callback is optional. Without it, the picture callback with null is the only sign
// that the download failed.
TEST_F(HttpRequesterTest, LoadTextureWithoutOnFailStillEnds) {
  std::vector<std::string> order;
  rt.StartSequence(requester.LoadTexture("missing.png", [&](auto image) { order.push_back(image ? "image" : "none"); }));
  ASSERT_TRUE(Settle(requester));
  EXPECT_EQ(order, (std::vector<std::string>{"none"}));
}

// The phone's reachability is the one thing this machine cannot produce for real.
class FixedDevice final : public platform::IDeviceInfo {
 public:
  platform::NetworkReachability kind = platform::NetworkReachability::NotReachable;
  std::string UniqueIdentifier() const override { return "device-1"; }
  platform::SystemLanguage Language() const override { return platform::SystemLanguage::English; }
  // Derived from the same field as Reachability, so the two answers cannot contradict each other.
  bool IsNetReachable() const override { return kind != platform::NetworkReachability::NotReachable; }
  platform::NetworkReachability Reachability() const override { return kind; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }
};

TEST(HttpRequesterReachability, FollowsThePlatformAndRemembersTheKind) {
  static FixedDevice device;  // stays installed after the test, so it must outlive it
  platform::Platform::Install(nullptr, nullptr, &device);
  // No request is made in this test, so the requester gets no client.
  HttpRequester requester(nullptr);
  using platform::NetworkReachability;
  for (auto [kind, reachable] : {std::pair{NetworkReachability::NotReachable, false},
                                 std::pair{NetworkReachability::ReachableViaCarrierDataNetwork, true},
                                 std::pair{NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
    device.kind = kind;
    // The question is asked before the stored kind is read, so each round checks the value left by
    // its own query.
    EXPECT_EQ(requester.IsNetReachable(), reachable);
    EXPECT_EQ(requester.mCurrentNetworkType, kind);
  }
}

}  // namespace
}  // namespace torv::net
