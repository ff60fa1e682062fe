// The socket worker against a scripted server on loopback, on a manual clock: connecting, the
// handshake, the server's control instructions, bad frames, failure notices, the heartbeat,
// handlers that call back into the worker, and disposal. "Nothing more happened" is checked
// after a barrier: either the clock's WaitUntilIdle (every worker thread has acted on the
// current time) or WaitForDisposals (every thread joined; an instruction that arrived after
// disposal is logged as dropped, so nothing can hide).

#include "net/transport/bridge_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "base/log.h"
#include "codec_test_util.h"
#include "net/transport/byte_util.h"
#include "net/transport/frame_codec.h"
#include "support/scripted_peer.h"
#include "support/test_deployment.h"

namespace TBNetCore {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using torv::LogLevel;
using torv::test::ScriptedPeer;

constexpr std::int64_t kStart = 1'000'000;

// Every log line, from whichever thread wrote it, so a test can also wait for one.
class LogLines {
 public:
  LogLines() {
    Log::EnableLog = true;
    Log::SetSink([this](LogLevel level, const std::string& text) {
      {
        std::lock_guard lock(mMutex);
        mLines.push_back({level, text});
      }
      mChanged.notify_all();
    });
  }
  ~LogLines() { Log::SetSink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  int Count(LogLevel level, const std::string& text) const {
    std::lock_guard lock(mMutex);
    return CountLocked(level, text);
  }
  bool Has(LogLevel level, const std::string& text) const { return Count(level, text) > 0; }
  void Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
  }

  // Until `n` lines of the level contain the text.
  bool WaitFor(LogLevel level, const std::string& text, int n = 1) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, 5s, [&] { return CountLocked(level, text) >= n; });
  }

 private:
  int CountLocked(LogLevel level, const std::string& text) const {
    int n = 0;
    for (const auto& [l, line] : mLines) n += l == level && line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<std::pair<LogLevel, std::string>> mLines;
};

// Records what the worker delivers, so tests can wait for it.
class RecordingHandle : public IReceiveHandle {
 public:
  struct Item {
    std::string action;
    std::string data;
  };

  bool SocketDataCallback(const std::string& action, const std::string& data) override {
    {
      std::lock_guard lock(mMutex);
      mItems.push_back({action, data});
    }
    mChanged.notify_all();
    return true;
  }

  // The first delivered item with this action not returned before.
  std::optional<Item> WaitFor(const std::string& action, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mMutex);
    std::optional<Item> found;
    mChanged.wait_for(lock, timeout, [&] {
      for (size_t i = mTakenUpTo.count(action) ? mTakenUpTo[action] : 0; i < mItems.size(); ++i) {
        if (mItems[i].action == action) {
          found = mItems[i];
          mTakenUpTo[action] = i + 1;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  std::vector<Item> Items() const {
    std::lock_guard lock(mMutex);
    return mItems;
  }
  std::vector<std::string> Actions() const {
    std::vector<std::string> out;
    for (const auto& item : Items()) out.push_back(item.action);
    return out;
  }
  int Count(const std::string& action) const {
    int n = 0;
    for (const auto& item : Items()) n += item.action == action ? 1 : 0;
    return n;
  }

 private:
  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Item> mItems;
  std::map<std::string, size_t> mTakenUpTo;
};

std::string NoticeCode(const RecordingHandle::Item& item) {
  return json::parse(item.data)["data"]["code"].get<std::string>();
}

std::vector<uint8_t> BigEndian(uint32_t v) {
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// A message that gzip cannot shrink, so a few of them fill the socket buffers.
std::string Incompressible(size_t size) {
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (size_t i = 0; i < size; i += 4) {
    const std::uint32_t word = random();
    std::memcpy(text.data() + i, &word, std::min<size_t>(4, size - i));
  }
  return text;
}

// JSON arrays nested depth levels deep.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

InstructData Make(const std::string& action, const std::string& message) {
  InstructData d;
  d.action = action;
  d.message = message;
  return d;
}

// A loopback port with nothing listening on it.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class BridgeSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { mSettings = torv::test::InstallTestDeployment(); }
  void TearDown() override { DisposeAndJoin(); }

  void Connect(BridgeSocket::Timing timing = {}) {
    socket = std::make_unique<BridgeSocket>(clock, timing);
    socket->Init(peer.Ip(), peer.Port(), "route-token", &handle);
    ASSERT_TRUE(peer.WaitForClient());
    // The server's accept can return before the app's connect step has seen the connection;
    // a challenge is answered only once the app's reader runs, so after this sends go out.
    ASSERT_TRUE(peer.Send("sync", R"({"sign":"hello"})"));
    ASSERT_TRUE(peer.WaitFor("sync"));
  }
  // The server accepts the connection and hands out a session token.
  void Accept(const std::string& token = "session-1") {
    ASSERT_TRUE(peer.Send("connect.success", json{{"token", token}, {"ret", 1}}.dump()));
    ASSERT_TRUE(handle.WaitFor("connect.success"));
  }
  // Moves the clock to `ms` after the start and waits until the worker has acted on it.
  void AdvanceTo(std::int64_t ms) {
    clock->AdvanceTo(kStart + ms);
    ASSERT_TRUE(clock->WaitUntilIdle()) << "at " << ms << " ms";
  }
  // Everything the app wrote before this is at the server once the marker is.
  void SyncWithPeer() {
    ASSERT_TRUE(socket->SendDataTransit(Make("app.marker", "{}")));
    ASSERT_TRUE(peer.WaitFor("app.marker"));
  }
  void DisposeAndJoin() {
    if (socket) socket->Dispose();
    BridgeSocket::WaitForDisposals();
  }
  int Dropped(const std::string& action) const { return log.Count(LogLevel::Error, "dropped: " + action); }

  torv::DeploymentSettings mSettings;
  LogLines log;
  std::shared_ptr<ManualSocketClock> clock = std::make_shared<ManualSocketClock>(kStart);
  ScriptedPeer peer;
  RecordingHandle handle;
  std::unique_ptr<BridgeSocket> socket;  // last: stopped before the rest goes
};

TEST_F(BridgeSocketTest, ConnectFailureRaisesOneNoticeWithTheAddress) {
  struct Case {
    std::string ip;
    int port;
  };
  // No listener; a host name (never looked up); an impossible port.
  for (const Case& c : {Case{"127.0.0.1", ClosedPort()}, Case{"localhost", peer.Port()},
                        Case{"127.0.0.1", 70000}}) {
    SCOPED_TRACE(c.ip + ":" + std::to_string(c.port));
    log.Clear();
    RecordingHandle failures;
    BridgeSocket s(clock, {});
    s.Init(c.ip, c.port, "t", &failures);
    // Sends while connecting are not a broken connection: they raise no notice of their own.
    for (int i = 0; i < 3; ++i) s.Send("early", "{}");
    auto notice = failures.WaitFor("notify");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"connect.fail","msg":"connect ip [)" + c.ip +
                                R"(] fail."}})");
    EXPECT_EQ(s.GetState(), BridgeSocket::State::Failed);
    s.Dispose();
    BridgeSocket::WaitForDisposals();
    EXPECT_EQ(failures.Count("notify"), 1);
    EXPECT_EQ(Dropped("notify"), 0);
  }
}

TEST_F(BridgeSocketTest, QueuedInstructionsCarryTheTokenAndAValidDigest) {
  Connect();
  socket->Send("user.login", R"({"userNo":"a"})");
  auto first = peer.WaitFor("user.login");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->token, "route-token");
  EXPECT_EQ(first->version, 1);
  EXPECT_EQ(first->message.value_or(""), R"({"userNo":"a"})");
  EXPECT_EQ(first->md5, ByteUtil::GetFromString(std::string(R"({"userNo":"a"})") + mSettings.messageSalt));

  // The server's session token replaces the route's for everything sent afterwards.
  Accept("session-42");
  socket->Send("zentra.app.action", 3, "{}");
  auto second = peer.WaitFor("zentra.app.action");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->token, "session-42");
  EXPECT_EQ(second->version, 3);
  EXPECT_EQ(socket->SessionId(), "session-42");
  EXPECT_EQ(socket->GetState(), BridgeSocket::State::Live);
}

TEST_F(BridgeSocketTest, SyncIsAnsweredAtOnceAndNeverDelivered) {
  Connect();
  ASSERT_TRUE(peer.Send({Make("sync", R"({"sign":"challenge-7","time":123})"), Make("marker", "{}")}));

  auto answer = peer.WaitFor("sync");
  ASSERT_TRUE(answer);
  // Same members in the same order, the sign replaced by its salted digest.
  EXPECT_EQ(answer->message.value_or(""),
            json::object({{"sign", ByteUtil::GetFromString("challenge-7" + mSettings.messageSalt)}, {"time", 123}})
                .dump());
  ASSERT_TRUE(handle.WaitFor("marker"));
  EXPECT_EQ(handle.Actions(), std::vector<std::string>{"marker"});
}

TEST_F(BridgeSocketTest, ControlInstructionsAreHandledAndDelivered) {
  Connect();
  ASSERT_TRUE(peer.Send({Make("keep.alive", "{}"), Make("heart.back", R"({"ret":1})"),
                         Make("coupon.push", R"({"ret":1,"data":{"id":5}})"),
                         Make("connect.success", R"({"ret":1,"data":{"token":"nested-token"}})")}));

  auto alive = peer.WaitFor("alive");
  ASSERT_TRUE(alive);
  EXPECT_FALSE(alive->message.has_value());  // "alive" goes out with an empty message
  ASSERT_TRUE(handle.WaitFor("connect.success"));
  EXPECT_EQ(handle.Actions(),
            (std::vector<std::string>{"keep.alive", "heart.back", "coupon.push", "connect.success"}));
  EXPECT_EQ(handle.Items()[2].data, R"({"ret":1,"data":{"id":5}})");
  EXPECT_EQ(socket->SessionId(), "nested-token");
  EXPECT_TRUE(log.Has(LogLevel::Info, "socket 连接成功！"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "开启新的心跳包！"));
}

// The reader feeds the frame splitter, whose table tests cover every cut; this checks the
// same on the wire, with the frame sent in two writes.
TEST_F(BridgeSocketTest, FramesSplitAcrossWritesAreJoined) {
  Connect();
  const std::vector<uint8_t> frame = ScriptedPeer::Frame("split.back", R"({"ret":1,"data":"x"})");
  ASSERT_GT(frame.size(), 12u);
  // Inside the length field, right after it, and inside the body.
  for (size_t cut : {1u, 2u, 3u, 4u, 9u}) {
    ASSERT_TRUE(peer.SendRaw({frame.begin(), frame.begin() + cut}));
    ASSERT_TRUE(peer.SendRaw({frame.begin() + cut, frame.end()}));
    auto item = handle.WaitFor("split.back");
    ASSERT_TRUE(item) << "cut at " << cut;
    EXPECT_EQ(item->data, R"({"ret":1,"data":"x"})");
  }
}

TEST_F(BridgeSocketTest, UnreadableStreamStopsTheReader) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* notice;  // what ends the connection
  };
  std::vector<uint8_t> garbage = BigEndian(9 + 8);
  garbage.insert(garbage.end(), {2, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<Case> cases = {
      {"length 4", BigEndian(4), "distconnection"},
      {"length 0", BigEndian(0), "distconnection"},
      {"negative length", BigEndian(0xFFFFFFF0u), "distconnection"},
      {"above 16 MiB", BigEndian(16u * 1024 * 1024 + 1), "distconnection"},
      // A frame of the right size whose body is not a packet: reading stops without a notice,
      // so the heartbeat's answers go unread and it times out.
      {"undecodable body", garbage, "timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    RecordingHandle h;
    ScriptedPeer server;
    auto manual = std::make_shared<ManualSocketClock>(kStart);
    BridgeSocket s(manual, {});
    s.Init(server.Ip(), server.Port(), "t", &h);
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.Send("connect.success", R"({"token":"s"})"));
    ASSERT_TRUE(h.WaitFor("connect.success"));

    std::vector<uint8_t> bytes = c.bytes;
    const auto marker = ScriptedPeer::Frame("after.bad", "{}");
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    ASSERT_TRUE(server.SendRaw(bytes));
    if (std::string(c.notice) == "timeout") {
      for (std::int64_t at : {3000, 6000, 9000}) {
        manual->AdvanceTo(kStart + at);
        ASSERT_TRUE(manual->WaitUntilIdle());
      }
    }
    auto notice = h.WaitFor("notify");
    ASSERT_TRUE(notice);
    EXPECT_EQ(NoticeCode(*notice), c.notice);
    if (std::string(c.notice) == "distconnection") {
      EXPECT_TRUE(log.Has(LogLevel::Error, "接受信息位数不对"));
    }

    // Nothing after the bad bytes is read, and closing the connection raises nothing more.
    server.CloseClient();
    s.Dispose();
    BridgeSocket::WaitForDisposals();
    EXPECT_EQ(h.Count("after.bad") + Dropped("after.bad"), 0);
    EXPECT_EQ(h.Count("heart.back") + Dropped("heart.back"), 0);
    EXPECT_EQ(h.Count("notify"), 1);
    EXPECT_EQ(Dropped("notify"), 0);
  }
}

TEST_F(BridgeSocketTest, BrokenConnectionRaisesOneNoticeForAllFailures) {
  Connect();
  Accept();
  peer.CloseClient();
  auto notice = handle.WaitFor("notify");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"distconnection","msg":"native net error."}})");
  EXPECT_EQ(socket->GetState(), BridgeSocket::State::Failed);
  // Writes on the broken connection fail without another notice, and the heartbeat, well
  // past its time-out, raises none either.
  for (int i = 0; i < 5; ++i) socket->Send("after.break", "{}");
  EXPECT_FALSE(socket->SendDataTransit(Make("x", "{}")));
  AdvanceTo(20'000);
  EXPECT_EQ(handle.Count("notify"), 1);
  DisposeAndJoin();
  EXPECT_EQ(Dropped("notify"), 0);
}

TEST_F(BridgeSocketTest, InstructionWithoutActionIsDroppedAndDeliveryGoesOn) {
  using codec_test::Instruct;
  // An instruction that is nothing but its length field: no action, no message.
  codec_test::Bytes bareBlock;
  ByteUtil::appendInt(bareBlock, 9);
  bareBlock.push_back(1);
  ByteUtil::appendInt(bareBlock, 4);
  const auto bare = codec_test::Frame(codec_test::Payload(ProtocolData::kKindPlain, bareBlock), /*countsItself*/ true);
  const auto emptyAction = PackServerFrame(
      std::vector<InstructData>{Instruct("", R"({"ret":1,"data":{}})"), Instruct("after.empty", "{}")});
  ASSERT_TRUE(emptyAction);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::string> delivered;  // followed by one more "after.empty" frame
  };
  for (const Case& c : {Case{"empty action, more in the same packet", *emptyAction, {"after.empty"}},
                        Case{"instruction of length 4", bare, {}}}) {
    SCOPED_TRACE(c.name);
    log.Clear();
    RecordingHandle h;
    ScriptedPeer server;
    BridgeSocket s(clock, {});
    s.Init(server.Ip(), server.Port(), "t", &h);
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.SendRaw(c.bytes));
    ASSERT_TRUE(server.Send("after.empty", "{}"));
    // The notice the session manager reconnects on must still get through.
    server.CloseClient();
    auto notice = h.WaitFor("notify");
    ASSERT_TRUE(notice);
    EXPECT_EQ(NoticeCode(*notice), "distconnection");
    std::vector<std::string> expected = c.delivered;
    expected.insert(expected.end(), {"after.empty", "notify"});
    EXPECT_EQ(h.Actions(), expected);
    EXPECT_TRUE(log.Has(LogLevel::Error, "instruction without an action dropped"));
    s.Dispose();
    BridgeSocket::WaitForDisposals();
  }
}

TEST_F(BridgeSocketTest, DeeplyNestedControlMessagesAreRefused) {
  Connect();
  ASSERT_TRUE(peer.Send({Make("sync", R"({"sign":"c","pad":)" + Nested(100'000) + "}"),
                         Make("connect.success", R"({"token":)" + Nested(100'000) + "}"), Make("marker", "{}")}));

  ASSERT_TRUE(handle.WaitFor("marker"));
  EXPECT_EQ(handle.Actions(), (std::vector<std::string>{"connect.success", "marker"}));
  EXPECT_TRUE(log.Has(LogLevel::Error, "sync challenge does not parse: message nested deeper than 256 levels"));
  EXPECT_EQ(socket->SessionId(), "route-token");
  SyncWithPeer();
  EXPECT_EQ(peer.Count("sync"), 1) << "only the connection's first challenge was answered, not the refused one";
}

// A server that accepts the connection but never lets the app in would leave it waiting
// without any notice: the handshake has the heartbeat's time-out.
TEST_F(BridgeSocketTest, HandshakeWithoutConnectSuccessEndsInConnectFail) {
  struct Case {
    const char* name;
    std::vector<InstructData> server;  // what the server sends after accepting
  };
  const Case cases[] = {
      {"silent server", {}},
      {"challenge that does not parse", {Make("sync", "not json {")}},
      {"challenge without a sign", {Make("sync", R"({"time":1})")}},
      {"answered challenge, then nothing", {Make("sync", R"({"sign":"c"})")}},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHandle h;
    ScriptedPeer server;
    auto manual = std::make_shared<ManualSocketClock>(kStart);
    BridgeSocket s(manual, {});
    s.Init(server.Ip(), server.Port(), "t", &h);
    ASSERT_TRUE(server.WaitForClient());
    // The deadline runs from the moment the app's connect step sees the connection.
    ASSERT_TRUE(log.WaitFor(LogLevel::Info, "socket connected", ++round));
    if (!c.server.empty()) {
      ASSERT_TRUE(server.Send(c.server));
      // The challenge has been dealt with once something sent after it arrives.
      ASSERT_TRUE(server.Send("marker", "{}"));
      ASSERT_TRUE(h.WaitFor("marker"));
    }
    manual->AdvanceTo(kStart + 5999);
    ASSERT_TRUE(manual->WaitUntilIdle());
    EXPECT_EQ(h.Count("notify"), 0);
    EXPECT_EQ(s.GetState(), BridgeSocket::State::Connected);

    manual->AdvanceTo(kStart + 6000);
    auto notice = h.WaitFor("notify");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"connect.fail","msg":"connect ip [127.0.0.1] fail."}})");
    EXPECT_EQ(s.GetState(), BridgeSocket::State::Failed);
    EXPECT_FALSE(s.SendDataTransit(Make("x", "{}"))) << "the connection is given up";
    // A "connect.success" that was already on its way must not make the session take the
    // given-up connection for live.
    const auto late = ScriptedPeer::Frame("connect.success", R"({"token":"late"})");
    EXPECT_TRUE(s.ReceiveData({late.begin() + 4, late.end()}));
    EXPECT_EQ(s.GetState(), BridgeSocket::State::Failed);
    manual->AdvanceTo(kStart + 60'000);
    ASSERT_TRUE(manual->WaitUntilIdle());
    EXPECT_EQ(h.Count("notify"), 1);
    EXPECT_EQ(h.Count("connect.success"), 0);
    EXPECT_NE(s.SessionId(), "late");
    s.Dispose();
    BridgeSocket::WaitForDisposals();
  }
}

TEST_F(BridgeSocketTest, ConnectSuccessJustBeforeTheHandshakeDeadlineEndsIt) {
  Connect();
  AdvanceTo(5999);
  Accept();
  AdvanceTo(6000);
  AdvanceTo(8998);
  EXPECT_EQ(handle.Count("notify"), 0);
  SyncWithPeer();  // a heartbeat written by now would be at the server before the marker
  EXPECT_EQ(peer.Count("heart"), 0);
  AdvanceTo(8999);  // one interval after "connect.success"
  ASSERT_TRUE(peer.WaitFor("heart"));
  EXPECT_EQ(handle.Count("notify"), 0);
}

TEST_F(BridgeSocketTest, HeartbeatStartsOnConnectSuccessAndCarriesTheRoundTrip) {
  peer.AnswerHeartbeats(false);
  Connect();
  AdvanceTo(5000);
  SyncWithPeer();
  EXPECT_EQ(peer.Count("heart"), 0) << "no heartbeat before the server accepts";

  Accept();  // at 5000
  AdvanceTo(7999);
  SyncWithPeer();
  EXPECT_EQ(peer.Count("heart"), 0);
  AdvanceTo(8000);
  auto first = peer.WaitFor("heart");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message.value_or(""), R"({"t":0,"r":0})");

  // Answered 25 ms later: that is the round trip the next heartbeat carries.
  AdvanceTo(8025);
  ASSERT_TRUE(peer.Send("heart.back", R"({"ret":1,"data":{}})"));
  ASSERT_TRUE(handle.WaitFor("heart.back"));
  EXPECT_EQ(socket->HeartTime(), 25);
  AdvanceTo(11'000);
  auto second = peer.WaitFor("heart");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->message.value_or(""), R"({"t":25,"r":0})");

  // Answered heartbeats keep the connection alive well past the time-out.
  for (std::int64_t at = 14'000; at <= 60'000; at += 3000) {
    ASSERT_TRUE(peer.Send("heart.back", R"({"ret":1,"data":{}})"));
    ASSERT_TRUE(handle.WaitFor("heart.back"));
    AdvanceTo(at);
    ASSERT_TRUE(peer.WaitFor("heart")) << at;
  }
  EXPECT_EQ(handle.Count("notify"), 0);
}

TEST_F(BridgeSocketTest, SilentServerGetsOneTimeoutNineSecondsAfterAcceptance) {
  peer.AnswerHeartbeats(false);
  Connect();
  Accept();
  AdvanceTo(3000);
  ASSERT_TRUE(peer.WaitFor("heart"));
  AdvanceTo(6000);
  ASSERT_TRUE(peer.WaitFor("heart"));
  AdvanceTo(8999);
  EXPECT_EQ(handle.Count("notify"), 0);

  AdvanceTo(9000);  // 6 s after the first unanswered heartbeat
  auto notice = handle.WaitFor("notify");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"timeout","msg":"send heart timeout."}})");
  AdvanceTo(30'000);
  EXPECT_EQ(handle.Count("notify"), 1);
  EXPECT_EQ(peer.Count("heart"), 2);
}

TEST_F(BridgeSocketTest, HeartbeatTimesOutWhileAWriteIsStuck) {
  Connect();
  peer.PauseReading(true);
  // One frame far larger than the socket buffers: once its first bytes arrive, its write
  // holds the socket until the server reads again.
  socket->Send("bulk", Incompressible(8 * 1024 * 1024));
  ASSERT_TRUE(peer.WaitForUnreadBytes()) << "the bulk write never started";

  Accept();  // the heartbeat starts with the write already stuck
  // The send worker is stuck in its write, so the clock never becomes idle: each step waits
  // for the heartbeat it brings, which cannot be written and counts as unanswered.
  const std::string skipped = "previous write still in progress, heartbeat skipped";
  clock->AdvanceTo(kStart + 3000);
  ASSERT_TRUE(log.WaitFor(LogLevel::Warning, skipped, 1));
  clock->AdvanceTo(kStart + 6000);
  ASSERT_TRUE(log.WaitFor(LogLevel::Warning, skipped, 2));
  EXPECT_EQ(handle.Count("notify"), 0);
  clock->AdvanceTo(kStart + 9000);
  auto notice = handle.WaitFor("notify");
  ASSERT_TRUE(notice) << "the heartbeat must not wait for the stuck write";
  EXPECT_EQ(NoticeCode(*notice), "timeout");
  // The stuck write gives up with the connection and raises nothing more.
  DisposeAndJoin();
  EXPECT_EQ(handle.Count("notify"), 1);
  EXPECT_EQ(Dropped("notify"), 0);
  peer.PauseReading(false);
}

// A handler that calls back into the worker from its callback: a local notice, a new
// handler, or disposal. None of these may wait for the callback that is running.
TEST_F(BridgeSocketTest, HandlerMayCallTheWorkerFromItsCallback) {
  RecordingHandle next;
  struct Reentrant : IReceiveHandle {
    BridgeSocket* socket = nullptr;
    RecordingHandle* next = nullptr;
    RecordingHandle seen;
    bool SocketDataCallback(const std::string& action, const std::string& data) override {
      seen.SocketDataCallback(action, data);
      if (action == "reenter.push") {
        socket->HeartBreak("from.callback", "raised inside the callback");
        socket->RegReceiveListener(next);
      }
      return true;
    }
  } reentrant;
  socket = std::make_unique<BridgeSocket>(clock, BridgeSocket::Timing{});
  reentrant.socket = socket.get();
  reentrant.next = &next;
  socket->Init(peer.Ip(), peer.Port(), "t", &reentrant);
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("reenter.push", "{}"));
  ASSERT_TRUE(reentrant.seen.WaitFor("reenter.push"));
  auto notice = next.WaitFor("notify");
  ASSERT_TRUE(notice) << "the notice raised inside the callback goes to the new handler";
  EXPECT_EQ(NoticeCode(*notice), "from.callback");

  // Disposing from inside the callback returns, and nothing is delivered afterwards.
  struct Disposing : IReceiveHandle {
    BridgeSocket* socket = nullptr;
    std::atomic<int> calls{0};
    bool SocketDataCallback(const std::string&, const std::string&) override {
      if (calls++ == 0) socket->Dispose();
      return true;
    }
  } disposing;
  disposing.socket = socket.get();
  socket->RegReceiveListener(&disposing);
  ASSERT_TRUE(peer.Send({Make("first.push", "{}"), Make("second.push", "{}")}));
  ASSERT_TRUE(peer.WaitForClientClosed()) << "the disposal went through";
  BridgeSocket::WaitForDisposals();
  EXPECT_EQ(disposing.calls, 1);
}

// Dispose must not return while a callback runs: the caller may free the handler next.
TEST_F(BridgeSocketTest, DisposeWaitsForTheCallbackInFlight) {
  struct Blocking : IReceiveHandle {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    bool finished = false;
    bool SocketDataCallback(const std::string&, const std::string&) override {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait(lock, [this] { return released; });
      finished = true;
      return true;
    }
    void Release() {
      std::lock_guard lock(mutex);
      released = true;
      changed.notify_all();
    }
  } blocking;
  socket = std::make_unique<BridgeSocket>(clock, BridgeSocket::Timing{});
  socket->Init(peer.Ip(), peer.Port(), "t", &blocking);
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("slow.push", "{}"));
  {
    std::unique_lock lock(blocking.mutex);
    ASSERT_TRUE(blocking.changed.wait_for(lock, 5s, [&] { return blocking.entered; }));
  }
  // The callback is let go only once Dispose says it is waiting for it; a Dispose that did
  // not wait would return with the callback still running.
  Log::SetSink([&](LogLevel, const std::string& line) {
    if (line.find("waiting for the receive handler to return") != std::string::npos) blocking.Release();
  });
  socket->Dispose();
  bool finished;
  {
    std::lock_guard lock(blocking.mutex);
    finished = blocking.finished;
  }
  blocking.Release();
  BridgeSocket::WaitForDisposals();
  Log::SetSink({});
  EXPECT_TRUE(finished);
}

TEST_F(BridgeSocketTest, DisposeReturnsAtOnceAndQueuedSendsStillGoOut) {
  auto owned = std::make_unique<RecordingHandle>();
  socket = std::make_unique<BridgeSocket>(clock, BridgeSocket::Timing{});
  socket->Init(peer.Ip(), peer.Port(), "t", owned.get());
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("connect.success", R"({"token":"s"})"));
  ASSERT_TRUE(owned->WaitFor("connect.success"));

  // The server stops reading: a large write backs up and the sends queued behind it wait.
  peer.PauseReading(true);
  socket->Send("bulk", Incompressible(8 * 1024 * 1024));
  ASSERT_TRUE(peer.WaitForUnreadBytes());
  for (int i = 0; i < 20; ++i) socket->Send("queued." + std::to_string(i), "{}");
  // ... while it floods the app with pushes.
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    for (int i = 0; flooding && i < 2000; ++i) peer.Send("flood.push", "{}");
  });

  // Returns although not one queued send can go out yet (on this clock a drain that waited
  // for them would never end).
  socket->Dispose();
  EXPECT_EQ(socket->GetState(), BridgeSocket::State::Disposed);
  owned.reset();  // a late delivery would now touch freed memory

  peer.PauseReading(false);
  ASSERT_TRUE(peer.WaitFor("bulk"));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(peer.WaitFor("queued." + std::to_string(i))) << i;
  flooding = false;
  flood.join();
  BridgeSocket::WaitForDisposals();
  EXPECT_TRUE(log.Has(LogLevel::Info, "清除发送队列！"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "空数据，停止发送线程")) << "the queue drained to its end mark";
  EXPECT_TRUE(log.Has(LogLevel::Info, "停止收发和心跳线程"));
  socket->Dispose();  // twice is harmless
}

TEST_F(BridgeSocketTest, DisposalGivesUpOnAServerThatStopsReading) {
  Connect();
  peer.PauseReading(true);
  // Far more than the socket buffers hold, and not compressible.
  const std::string noise = Incompressible(256 * 1024);
  for (int i = 0; i < 64; ++i) socket->Send("bulk", noise);
  ASSERT_TRUE(peer.WaitForUnreadBytes());
  socket->Dispose();
  // No send completes for 50 ms: the drain gives up and the stuck write is woken. A write that
  // still crept into the socket buffers just after Dispose starts that wait again, so time keeps
  // moving until the drain has given up (it does after 1 s whatever happens).
  auto disposed = std::async(std::launch::async, [] { BridgeSocket::WaitForDisposals(); });
  for (int step = 0; step < 25 && disposed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
       ++step) {
    clock->Advance(50);
    clock->WaitUntilIdle(std::chrono::milliseconds(200));
  }
  disposed.get();
  EXPECT_TRUE(log.Has(LogLevel::Warning, "sends not drained"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "停止发送线程"));
  EXPECT_FALSE(log.Has(LogLevel::Warning, "空数据，停止发送线程"));
  peer.PauseReading(false);
  ASSERT_TRUE(peer.WaitForClientClosed());
  EXPECT_LT(peer.Count("bulk"), 64);
}

TEST_F(BridgeSocketTest, DisposeInterruptsAConnectThatHangs) {
  // A listener whose accept queue is full: the kernel drops further connection attempts,
  // so the connect step waits on its own until the platform gives up.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  RecordingHandle h;
  {
    BridgeSocket s(clock, {});
    s.Init("127.0.0.1", ntohs(a.sin_port), "t", &h);
    s.Send("waiting", "{}");
    ASSERT_TRUE(clock->WaitUntilIdle());  // the send worker has tried it
    EXPECT_EQ(s.GetState(), BridgeSocket::State::Connecting);
    s.Dispose();  // returns although the connect is still pending
    BridgeSocket::WaitForDisposals();
  }
  EXPECT_TRUE(log.Has(LogLevel::Error, "socket not connected yet, data not sent")) << "the send found the connect pending";
  EXPECT_EQ(h.Count("notify"), 0) << "a connect stopped by disposal is not a failure to report";
  ::close(filler);
  ::close(listener);
}

TEST_F(BridgeSocketTest, UnusedWorkerDisposesCleanly) {
  BridgeSocket never;
  EXPECT_EQ(never.GetState(), BridgeSocket::State::Created);
  never.Dispose();
  EXPECT_EQ(never.GetState(), BridgeSocket::State::Disposed);
  EXPECT_FALSE(never.SendDataTransit(Make("x", "{}")));
  EXPECT_TRUE(never.Send("x", "{}"));
  never.Init("127.0.0.1", peer.Port(), "t", &handle);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Init ignored"));
}

}  // namespace
}  // namespace TBNetCore
