/*
 * Runs the curl-based HTTP client against a small server on the same machine, over real sockets. A
 * test sets the server's replies, starts requests and then pumps the client until its callbacks
 * have filled a shared recorder. What the server received is checked as well as what came back.
 * The client makes progress and calls back only while it is pumped, so each test that expects an
 * answer has to keep pumping. The last test covers installing a client in the global Platform.
 */
#include "platform/curl_http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/http_test_server.h"

namespace torv::platform {
namespace {

using test::HttpTestServer;
using Bytes = std::vector<std::uint8_t>;

// Real sockets need real waiting; each wait is bounded so a fault fails instead of hanging.
bool PumpUntil(CurlHttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  // A steady clock keeps the limit right even if the system time is changed during the wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds returns true without
  // pumping at all.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Waiting for up to 10 ms keeps the loop from spinning. The callbacks that can make the
    // condition true run in the Pump that follows.
    client.WaitForActivity(std::chrono::milliseconds(10));
    client.Pump();
  }
  return true;
}

struct Recorder {
  std::vector<HttpResponse> responses;
  // The callback keeps a pointer to this recorder, so the recorder must stay in place for as long
  // as a request may still answer.
  HttpCallback Callback() {
    return [this](const HttpResponse& r) { responses.push_back(r); };
  }
};

class CurlHttpClientTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order: the recorder, then the client, then the server. The
  // recorder may go first only because a client being destroyed calls nobody back, which
  // DestroyingTheClientAbandonsTransfersQuietly checks.
  HttpTestServer server;
  CurlHttpClient client;
  Recorder rec;

  // Clears earlier answers, starts the request and pumps until one arrives. If none comes in time,
  // the test is marked failed and an empty response is returned, so that back() is not called on
  // an empty list.
  HttpResponse RunOne(HttpRequest request) {
    rec.responses.clear();
    client.Start(std::move(request), rec.Callback());
    EXPECT_TRUE(PumpUntil(client, [&] { return !rec.responses.empty(); }));
    return rec.responses.empty() ? HttpResponse{} : rec.responses.back();
  }
};

TEST_F(CurlHttpClientTest, GetDeliversStatusAndBodyOfEveryReply) {
  server.SetReply("/ok", {200, "hello", "text/plain"});
  server.SetReply("/boom", {500, "{\"err\":1}"});
  struct Case {
    const char* path;
    long status;
    const char* body;
  };
  // The third path has no reply set, so the server answers with its own 404 page. All three count
  // as completed, because an error status is still a full reply; only IsHttpSuccess tells them
  // apart.
  const Case cases[] = {{"ok", 200, "hello"}, {"boom", 500, "{\"err\":1}"}, {"missing", 404, "<html><body>Not Found</body></html>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse r = RunOne({HttpMethod::Get, server.BaseUrl() + c.path, {}, {}, 5.0});
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.BodyText(), c.body);
    EXPECT_EQ(r.IsHttpSuccess(), c.status == 200);
  }
  EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(CurlHttpClientTest, UrlEncodedFormArrivesIntact) {
  server.SetJsonReply("/form", "{}");
  // The tricky value holds the characters that have a meaning in a form body. Sent unencoded, its
  // & would split the field in two and its + would be read as a space.
  const std::vector<HttpFormField> fields = {{"plain", "abc"}, {"tricky", "a&b=c d+e%f/?"}, {"utf8", "ダーツ"}, {"empty", ""}};
  const HttpResponse r = RunOne({HttpMethod::PostUrlEncoded, server.BaseUrl() + "form", fields, {}, 5.0});
  ASSERT_TRUE(r.completed) << r.error;
  const auto got = server.Requests().at(0);
  EXPECT_EQ(got.method, "POST");
  EXPECT_TRUE(got.contentType.starts_with("application/x-www-form-urlencoded")) << got.contentType;
  const std::map<std::string, std::string> expected{{"plain", "abc"}, {"tricky", "a&b=c d+e%f/?"}, {"utf8", "ダーツ"}, {"empty", ""}};
  EXPECT_EQ(got.fields, expected);
}

TEST_F(CurlHttpClientTest, MultipartCarriesTextFieldsAndFileParts) {
  server.SetJsonReply("/upload", "{}");
  // The bytes include zeros, a CR LF pair and 0xFF. Treated as a C string the content would end
  // after four bytes, and treated as text it could be altered.
  const Bytes binary = {0x89, 'P', 'N', 'G', 0x00, 0x0D, 0x0A, 0xFF, 0x00};
  const HttpResponse r =
      RunOne({HttpMethod::PostMultipart, server.BaseUrl() + "upload", {{"playerId", "12"}, {"key", "k"}},
              {{"icon", "icon.png", "image/png", binary}, {"nothing", "nothing.dat", "application/octet-stream", {}}},
              5.0});
  ASSERT_TRUE(r.completed) << r.error;
  const auto got = server.Requests().at(0);
  EXPECT_TRUE(got.contentType.starts_with("multipart/form-data")) << got.contentType;
  EXPECT_EQ(got.fields.at("playerId"), "12");
  EXPECT_EQ(got.fields.at("key"), "k");
  ASSERT_EQ(got.files.count("icon"), 1u);
  EXPECT_EQ(got.files.at("icon").fileName, "icon.png");
  EXPECT_EQ(got.files.at("icon").contentType, "image/png");
  EXPECT_EQ(got.files.at("icon").content, std::string(binary.begin(), binary.end()));
  // A file without content must still arrive as a part with its name and type, not be left out.
  ASSERT_EQ(got.files.count("nothing"), 1u);
  EXPECT_EQ(got.files.at("nothing").fileName, "nothing.dat");
  EXPECT_EQ(got.files.at("nothing").contentType, "application/octet-stream");
  EXPECT_EQ(got.files.at("nothing").content, "");
}

TEST_F(CurlHttpClientTest, NetworkFailuresAreReportedNotCompleted) {
  // The held reply does not come by itself, so the request with the 0.3 s limit can end only by
  // its time-out.
  server.SetReply("/slow", {200, "late", "text/plain", /*hold=*/true});
  // Nothing listens on this port, so the connection is refused instead of running into the time
  // limit.
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/x";
  struct Case {
    const char* name;
    HttpRequest request;
  };
  const Case cases[] = {
      {"connection refused", {HttpMethod::Get, refused, {}, {}, 5.0}},
      {"time-out", {HttpMethod::PostUrlEncoded, server.BaseUrl() + "slow", {{"a", "1"}}, {}, 0.3}},
      {"empty address", {HttpMethod::Get, "", {}, {}, 5.0}},
      {"not HTTP", {HttpMethod::Get, "file:///etc/passwd", {}, {}, 5.0}},
  };
  // The last two cases fail because of the address itself. The file scheme matters because libcurl
  // can read local files, so the client has to turn it down.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse r = RunOne(c.request);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(CurlHttpClientTest, CallbacksComeOnlyFromPump) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedLoopbackPort()) + "/x";
  // An empty address could be refused on the spot, yet it has to wait for Pump like any other
  // failure. Callers can therefore count on Get returning before their callback runs.
  auto failed = client.Get("", 5.0, rec.Callback());
  auto other = client.Get(refused, 5.0, rec.Callback());
  EXPECT_TRUE(rec.responses.empty());
  EXPECT_FALSE(failed->IsDone());
  // The request that is bound to fail counts as active until Pump has reported it.
  EXPECT_EQ(client.ActiveCount(), 2u);
  ASSERT_TRUE(PumpUntil(client, [&] { return rec.responses.size() == 2; }));
  EXPECT_TRUE(failed->IsDone());
  EXPECT_FALSE(failed->Response().completed);
}

TEST_F(CurlHttpClientTest, CancelledRequestNeverCallsBack) {
  server.SetReply("/slow", {200, "late", "text/plain", true});
  server.SetJsonReply("/fast", "{}");
  auto slow = client.Get(server.BaseUrl() + "slow", 5.0, rec.Callback());
  bool fastDone = false;
  // The returned handle is dropped here and the request still finishes, so a handle is needed only
  // to cancel or to look at the result.
  client.Get(server.BaseUrl() + "fast", 5.0, [&](const HttpResponse&) { fastDone = true; });
  // The fast request serves as the marker: once it has answered, the client has been pumped, and
  // the cancelled one had its chance to call back.
  slow->Cancel();
  ASSERT_TRUE(PumpUntil(client, [&] { return fastDone; }));
  EXPECT_EQ(client.ActiveCount(), 0u);
  EXPECT_TRUE(rec.responses.empty());
}

TEST_F(CurlHttpClientTest, CallbackMayStartTheNextRequest) {
  server.SetReply("/one", {200, "1", "text/plain"});
  server.SetReply("/two", {200, "2", "text/plain"});
  // The second Get runs inside the Pump that delivers the first answer, so the client must accept
  // a new transfer while it is handing out results.
  client.Get(server.BaseUrl() + "one", 5.0, [&](const HttpResponse& r) {
    rec.responses.push_back(r);
    client.Get(server.BaseUrl() + "two", 5.0, rec.Callback());
  });
  ASSERT_TRUE(PumpUntil(client, [&] { return rec.responses.size() == 2; }));
  EXPECT_EQ(rec.responses[0].BodyText(), "1");
  EXPECT_EQ(rec.responses[1].BodyText(), "2");
}

TEST_F(CurlHttpClientTest, DestroyingTheClientAbandonsTransfersQuietly) {
  server.SetReply("/slow", {200, "late", "text/plain", true});
  {
    CurlHttpClient shortLived;
    shortLived.Get(server.BaseUrl() + "slow", 5.0, rec.Callback());
    // One Pump gets the transfer going, so the client is destroyed with work in hand and not just
    // with a queued request.
    shortLived.Pump();
  }
  EXPECT_TRUE(rec.responses.empty());
}

TEST(PlatformHttp, InstalledClientIsTheOneFound) {
  CurlHttpClient client;
  Platform::InstallHttp(&client);
  EXPECT_TRUE(Platform::HasHttp());
  EXPECT_EQ(&Platform::Http(), &client);
  // Platform is global and gives back the very object installed, so the pointer is cleared before
  // the local client goes out of scope. After that, Http throws instead of returning a dead
  // reference.
  Platform::InstallHttp(nullptr);
  EXPECT_FALSE(Platform::HasHttp());
  EXPECT_THROW(Platform::Http(), std::logic_error);
}

}  // namespace
}  // namespace torv::platform
