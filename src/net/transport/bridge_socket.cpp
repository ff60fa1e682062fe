#include "net/transport/bridge_socket.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "base/log.h"
#include "net/transport/byte_util.h"
#include "net/transport/log_masking.h"
#include "net/transport/protocol_data.h"

namespace TBNetCore {
namespace {

using ordered_json = nlohmann::ordered_json;

constexpr auto kHeartPoll = std::chrono::milliseconds(50);
// Disposal lets queued sends drain while they make progress: it gives up once no send has
// completed for kDisposeStall (a write that cannot complete), and in any case after
// kDisposeDrainLimit, so the main thread is never held long.
constexpr auto kDisposeStall = std::chrono::milliseconds(50);
constexpr auto kDisposeDrainLimit = std::chrono::milliseconds(1000);

InstructData MakeInstruct(const std::string& action, int version, std::string message) {
  InstructData cmd;
  cmd.action = action;
  cmd.version = version;
  cmd.message = std::move(message);
  return cmd;
}

}  // namespace

BridgeSocket::BridgeSocket(int64_t heartSendInviteMs, int64_t heartTimeoutMs)
    : mHeart(heartSendInviteMs, heartTimeoutMs) {}

BridgeSocket::~BridgeSocket() { Dispose(); }

int64_t BridgeSocket::GetCurrentTime() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string BridgeSocket::SessionId() const {
  return mCoreSocket ? mCoreSocket->SessionId() : std::string();
}

void BridgeSocket::Init(const std::string& pIp, int pPort, const std::string& token,
                        IReceiveHandle* pReceiveHandle) {
  if (mDisposed || mCoreSocket) {
    Log::w("socket 已初始化或已释放，忽略 Init");
    return;
  }
  Log::i("初始化socket ip: " + pIp + " 端口：" + std::to_string(pPort) + " 识别码：" +
         torv::net::MaskSecret(token));
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveHandle = pReceiveHandle;
  }
  // The connection object exists before any worker can reach it and stays until they are
  // joined, so the workers never see it change.
  mCoreSocket = std::make_unique<CoreSocket>();
  StartWorking();
  mCoreSocket->Init(pIp, pPort, token, this);
}

void BridgeSocket::StartWorking() {
  Log::i("开启收发线程");
  mIsThreadRunning = true;
  mSendThread = std::thread(&BridgeSocket::RunSendThread, this);
  mReceiveThread = std::thread(&BridgeSocket::RunReceiveThread, this);
}

bool BridgeSocket::Send(const std::string& action) { return Send(action, 1, ""); }

bool BridgeSocket::Send(const std::string& action, const std::string& data) {
  return Send(action, 1, data);
}

bool BridgeSocket::Send(const std::string& action, int version, const std::string& data) {
  InstructData cmd = MakeInstruct(action, version, data);
  cmd.genKey();
  {
    std::lock_guard lock(mSendMutex);
    mSendProcess.emplace_back(std::move(cmd));
  }
  mSendWake.notify_all();
  return true;
}

std::optional<std::vector<uint8_t>> BridgeSocket::PackForSending(InstructData cmd, const CoreSocket& socket) {
  cmd.token = socket.SessionId();
  cmd.genKey();
  ProtocolData packet;
  packet.addInstructs(std::move(cmd));
  return packet.convert();
}

bool BridgeSocket::SendDataTransit(InstructData cmd) {
  CoreSocket* socket = mCoreSocket.get();
  if (!socket || !socket->IsUsable()) return false;
  const auto frame = PackForSending(std::move(cmd), *socket);
  return frame && socket->SendData(*frame);
}

void BridgeSocket::RegReceiveListener(IReceiveHandle* pReceiveHandle) {
  std::lock_guard lock(mReceiveMutex);
  if (mDisposed) return;
  mReceiveHandle = pReceiveHandle;
}

bool BridgeSocket::SendHeart() {
  ordered_json heart;
  heart["t"] = mHeart.RoundTrip();
  heart["r"] = IsOnlineLiving ? 1 : 0;
  CoreSocket* socket = mCoreSocket.get();
  if (!socket || !socket->IsUsable()) return false;
  const auto frame = PackForSending(MakeInstruct("heart", 1, heart.dump()), *socket);
  if (!frame) return false;
  // Waiting for the write lock would stall this thread for as long as a write that cannot
  // complete, and with it the time-out that detects exactly that.
  const CoreSocket::WriteOutcome outcome = socket->TrySendData(*frame);
  if (outcome == CoreSocket::WriteOutcome::Busy) Log::w("上一个数据还没写完，跳过本次心跳");
  return outcome == CoreSocket::WriteOutcome::Written;
}

bool BridgeSocket::SendAlive() { return SendDataTransit(MakeInstruct(Alive, 1, "")); }

void BridgeSocket::HeartBreak(const std::string& code, const std::string& msg) {
  ordered_json notice;
  notice["ret"] = 1;
  notice["data"]["code"] = code;
  notice["data"]["msg"] = msg;
  Deliver(MakeInstruct(Notify, 1, notice.dump()));
}

void BridgeSocket::Deliver(InstructData instruct) {
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveProcess.emplace_back(std::move(instruct));
  }
  mReceiveWake.notify_all();
}

void BridgeSocket::AnswerSync(const InstructData& instruct) {
  ordered_json challenge;
  try {
    challenge = ParseReceivedMessage(instruct.message.value_or(""));
  } catch (const std::exception& e) {
    Log::e(std::string("sync 数据无法解析: ") + e.what());
    return;
  }
  if (!challenge.is_object() || !challenge.contains("sign")) {
    Log::e("sync 数据无法解析: " + instruct.message.value_or(""));
    return;
  }
  const auto& sign = challenge["sign"];
  const std::string text = sign.is_string() ? sign.get<std::string>() : sign.dump();
  challenge["sign"] = ByteUtil::GetFromString(text + ByteUtil::KEY);
  SendDataTransit(MakeInstruct("sync", 1, challenge.dump()));
}

bool BridgeSocket::ReceiveData(const std::vector<uint8_t>& bytes) {
  auto packet = ProtocolData::convert(bytes);
  if (!packet) return false;
  for (InstructData& instruct : packet->instructs) {
    const std::string& action = instruct.action;
    if (action.empty()) {
      // Nothing can be addressed to an empty action, and a listener keyed by it would be
      // a mistake; the rest of the packet is still good.
      Log::e("收到没有动作的指令，丢弃 (" + std::to_string(instruct.message.value_or("").size()) + " 字节)");
      continue;
    }
    if (action == "sync") {
      AnswerSync(instruct);
      continue;
    }
    if (action == ConnectSuccess) {
      ordered_json message;
      try {
        message = ParseReceivedMessage(instruct.message.value_or(""));
      } catch (const std::exception& e) {
        Log::e(std::string("connect.success 数据无法解析: ") + e.what());
      }
      // The token is looked for at the top level first and then inside "data": the server
      // sends it in both places, and a server that sends it only in "data" (as the reply
      // envelope would suggest) still gets its session recognised.
      const ordered_json* token = nullptr;
      if (message.is_object()) {
        if (message.contains("token")) {
          token = &message["token"];
        } else if (message.contains("data") && message["data"].is_object() &&
                   message["data"].contains("token")) {
          token = &message["data"]["token"];
        }
      }
      if (token && mCoreSocket) {
        mCoreSocket->SetSessionId(token->is_string() ? token->get<std::string>() : token->dump());
      } else {
        Log::w("connect.success 没有 token，保留原识别码");
      }
      Log::i("socket 连接成功！");
      RestartHeartbeat();
    } else if (action == KeepAlive) {
      SendAlive();
    } else if (action == Heart) {
      mHeart.Answered(GetCurrentTime());
    }
    Deliver(std::move(instruct));
  }
  return true;
}

void BridgeSocket::RestartHeartbeat() {
  bool stoppedOne = false;
  {
    std::lock_guard lock(mHeartThreadMutex);
    if (mDisposed) return;
    if (mHeartThread.joinable()) {
      stoppedOne = mHeartAlive;
      {
        std::lock_guard wait(mHeartWaitMutex);
        mIsHeartThreadRunning = false;
      }
      mHeartWake.notify_all();
      mHeartThread.join();
    }
    {
      std::lock_guard wait(mHeartWaitMutex);
      mIsHeartThreadRunning = true;
    }
    mHeart.MarkAnswered();
    mHeartAlive = true;
    mHeartThread = std::thread(&BridgeSocket::runSendHeartThread, this);
  }
  if (stoppedOne) Log::i("停止当前心跳包！");
  Log::i("开启新的心跳包！");
}

void BridgeSocket::runSendHeartThread() {
  mHeart.Start(GetCurrentTime());
  for (;;) {
    {
      std::unique_lock lock(mHeartWaitMutex);
      if (mHeartWake.wait_for(lock, kHeartPoll, [this] { return !mIsHeartThreadRunning; })) break;
    }
    const HeartAction next = mHeart.Tick(GetCurrentTime());
    if (next == HeartAction::Send) {
      SendHeart();
    } else if (next == HeartAction::Timeout) {
      {
        std::lock_guard lock(mHeartWaitMutex);
        mIsHeartThreadRunning = false;
      }
      // The connection is given up here: a write stuck behind a server that stopped reading
      // is woken, and a failure noticed later on this connection raises no second notice.
      if (mCoreSocket->GiveUp()) HeartBreak("timeout", "send heart timeout.");
      break;
    }
  }
  mHeartAlive = false;
}

void BridgeSocket::RunSendThread() {
  // The end mark queued by Dispose, not the running flag, ends this worker, so everything
  // queued before disposal still goes out.
  bool endMark = false;
  for (;;) {
    std::optional<InstructData> cmd;
    {
      std::unique_lock lock(mSendMutex);
      mSendWake.wait(lock, [this] { return !mSendProcess.empty() || mAborting; });
      if (mAborting) break;
      cmd = std::move(mSendProcess.front());
      mSendProcess.pop_front();
    }
    if (!cmd) {
      endMark = true;
      break;
    }
    try {
      SendDataTransit(std::move(*cmd));
    } catch (const std::exception& e) {
      Log::e(e.what());
    }
    {
      std::lock_guard lock(mSendMutex);
      ++mSendRounds;
    }
    mSendWake.notify_all();
  }
  Log::w(endMark ? "空数据，停止发送线程" : "停止发送线程");
  {
    std::lock_guard lock(mSendMutex);
    mSendDone = true;
  }
  mSendWake.notify_all();
}

void BridgeSocket::RunReceiveThread() {
  // Logs are written outside the queue's lock, so the log sink never runs under it.
  const char* endLine = "停止接收线程";
  for (;;) {
    std::string dropped;
    {
      std::unique_lock lock(mReceiveMutex);
      mReceiveWake.wait(lock, [this] { return !mReceiveProcess.empty() || mAborting; });
      if (mAborting) break;
      std::optional<InstructData> cmd = std::move(mReceiveProcess.front());
      mReceiveProcess.pop_front();
      if (!cmd) {
        endLine = "空数据，停止接收线程";
        break;
      }
      if (mReceiveHandle) {
        // Under the queue's lock, so Dispose, which clears the handler under the same lock,
        // knows that no call is in flight once it has done so.
        try {
          mReceiveHandle->SocketDataCallback(cmd->action, cmd->message.value_or(""));
        } catch (const std::exception& e) {
          dropped = cmd->action + ": " + e.what();
        }
      } else {
        dropped = cmd->action;
      }
    }
    if (!dropped.empty()) Log::e("接收处理失败，丢弃: " + dropped);
  }
  Log::w(endLine);
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveDone = true;
  }
  mReceiveWake.notify_all();
}

void BridgeSocket::Dispose() {
  if (mDisposed.exchange(true)) return;
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveHandle = nullptr;
  }
  IsOnlineLiving = false;
  mIsThreadRunning = false;
  {
    std::lock_guard lock(mHeartWaitMutex);
    mIsHeartThreadRunning = false;
  }
  mHeartWake.notify_all();

  const bool started = mSendThread.joinable();
  Log::i("清除发送队列！");
  {
    std::lock_guard lock(mSendMutex);
    mSendProcess.emplace_back(std::nullopt);
  }
  mSendWake.notify_all();
  Log::i("清除接收队列！");
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveProcess.emplace_back(std::nullopt);
  }
  mReceiveWake.notify_all();

  if (started) {
    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + kDisposeDrainLimit;
    {
      std::unique_lock lock(mSendMutex);
      auto stallAt = start + kDisposeStall;
      uint64_t rounds = mSendRounds;
      while (!mSendDone) {
        mSendWake.wait_until(lock, std::min(stallAt, limit), [&] { return mSendDone || mSendRounds != rounds; });
        const auto now = std::chrono::steady_clock::now();
        if (mSendDone || now >= limit) break;
        if (mSendRounds == rounds) break;  // stalled: nothing went out for a while
        rounds = mSendRounds;
        stallAt = now + kDisposeStall;
      }
    }
    {
      std::unique_lock lock(mReceiveMutex);
      mReceiveWake.wait_until(lock, std::chrono::steady_clock::now() + kDisposeStall,
                              [this] { return mReceiveDone; });
    }
  }
  Log::i("停止收发和心跳线程");
  {
    std::lock_guard send(mSendMutex);
    std::lock_guard receive(mReceiveMutex);
    mAborting = true;
  }
  mSendWake.notify_all();
  mReceiveWake.notify_all();

  // The reader goes first: it is the only thread that starts heartbeats.
  if (mCoreSocket) mCoreSocket->Stop();
  {
    // The reader may have restarted the heartbeat after the flag was first cleared.
    std::lock_guard lock(mHeartThreadMutex);
    {
      std::lock_guard wait(mHeartWaitMutex);
      mIsHeartThreadRunning = false;
    }
    mHeartWake.notify_all();
    if (mHeartThread.joinable()) mHeartThread.join();
  }
  if (mSendThread.joinable()) mSendThread.join();
  if (mReceiveThread.joinable()) mReceiveThread.join();

  mHeart.Reset();
  if (mCoreSocket) {
    mCoreSocket->Dispose();
    mCoreSocket.reset();
  }
}

}  // namespace TBNetCore
