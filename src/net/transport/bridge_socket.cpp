#include "net/transport/bridge_socket.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "net/transport/core_socket.h"
#include "net/transport/disposal_reaper.h"
#include "net/transport/heartbeat_clock.h"
#include "net/transport/log_masking.h"
#include "net/transport/protocol_data.h"
#include "net/transport/socket_handshake.h"

namespace TBNetCore {
namespace {

using ordered_json = nlohmann::ordered_json;
using State = BridgeSocket::State;

// Disposal lets queued sends drain while they make progress: it gives up once no send has
// completed for kDisposeStall (a write that cannot complete), and in any case after
// kDisposeDrainLimit.
constexpr std::int64_t kDisposeStallMs = 50;
constexpr std::int64_t kDisposeDrainLimitMs = 1000;
// After a full drain the connection is closed gracefully, so the server reads the last sends
// before it learns of the close; this bounds how long a server that keeps sending can delay
// that.
constexpr auto kCloseLinger = std::chrono::milliseconds(1000);

InstructData MakeInstruct(const std::string& action, int version, std::string message) {
  InstructData cmd;
  cmd.action = action;
  cmd.version = version;
  cmd.message = std::move(message);
  return cmd;
}

}  // namespace

class BridgeSocket::Worker final : public SocketOwner, public Reapable {
 public:
  Worker(std::shared_ptr<SocketClock> clock, Timing timing, std::shared_ptr<std::atomic<bool>> onlineLiving)
      : mClock(std::move(clock)),
        mTiming(timing),
        mHeart(timing.heartSendInviteMs, timing.heartTimeoutMs),
        mOnlineLiving(std::move(onlineLiving)) {}

  ~Worker() override {
    // Reached only after Reap (or without threads ever started).
    if (mCoreSocket) mCoreSocket->Dispose();
  }

  bool Start(const std::string& ip, int port, const std::string& token, IReceiveHandle* handle);
  void Queue(InstructData cmd);
  bool SendDataTransit(InstructData cmd);
  bool SendHeart();
  bool SendAlive() { return SendDataTransit(MakeInstruct(Alive, 1, "")); }
  void HeartBreak(const std::string& code, const std::string& msg);
  void SetHandler(IReceiveHandle* handle);
  bool ReceivePacket(std::optional<ProtocolData> packet);

  // Dispose's part on the caller's thread: after it no callback runs or starts.
  void Detach();
  // The reaper's part: drain, stop, join, close.
  void Reap() override;
  bool Started() const { return mStarted; }

  State GetState() const { return mState.load(); }
  std::int64_t HeartTime() const { return mHeart.RoundTrip(); }
  std::string SessionId() const { return mCoreSocket ? mCoreSocket->SessionId() : std::string(); }

  // SocketOwner, from the connection's threads.
  void OnConnected() override;
  bool OnFrame(std::uint8_t* frame, std::size_t size) override;
  void OnFailure(const std::string& code, const std::string& msg) override;

 private:
  // Moves to `to` when the state is one of `from`; wakes the heartbeat thread on a change.
  bool Transition(std::initializer_list<State> from, State to, State* was = nullptr);
  void Deliver(InstructData instruct);
  void AnswerSync(const InstructData& instruct);
  // False when the connection has already been given up: the session must not take it as
  // live, since no heartbeat would ever report it dead.
  bool OnConnectSuccess(const InstructData& instruct);
  std::optional<std::vector<std::uint8_t>> PackForSending(InstructData cmd, const CoreSocket& socket);

  void RunSendThread();
  void RunReceiveThread();
  void RunHeartThread();

  const std::shared_ptr<SocketClock> mClock;
  const Timing mTiming;
  HeartbeatClock mHeart;
  const std::shared_ptr<std::atomic<bool>> mOnlineLiving;
  std::string mIp;
  // Made before any thread can reach it and kept until every thread is joined, so the
  // threads never see it change.
  std::unique_ptr<CoreSocket> mCoreSocket;
  bool mStarted = false;  // written by Init before the threads exist

  std::mutex mStateMutex;
  std::atomic<State> mState{State::Created};     // changed under mStateMutex
  std::int64_t mHandshakeDeadline = 0;           // under mStateMutex
  // Each worker thread's alarm is made before the thread starts, so a manual clock counts the
  // thread as busy until it first waits, and goes when the thread ends.
  std::unique_ptr<SocketClock::Alarm> mHeartAlarm;  // under mStateMutex

  std::mutex mSendMutex;
  // An empty entry is the end mark. It cannot be confused with anything that comes off the
  // wire or from Send, unlike an instruction with an empty action.
  std::deque<std::optional<InstructData>> mSendProcess;
  std::unique_ptr<SocketClock::Alarm> mSendAlarm;  // under mSendMutex
  SocketClock::Alarm* mDrainWatcher = nullptr;   // under mSendMutex: the reaper's, while it drains
  std::int64_t mLastSendAt = 0;                  // under mSendMutex: when a send last completed
  bool mSendGivenUp = false;                     // under mSendMutex: the reaper dropped the rest
  bool mSendDone = false;                        // under mSendMutex: the send worker has ended

  std::mutex mReceiveMutex;
  std::condition_variable mNoCallback;
  std::deque<std::optional<InstructData>> mReceiveProcess;  // empty entry: the end mark
  std::unique_ptr<SocketClock::Alarm> mReceiveAlarm;  // under mReceiveMutex
  IReceiveHandle* mReceiveHandle = nullptr;      // under mReceiveMutex
  int mCallbacksInFlight = 0;                    // under mReceiveMutex

  std::int64_t mDisposedAt = 0;  // written by Detach before the reaper sees this worker

  std::thread mSendThread;
  std::thread mReceiveThread;
  std::thread mHeartThread;
};

// ---- the worker ----

bool BridgeSocket::Worker::Transition(std::initializer_list<State> from, State to, State* was) {
  std::lock_guard lock(mStateMutex);
  const State now = mState.load();
  if (was) *was = now;
  if (std::find(from.begin(), from.end(), now) == from.end()) return false;
  mState = to;
  if (to == State::Connected) mHandshakeDeadline = mClock->NowMs() + mTiming.handshakeTimeoutMs;
  if (mHeartAlarm) mHeartAlarm->Wake();
  return true;
}

bool BridgeSocket::Worker::Start(const std::string& ip, int port, const std::string& token,
                                 IReceiveHandle* handle) {
  if (!Transition({State::Created}, State::Connecting)) return false;
  Log::i("初始化socket ip: " + ip + " 端口：" + std::to_string(port) + " 识别码：" + torv::net::MaskSecret(token));
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveHandle = handle;
  }
  mIp = ip;
  mCoreSocket = std::make_unique<CoreSocket>();
  mStarted = true;
  {
    std::lock_guard lock(mStateMutex);
    mHeartAlarm = std::make_unique<SocketClock::Alarm>(mClock);
  }
  {
    std::lock_guard lock(mSendMutex);
    mSendAlarm = std::make_unique<SocketClock::Alarm>(mClock);
  }
  {
    std::lock_guard lock(mReceiveMutex);
    mReceiveAlarm = std::make_unique<SocketClock::Alarm>(mClock);
  }
  Log::i("开启收发线程");
  mSendThread = std::thread(&Worker::RunSendThread, this);
  mReceiveThread = std::thread(&Worker::RunReceiveThread, this);
  mHeartThread = std::thread(&Worker::RunHeartThread, this);
  mCoreSocket->Init(ip, port, token, this);
  return true;
}

void BridgeSocket::Worker::Queue(InstructData cmd) {
  std::lock_guard lock(mSendMutex);
  mSendProcess.emplace_back(std::move(cmd));
  if (mSendAlarm) mSendAlarm->Wake();
}

std::optional<std::vector<std::uint8_t>> BridgeSocket::Worker::PackForSending(InstructData cmd,
                                                                              const CoreSocket& socket) {
  cmd.token = socket.SessionId();
  cmd.genKey();
  ProtocolData packet;
  packet.addInstructs(std::move(cmd));
  return packet.convert();
}

bool BridgeSocket::Worker::SendDataTransit(InstructData cmd) {
  CoreSocket* socket = mCoreSocket.get();
  if (!socket || !socket->IsUsable()) return false;
  const auto frame = PackForSending(std::move(cmd), *socket);
  return frame && socket->SendData(*frame);
}

bool BridgeSocket::Worker::SendHeart() {
  ordered_json heart;
  heart["t"] = mHeart.RoundTrip();
  heart["r"] = mOnlineLiving->load() ? 1 : 0;
  CoreSocket* socket = mCoreSocket.get();
  if (!socket || !socket->IsUsable()) return false;
  const auto frame = PackForSending(MakeInstruct("heart", 1, heart.dump()), *socket);
  if (!frame) return false;
  // Waiting for the write lock would stall this thread for as long as a write that cannot
  // complete, and with it the time-out that detects exactly that.
  const CoreSocket::WriteOutcome outcome = socket->TrySendData(*frame);
  if (outcome == CoreSocket::WriteOutcome::Busy) Log::w("previous write still in progress, heartbeat skipped");
  return outcome == CoreSocket::WriteOutcome::Written;
}

void BridgeSocket::Worker::HeartBreak(const std::string& code, const std::string& msg) {
  ordered_json notice;
  notice["ret"] = 1;
  notice["data"]["code"] = code;
  notice["data"]["msg"] = msg;
  Deliver(MakeInstruct(Notify, 1, notice.dump()));
}

void BridgeSocket::Worker::Deliver(InstructData instruct) {
  std::lock_guard lock(mReceiveMutex);
  mReceiveProcess.emplace_back(std::move(instruct));
  if (mReceiveAlarm) mReceiveAlarm->Wake();
}

void BridgeSocket::Worker::SetHandler(IReceiveHandle* handle) {
  std::lock_guard lock(mReceiveMutex);
  if (mState == State::Disposed) return;
  mReceiveHandle = handle;
}

void BridgeSocket::Worker::OnConnected() {
  if (Transition({State::Connecting}, State::Connected)) Log::i("socket connected, waiting for connect.success");
}

void BridgeSocket::Worker::OnFailure(const std::string& code, const std::string& msg) {
  Transition({State::Connecting, State::Connected, State::Live}, State::Failed);
  HeartBreak(code, msg);
}

bool BridgeSocket::Worker::OnFrame(std::uint8_t* frame, std::size_t size) {
  return ReceivePacket(ProtocolData::convertInPlace(frame, size));
}

void BridgeSocket::Worker::AnswerSync(const InstructData& instruct) {
  const HandshakeRead answer = AnswerChallenge(instruct.message.value_or(""));
  if (!answer.value) {
    Log::e(answer.problem);
    return;
  }
  SendDataTransit(MakeInstruct("sync", 1, *answer.value));
}

bool BridgeSocket::Worker::OnConnectSuccess(const InstructData& instruct) {
  if (mState == State::Failed) return false;
  const HandshakeRead token = ConnectSuccessToken(instruct.message.value_or(""));
  if (token.value && mCoreSocket) {
    mCoreSocket->SetSessionId(*token.value);
  } else {
    Log::w(token.problem);
  }
  Log::i("socket 连接成功！");
  // A heartbeat that is already running keeps its reference times: only what is
  // outstanding is forgotten.
  mHeart.MarkAnswered();
  mHeart.Start(mClock->NowMs());
  State was = State::Created;
  if (!Transition({State::Connected, State::Live}, State::Live, &was)) return was != State::Failed;
  if (was == State::Live) Log::i("停止当前心跳包！");
  Log::i("开启新的心跳包！");
  return true;
}

bool BridgeSocket::Worker::ReceivePacket(std::optional<ProtocolData> packet) {
  if (!packet) return false;
  for (InstructData& instruct : packet->instructs) {
    const std::string& action = instruct.action;
    if (action.empty()) {
      // Nothing can be addressed to an empty action, and a listener keyed by it would be a
      // mistake; the rest of the packet is still good.
      Log::e("instruction without an action dropped (" + std::to_string(instruct.message.value_or("").size()) +
             " bytes)");
      continue;
    }
    if (action == "sync") {
      AnswerSync(instruct);
      continue;
    }
    if (action == ConnectSuccess) {
      if (!OnConnectSuccess(instruct)) {
        Log::w("connect.success after the connection was given up, dropped");
        continue;
      }
    } else if (action == KeepAlive) {
      SendAlive();
    } else if (action == Heart) {
      mHeart.Answered(mClock->NowMs());
    }
    Deliver(std::move(instruct));
  }
  return true;
}

void BridgeSocket::Worker::RunHeartThread() {
  SocketClock::Alarm* alarm;
  {
    std::lock_guard lock(mStateMutex);
    alarm = mHeartAlarm.get();
  }
  for (;;) {
    State state;
    std::int64_t handshakeDeadline;
    {
      std::lock_guard lock(mStateMutex);
      state = mState;
      handshakeDeadline = mHandshakeDeadline;
    }
    if (state == State::Disposed) break;
    const std::int64_t now = mClock->NowMs();
    std::int64_t wakeAt = SocketClock::kNever;
    if (state == State::Connected) {
      if (now >= handshakeDeadline) {
        // Accepted, but never let in: the same outcome as a connection that failed.
        if (Transition({State::Connected}, State::Failed) && mCoreSocket->GiveUp()) {
          HeartBreak("connect.fail", "connect ip [" + mIp + "] fail.");
        }
        continue;
      }
      wakeAt = handshakeDeadline;
    } else if (state == State::Live) {
      const HeartAction next = mHeart.Tick(now);
      if (next == HeartAction::Timeout) {
        // The connection is given up here: a write stuck behind a server that stopped
        // reading is woken, and a failure noticed later on this connection raises no second
        // notice.
        if (Transition({State::Live}, State::Failed) && mCoreSocket->GiveUp()) {
          HeartBreak("timeout", "send heart timeout.");
        }
        continue;
      }
      if (next == HeartAction::Send) SendHeart();
      wakeAt = mHeart.NextTick();
    }
    alarm->WaitUntil(wakeAt);
  }
  std::lock_guard lock(mStateMutex);
  mHeartAlarm.reset();
}

void BridgeSocket::Worker::RunSendThread() {
  SocketClock::Alarm* alarm;
  {
    std::lock_guard lock(mSendMutex);
    alarm = mSendAlarm.get();
  }
  // The end mark queued by Dispose ends this worker, so everything queued before disposal
  // still goes out, unless the reaper has given up on the connection.
  bool givenUp = false;
  for (;;) {
    std::optional<InstructData> cmd;
    bool have = false;
    {
      std::lock_guard lock(mSendMutex);
      if (!mSendProcess.empty()) {
        cmd = std::move(mSendProcess.front());
        mSendProcess.pop_front();
        have = true;
        givenUp = mSendGivenUp;
      }
    }
    if (!have) {
      alarm->WaitUntil(SocketClock::kNever);
      continue;
    }
    if (!cmd) break;
    try {
      SendDataTransit(std::move(*cmd));
    } catch (const std::exception& e) {
      Log::e(e.what());
    }
    std::lock_guard lock(mSendMutex);
    mLastSendAt = mClock->NowMs();
    if (mDrainWatcher) mDrainWatcher->Wake();
  }
  Log::w(givenUp ? "停止发送线程" : "空数据，停止发送线程");
  std::lock_guard lock(mSendMutex);
  mSendDone = true;
  mSendAlarm.reset();
  if (mDrainWatcher) mDrainWatcher->Wake();
}

void BridgeSocket::Worker::RunReceiveThread() {
  SocketClock::Alarm* alarm;
  {
    std::lock_guard lock(mReceiveMutex);
    alarm = mReceiveAlarm.get();
  }
  for (;;) {
    std::optional<InstructData> cmd;
    IReceiveHandle* handle = nullptr;
    bool have = false;
    {
      std::lock_guard lock(mReceiveMutex);
      if (!mReceiveProcess.empty()) {
        cmd = std::move(mReceiveProcess.front());
        mReceiveProcess.pop_front();
        have = true;
        handle = mReceiveHandle;
        if (cmd && handle) ++mCallbacksInFlight;
      }
    }
    if (!have) {
      alarm->WaitUntil(SocketClock::kNever);
      continue;
    }
    if (!cmd) break;
    if (!handle) {
      Log::e("no receive handler, dropped: " + cmd->action);
      continue;
    }
    // Outside the queue's lock, so the handler may raise a notice, replace itself or dispose
    // the worker. Dispose waits for the count to drop instead.
    std::string failure;
    try {
      handle->SocketDataCallback(cmd->action, cmd->message.value_or(""));
    } catch (const std::exception& e) {
      failure = e.what();
    }
    {
      std::lock_guard lock(mReceiveMutex);
      --mCallbacksInFlight;
    }
    mNoCallback.notify_all();
    if (!failure.empty()) Log::e("receive handler failed, dropped: " + cmd->action + ": " + failure);
  }
  Log::w("空数据，停止接收线程");
  std::lock_guard lock(mReceiveMutex);
  mReceiveAlarm.reset();
}

void BridgeSocket::Worker::Detach() {
  // Disposed first: a handler that tries to install another one from its callback while we
  // wait for it is refused from here on.
  mOnlineLiving->store(false);
  mDisposedAt = mClock->NowMs();
  {
    std::lock_guard lock(mStateMutex);
    mState = State::Disposed;
    if (mHeartAlarm) mHeartAlarm->Wake();
  }
  {
    std::unique_lock lock(mReceiveMutex);
    mReceiveHandle = nullptr;
    // A callback that disposes the worker is itself in flight; it ends by returning.
    if (mCallbacksInFlight > 0 && std::this_thread::get_id() != mReceiveThread.get_id()) {
      lock.unlock();
      Log::i("waiting for the receive handler to return");
      lock.lock();
      mNoCallback.wait(lock, [this] { return mCallbacksInFlight == 0; });
    }
  }
  if (!mStarted) return;
  Log::i("清除发送队列！");
  {
    std::lock_guard lock(mSendMutex);
    mSendProcess.emplace_back(std::nullopt);
    if (mSendAlarm) mSendAlarm->Wake();
  }
  Log::i("清除接收队列！");
  std::lock_guard lock(mReceiveMutex);
  mReceiveProcess.emplace_back(std::nullopt);
  if (mReceiveAlarm) mReceiveAlarm->Wake();
}

void BridgeSocket::Worker::Reap() {
  // Queued sends go out while they make progress.
  bool drained = true;
  std::size_t dropped = 0;
  {
    SocketClock::Alarm alarm(mClock);
    std::unique_lock lock(mSendMutex);
    mDrainWatcher = &alarm;
    const std::int64_t limit = mDisposedAt + kDisposeDrainLimitMs;
    while (!mSendDone) {
      const std::int64_t stallAt = std::max(mDisposedAt, mLastSendAt) + kDisposeStallMs;
      const std::int64_t giveUpAt = std::min(stallAt, limit);
      if (mClock->NowMs() >= giveUpAt) break;
      lock.unlock();
      alarm.WaitUntil(giveUpAt);
      lock.lock();
    }
    mDrainWatcher = nullptr;
    if (!mSendDone) {
      drained = false;
      dropped = mSendProcess.empty() ? 0 : mSendProcess.size() - 1;
      mSendProcess.clear();
      mSendProcess.emplace_back(std::nullopt);
      mSendGivenUp = true;
      if (mSendAlarm) mSendAlarm->Wake();
    }
  }
  if (!drained) Log::w("sends not drained, " + std::to_string(dropped) + " dropped");
  Log::i("停止收发和心跳线程");
  // A connection that failed or was given up has nothing more to deliver.
  const bool linger = drained && mCoreSocket->IsUsable();
  // The connection goes first: that wakes a write that cannot complete and ends the reader,
  // the only thread that still adds to the receive queue.
  mCoreSocket->Stop();
  mHeartThread.join();
  mSendThread.join();
  mReceiveThread.join();
  std::deque<std::optional<InstructData>> left;
  {
    std::lock_guard lock(mReceiveMutex);
    left.swap(mReceiveProcess);
  }
  for (const auto& cmd : left) {
    if (cmd) Log::e("no receive handler, dropped: " + cmd->action);
  }
  mHeart.Reset();
  mCoreSocket->Dispose(linger ? kCloseLinger : std::chrono::milliseconds(0));
}

// ---- the handle ----

BridgeSocket::BridgeSocket(std::int64_t heartSendInviteMs, std::int64_t heartTimeoutMs)
    : BridgeSocket(SteadySocketClock::Shared(), Timing{heartSendInviteMs, heartTimeoutMs, heartTimeoutMs}) {}

BridgeSocket::BridgeSocket(std::shared_ptr<SocketClock> clock, Timing timing)
    : mWorker(std::make_shared<Worker>(clock ? std::move(clock) : SteadySocketClock::Shared(), timing,
                                       IsOnlineLiving.mValue)) {}

BridgeSocket::~BridgeSocket() { Dispose(); }

std::shared_ptr<BridgeSocket::Worker> BridgeSocket::Current() const {
  std::lock_guard lock(mWorkerMutex);
  return mWorker;
}

void BridgeSocket::Init(const std::string& pIp, int pPort, const std::string& token, IReceiveHandle* pReceiveHandle) {
  const auto worker = Current();
  if (!worker || !worker->Start(pIp, pPort, token, pReceiveHandle)) {
    Log::w("socket already initialised or disposed, Init ignored");
  }
}

bool BridgeSocket::Send(const std::string& action) { return Send(action, 1, ""); }

bool BridgeSocket::Send(const std::string& action, const std::string& data) { return Send(action, 1, data); }

bool BridgeSocket::Send(const std::string& action, int version, const std::string& data) {
  InstructData cmd = MakeInstruct(action, version, data);
  cmd.genKey();
  if (const auto worker = Current()) worker->Queue(std::move(cmd));
  return true;
}

bool BridgeSocket::SendDataTransit(InstructData cmd) {
  const auto worker = Current();
  return worker && worker->SendDataTransit(std::move(cmd));
}

void BridgeSocket::RegReceiveListener(IReceiveHandle* pReceiveHandle) {
  if (const auto worker = Current()) worker->SetHandler(pReceiveHandle);
}

bool BridgeSocket::SendHeart() {
  const auto worker = Current();
  return worker && worker->SendHeart();
}

bool BridgeSocket::SendAlive() {
  const auto worker = Current();
  return worker && worker->SendAlive();
}

void BridgeSocket::HeartBreak(const std::string& code, const std::string& msg) {
  if (const auto worker = Current()) worker->HeartBreak(code, msg);
}

bool BridgeSocket::ReceiveData(std::vector<std::uint8_t> bytes) {
  const auto worker = Current();
  return worker && worker->ReceivePacket(ProtocolData::convertInPlace(bytes.data(), bytes.size()));
}

void BridgeSocket::Dispose() {
  std::shared_ptr<Worker> worker;
  {
    std::lock_guard lock(mWorkerMutex);
    worker = std::move(mWorker);
  }
  if (!worker) return;
  worker->Detach();
  if (worker->Started()) DisposalReaper::Instance().Add(std::move(worker));
}

void BridgeSocket::WaitForDisposals() { DisposalReaper::Instance().WaitIdle(); }

BridgeSocket::State BridgeSocket::GetState() const {
  const auto worker = Current();
  return worker ? worker->GetState() : State::Disposed;
}

std::int64_t BridgeSocket::HeartTime() const {
  const auto worker = Current();
  return worker ? worker->HeartTime() : 0;
}

std::string BridgeSocket::SessionId() const {
  const auto worker = Current();
  return worker ? worker->SessionId() : std::string();
}

}  // namespace TBNetCore
