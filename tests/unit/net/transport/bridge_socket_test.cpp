// The socket worker against a scripted server on loopback: connecting, the server's control
// instructions, bad frames, failure notices, the heartbeat and disposal.

#include "net/transport/bridge_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "codec_test_util.h"
#include "net/transport/byte_util.h"
#include "net/transport/frame_codec.h"
#include "support/log_capture.h"
#include "support/scripted_peer.h"
#include "support/test_deployment.h"

namespace TBNetCore {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using torv::LogLevel;
using torv::test::ScriptedPeer;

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
  std::optional<Item> WaitFor(const std::string& action, std::chrono::milliseconds timeout = 3s) {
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
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

// JSON arrays nested depth levels deep.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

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

  void Connect(int64_t interval = 3000, int64_t timeout = 6000) {
    socket = std::make_unique<BridgeSocket>(interval, timeout);
    socket->Init(peer.Ip(), peer.Port(), "route-token", &handle);
    ASSERT_TRUE(peer.WaitForClient());
  }
  // The server accepts the connection and hands out a session token.
  void Accept(const std::string& token = "session-1") {
    ASSERT_TRUE(peer.Send("connect.success", json{{"token", token}, {"ret", 1}}.dump()));
    ASSERT_TRUE(handle.WaitFor("connect.success"));
  }

  torv::DeploymentSettings mSettings;
  torv::test::LogCapture log;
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
    RecordingHandle failures;
    BridgeSocket s;
    s.Init(c.ip, c.port, "t", &failures);
    // Sends while connecting are not a broken connection: they raise no notice of their own.
    for (int i = 0; i < 3; ++i) s.Send("early", "{}");
    auto notice = failures.WaitFor("notify");
    ASSERT_TRUE(notice) << c.ip << ":" << c.port;
    EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"connect.fail","msg":"connect ip [)" + c.ip +
                                R"(] fail."}})");
    s.Dispose();
    EXPECT_EQ(failures.Count("notify"), 1);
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
}

TEST_F(BridgeSocketTest, SyncIsAnsweredAtOnceAndNeverDelivered) {
  Connect();
  InstructData sync;
  sync.action = "sync";
  sync.message = R"({"sign":"challenge-7","time":123})";
  InstructData marker;
  marker.action = "marker";
  marker.message = "{}";
  ASSERT_TRUE(peer.Send({sync, marker}));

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
  InstructData keepAlive;
  keepAlive.action = "keep.alive";
  keepAlive.message = "{}";
  InstructData heartBack;
  heartBack.action = "heart.back";
  heartBack.message = R"({"ret":1})";
  InstructData push;
  push.action = "coupon.push";
  push.message = R"({"ret":1,"data":{"id":5}})";
  InstructData success;
  success.action = "connect.success";
  success.message = R"({"ret":1,"data":{"token":"nested-token"}})";
  ASSERT_TRUE(peer.Send({keepAlive, heartBack, push, success}));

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

TEST_F(BridgeSocketTest, FramesSplitAcrossReadsAreJoined) {
  Connect();
  const std::vector<uint8_t> frame = ScriptedPeer::Frame("split.back", R"({"ret":1,"data":"x"})");
  ASSERT_GT(frame.size(), 12u);
  // Inside the length field, right after it, and inside the body.
  for (size_t cut : {1u, 2u, 3u, 4u, 9u}) {
    ASSERT_TRUE(peer.SendRaw({frame.begin(), frame.begin() + cut}));
    std::this_thread::sleep_for(15ms);  // let the reader see the first part alone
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
    int distconnections;
  };
  std::vector<uint8_t> garbage = BigEndian(9 + 8);
  garbage.insert(garbage.end(), {2, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<Case> cases = {
      {"length 4", BigEndian(4), 1},
      {"length 0", BigEndian(0), 1},
      {"negative length", BigEndian(0xFFFFFFF0u), 1},
      {"above 16 MiB", BigEndian(16u * 1024 * 1024 + 1), 1},
      // A frame of the right size whose body is not a packet: reading stops without a notice.
      {"undecodable body", garbage, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    RecordingHandle h;
    ScriptedPeer server;
    BridgeSocket s;
    s.Init(server.Ip(), server.Port(), "t", &h);
    ASSERT_TRUE(server.WaitForClient());

    std::vector<uint8_t> bytes = c.bytes;
    const auto marker = ScriptedPeer::Frame("after.bad", "{}");
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    ASSERT_TRUE(server.SendRaw(bytes));
    if (c.distconnections) {
      auto notice = h.WaitFor("notify");
      ASSERT_TRUE(notice);
      EXPECT_EQ(NoticeCode(*notice), "distconnection");
      EXPECT_TRUE(log.Has(LogLevel::Error, "接受信息位数不对"));
    }
    // Nothing after the bad bytes is read, and closing the connection raises nothing more.
    server.CloseClient();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(h.Count("after.bad"), 0);
    EXPECT_EQ(h.Count("notify"), c.distconnections);
    s.Dispose();
  }
}

TEST_F(BridgeSocketTest, BrokenConnectionRaisesOneNoticeForAllFailures) {
  Connect();
  Accept();
  peer.CloseClient();
  auto notice = handle.WaitFor("notify");
  ASSERT_TRUE(notice);
  EXPECT_EQ(NoticeCode(*notice), "distconnection");
  EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"distconnection","msg":"native net error."}})");
  // Writes on the broken connection fail without another notice.
  for (int i = 0; i < 5; ++i) socket->Send("after.break", "{}");
  EXPECT_FALSE(socket->SendDataTransit(InstructData{"x", 1, "", "", "{}"}));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(handle.Count("notify"), 1);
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
    BridgeSocket s;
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
    EXPECT_TRUE(log.Has(LogLevel::Error, "收到没有动作的指令，丢弃"));
    s.Dispose();
  }
}

TEST_F(BridgeSocketTest, DeeplyNestedControlMessagesAreRefused) {
  Connect();
  InstructData sync;
  sync.action = "sync";
  sync.message = R"({"sign":"c","pad":)" + Nested(100'000) + "}";
  InstructData success;
  success.action = "connect.success";
  success.message = R"({"token":)" + Nested(100'000) + "}";
  InstructData marker;
  marker.action = "marker";
  marker.message = "{}";
  ASSERT_TRUE(peer.Send({sync, success, marker}));

  ASSERT_TRUE(handle.WaitFor("marker"));
  EXPECT_EQ(handle.Actions(), (std::vector<std::string>{"connect.success", "marker"}));
  EXPECT_TRUE(log.Has(LogLevel::Error, "sync 数据无法解析: message nested deeper than 256 levels"));
  EXPECT_EQ(socket->SessionId(), "route-token");
  EXPECT_FALSE(peer.WaitFor("sync", 100ms)) << "a refused challenge is not answered";
}

TEST_F(BridgeSocketTest, HeartbeatTimesOutWhileAWriteIsStuck) {
  Connect(/*interval*/ 100, /*timeout*/ 400);
  peer.PauseReading(true);
  // One frame far larger than the socket buffers: once its first bytes arrive, its write
  // holds the socket until the server reads again.
  socket->Send("bulk", Incompressible(8 * 1024 * 1024));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (peer.UnreadBytes() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_GT(peer.UnreadBytes(), 0u) << "the bulk write never started";

  Accept();  // the heartbeat starts with the write already stuck
  const auto accepted = ScriptedPeer::Clock::now();
  auto notice = handle.WaitFor("notify", 3s);
  ASSERT_TRUE(notice) << "the heartbeat must not wait for the stuck write";
  EXPECT_EQ(NoticeCode(*notice), "timeout");
  // The first heartbeat, one interval in, could not be written and counts as unanswered.
  EXPECT_GE(ScriptedPeer::Clock::now() - accepted, 400ms);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "上一个数据还没写完，跳过本次心跳"));
  // The stuck write gives up with the connection and raises nothing more.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(handle.Count("notify"), 1);
  peer.PauseReading(false);
}

TEST_F(BridgeSocketTest, BrokenConnectionDoesNotTimeOutAsWell) {
  Connect(/*interval*/ 100, /*timeout*/ 300);
  Accept();
  peer.CloseClient();
  auto notice = handle.WaitFor("notify");
  ASSERT_TRUE(notice);
  EXPECT_EQ(NoticeCode(*notice), "distconnection");
  // Well past the heartbeat time-out: the heartbeats go unanswered, but the connection has
  // already had its notice.
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(handle.Count("notify"), 1);
}

TEST_F(BridgeSocketTest, HeartbeatStartsOnConnectSuccessAndCarriesTheRoundTrip) {
  Connect(/*interval*/ 100, /*timeout*/ 600);
  EXPECT_FALSE(peer.WaitFor("heart", 250ms)) << "no heartbeat before the server accepts";
  Accept();
  auto first = peer.WaitFor("heart");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message.value_or(""), R"({"t":0,"r":0})");
  auto second = peer.WaitFor("heart");
  ASSERT_TRUE(second);
  const json body = json::parse(second->message.value_or("{}"));
  EXPECT_GE(body["t"].get<int64_t>(), 0);
  EXPECT_EQ(body["r"], 0);
  // Answered heartbeats keep the connection alive well past the time-out.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(handle.Count("notify"), 0);
  EXPECT_GE(handle.Count("heart.back"), 2);
}

TEST_F(BridgeSocketTest, SilentServerGetsOneTimeoutAtTheRealTimes) {
  peer.AnswerHeartbeats(false);
  Connect();  // the defaults: 3 s interval, 6 s time-out
  Accept();
  auto heart = peer.WaitFor("heart", 4s);
  ASSERT_TRUE(heart);
  const auto firstHeart = ScriptedPeer::Clock::now();
  auto notice = handle.WaitFor("notify", 8s);
  ASSERT_TRUE(notice);
  const auto after = ScriptedPeer::Clock::now() - firstHeart;
  EXPECT_EQ(NoticeCode(*notice), "timeout");
  EXPECT_EQ(notice->data, R"({"ret":1,"data":{"code":"timeout","msg":"send heart timeout."}})");
  EXPECT_NEAR(std::chrono::duration<double>(after).count(), 6.0, 0.5);
  EXPECT_EQ(peer.Count("heart"), 2);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(handle.Count("notify"), 1);
}

TEST_F(BridgeSocketTest, DisposeSendsWhatIsQueuedAndThenDeliversNothing) {
  auto owned = std::make_unique<RecordingHandle>();
  socket = std::make_unique<BridgeSocket>();
  socket->Init(peer.Ip(), peer.Port(), "t", owned.get());
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("connect.success", R"({"token":"s"})"));
  ASSERT_TRUE(owned->WaitFor("connect.success"));

  // The server floods while the app queues and disposes.
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding) peer.Send("flood.push", "{}");
  });
  for (int i = 0; i < 50; ++i) socket->Send("queued." + std::to_string(i), "{}");
  socket->Dispose();
  owned.reset();  // a late delivery would now touch freed memory

  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(peer.WaitFor("queued." + std::to_string(i))) << i;
  }
  std::this_thread::sleep_for(50ms);
  flooding = false;
  flood.join();
  EXPECT_TRUE(log.Has(LogLevel::Info, "清除发送队列！"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "停止收发和心跳线程"));
  socket->Dispose();  // twice is harmless
}

TEST_F(BridgeSocketTest, DisposeDoesNotHangOnAServerThatStopsReading) {
  Connect();
  peer.PauseReading(true);
  // Far more than the socket buffers hold, and not compressible.
  std::string noise(256 * 1024, 'x');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>('!' + (i * 7919 % 89));
  for (int i = 0; i < 64; ++i) socket->Send("bulk", noise);
  std::this_thread::sleep_for(50ms);
  socket->Dispose();  // returns: the blocked write is woken
  EXPECT_TRUE(log.Has(LogLevel::Warning, "停止发送线程"));
  peer.PauseReading(false);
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
    BridgeSocket s;
    s.Init("127.0.0.1", ntohs(a.sin_port), "t", &h);
    s.Send("waiting", "{}");
    std::this_thread::sleep_for(100ms);
    s.Dispose();  // returns although the connect is still pending
  }
  EXPECT_TRUE(log.Has(LogLevel::Error, "socket 尚未连接，数据未发送")) << "the send found the connect pending";
  EXPECT_EQ(h.Count("notify"), 0) << "a connect stopped by disposal is not a failure to report";
  ::close(filler);
  ::close(listener);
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
  socket = std::make_unique<BridgeSocket>();
  reentrant.socket = socket.get();
  reentrant.next = &next;
  socket->Init(peer.Ip(), peer.Port(), "t", &reentrant);
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("reenter.push", "{}"));
  ASSERT_TRUE(reentrant.seen.WaitFor("reenter.push"));
  auto notice = next.WaitFor("notify");
  ASSERT_TRUE(notice) << "the notice raised inside the callback goes to the new handler";
  EXPECT_EQ(NoticeCode(*notice), "from.callback");
}

TEST_F(BridgeSocketTest, UnusedWorkerDisposesCleanly) {
  BridgeSocket never;
  never.Dispose();
  EXPECT_FALSE(never.SendDataTransit(InstructData{"x", 1, "", "", "{}"}));
  EXPECT_TRUE(never.Send("x", "{}"));
}

}  // namespace
}  // namespace TBNetCore
