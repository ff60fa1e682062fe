#include "net/transport/online_net_controller.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include "base/color.h"
#include "base/deployment_settings.h"
#include "base/log.h"
#include "net/transport/digests.h"
#include "net/transport/log_masking.h"
#include "net/transport/message_depth.h"
#include "runtime/runtime.h"

namespace TBNetCore {
namespace {

using ordered_json = nlohmann::ordered_json;
using torv::runtime::Runtime;
using torv::runtime::WaitSeconds;

// Local time in the long time format, "HH:mm:ss".
std::string LongTime() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// "coupon.push" → "coupon_push_Callback".
std::string HandlerName(const std::string& action) {
  std::string name = action;
  std::replace(name.begin(), name.end(), '.', '_');
  return name + "_Callback";
}

}  // namespace

OnlineNetController::~OnlineNetController() {
  // A worker still running would hand instructions to a controller that is going away.
  if (mSocket) {
    mSocket->Dispose();
    mSocket.reset();
  }
}

void OnlineNetController::SetSocketWorkerFactory(SocketWorkerFactory factory) { mSocketFactory = std::move(factory); }

void OnlineNetController::StartSocketWorker(const std::string& ip, int port, const std::string& token) {
  if (mSocket) {
    mSocket->Dispose();
    mSocket.reset();
  }
  mSocket = mSocketFactory ? mSocketFactory() : std::make_unique<BridgeSocket>();
  if (mSocket) mSocket->Init(ip, port, token, this);
}

void OnlineNetController::Awake() {
  // The runtime's posted-work queue runs every frame; the socket threads reach it through
  // this pointer, which is fixed before any socket exists.
  mRuntime = &GetRuntime();
  mSelf = GetRef<OnlineNetController>();
}

void OnlineNetController::OnDestroy() { Dispose(); }

std::string OnlineNetController::ListenKey(const std::string& action) {
  if (action.find(".back") != std::string::npos || action.find(".push") != std::string::npos) {
    Log::w("发现一个带有back或者push字段的注册监听" + action);
    return action;
  }
  if (action == "chat.msg.receive") return action;
  return action + ".back";
}

void OnlineNetController::Reg_Callback(const std::string& action, torv::runtime::SceneObject& target,
                                       Del_NetDataCallback callback, bool fireOnce) {
  const std::string key = ListenKey(action);
  const torv::runtime::ObjectRef ref = target.GetRef();
  {
    std::lock_guard lock(mListenersLock);
    auto& list = mListeners[key];
    auto found = std::find_if(list.rbegin(), list.rend(), [&](const ListenTarget& e) { return e.Target == ref; });
    if (found != list.rend()) {
      found->FireOnce = fireOnce;
      found->Callback = std::move(callback);
    } else {
      list.push_back(ListenTarget{ref, fireOnce, std::move(callback), mNextListenerId++});
    }
  }
  Log::i("|" + target.Name() + "| 注册监听动作：|" + key + "|");
}

void OnlineNetController::UnReg_Callback(const std::string& action, torv::runtime::SceneObject& target) {
  const torv::runtime::ObjectRef ref = target.GetRef();
  std::lock_guard lock(mListenersLock);
  auto it = mListeners.find(action);
  if (it == mListeners.end()) return;
  auto& list = it->second;
  auto found = std::find_if(list.rbegin(), list.rend(), [&](const ListenTarget& e) { return e.Target == ref; });
  if (found != list.rend()) list.erase(std::next(found).base());
}

std::vector<ListenTarget> OnlineNetController::ListenersOf(const std::string& key) const {
  std::lock_guard lock(mListenersLock);
  auto it = mListeners.find(key);
  return it == mListeners.end() ? std::vector<ListenTarget>{} : it->second;
}

bool OnlineNetController::SocketDataCallback(const std::string& action, const std::string& data) {
  if (!mRuntime) {
    Log::e("no main-thread queue, dropped: " + action);
    return true;
  }
  // The work holds a weak handle: if the controller is gone by the next frame, it is dropped.
  mRuntime->Post([self = mSelf, item = ActionData{action, data}] {
    if (OnlineNetController* controller = self.Get()) controller->UpdateMainThread(item);
  });
  return true;
}

void OnlineNetController::UpdateMainThread(const ActionData& actionData) {
  const std::string& action = actionData.action;
  // One parsed tree serves the stream, DecodeData and every listener, by reference.
  SubjectForPavoSocket reply{0, action, ordered_json()};
  ordered_json& tree = reply.data;
  // A message that does not parse gets no stream error of its own: the empty tree has no
  // "ret", so the error below covers it. A second error would end the stream that the first
  // had just renewed, failing a consumer that is already waiting for the next reply.
  bool tooDeep = false;
  try {
    tree = ParseReceivedMessage(actionData.msg);
  } catch (const MessageTooDeepError& e) {
    Log::e(std::string("解析数据出错啦: ") + e.what());
    tree = ordered_json::object();
    tooDeep = true;
  } catch (const std::exception& e) {
    Log::e(std::string("解析数据出错啦: ") + e.what());
    tree = ordered_json::object();
  }

  static const ordered_json kNoData = ordered_json::object();
  int ret = 0;
  const ordered_json* data = &kNoData;
  if (tree.is_object()) {
    auto r = tree.find("ret");
    if (r != tree.end() && r->is_number_integer()) ret = r->get<int>();
    auto d = tree.find("data");
    if (d != tree.end()) data = &*d;
  }

  // Masking walks the message: only worth it when the line is kept, and never for a message
  // too deep to walk safely.
  if (Log::EnableLog) {
    const std::string shown = tooDeep ? "(" + std::to_string(actionData.msg.size()) + " bytes, too deep)"
                                      : torv::net::MaskSecretsInParsed(tree, actionData.msg);
    Log::i(LongTime() + " : < '" + action + "' > back data: " + shown, torv::Color::Red());
  }

  if (ret == 1) {
    reply.result = 1;
    mSocktSubject.OnNext(reply);
  } else {
    mSocktSubject.OnError();
  }

  Runtime::Guard("DecodeData", [&] { DecodeData(ret, action, *data); });

  std::lock_guard lock(mListenersLock);
  auto it = mListeners.find(action);
  if (it == mListeners.end()) return;
  // Named handlers take the plain JSON type: converted once, on first need, for all of them.
  std::optional<nlohmann::json> handlerArgument;
  // Walk a snapshot from the last entry to the first, checking each against the live list:
  // callbacks may register or remove listeners meanwhile. Entries added during the walk are
  // not in the snapshot, so they wait for the next reply.
  std::vector<std::uint64_t> order;
  order.reserve(it->second.size());
  for (const ListenTarget& e : it->second) order.push_back(e.id);
  for (auto id = order.rbegin(); id != order.rend(); ++id) {
    auto live = mListeners.find(action);
    if (live == mListeners.end()) return;
    auto& list = live->second;
    auto entry = std::find_if(list.begin(), list.end(), [&](const ListenTarget& e) { return e.id == *id; });
    if (entry == list.end()) continue;
    if (!entry->Target.IsUsable()) {
      list.erase(entry);
      continue;
    }
    ListenTarget current = *entry;  // the callback may change the registry under us
    if (current.FireOnce) list.erase(entry);
    if (current.Callback) {
      Runtime::Guard(action.c_str(), [&] { current.Callback(tree); });
    } else if (torv::runtime::SceneObject* target = current.Target.Get()) {
      if (!handlerArgument) handlerArgument = tree;
      Runtime::Guard(action.c_str(), [&] { target->InvokeHandler(HandlerName(action), *handlerArgument); });
    }
  }
}

void OnlineNetController::DecodeData(int, const std::string&, const ordered_json&) {}

void OnlineNetController::InitOnlineScocket() {}

void OnlineNetController::Dispose() {
  IsSocketConnected.SetValue(false);
  if (mSocket) {
    mSocket->Dispose();
    mSocket.reset();
  }
}

void OnlineNetController::Reconnect() {
  Log::i("重连被调用", torv::Color::Yellow());
  if (IsReconnecting.Value()) {
    Log::i("已经在尝试重新建立连接");
    return;
  }
  IsReconnecting.SetValue(true);
  // A loop stopped by StopReconnect may still sit in one of its waits; it must not wake up
  // next to the new one and reconnect twice per round.
  if (mReconnectSequence != 0) StopSequence(mReconnectSequence);
  mReconnectSequence = StartSequence(ReconnectLoop());
}

void OnlineNetController::StopReconnect() { IsReconnecting.SetValue(false); }

// One round per pass: while connected it only waits; otherwise it drops the old connection,
// pauses, opens a new one and gives it time to be accepted.
//
//   check ──(flag cleared or 800 rounds)──▶ end (flag cleared)
//     │
//     ├─ connected ──▶ wait 6 s ──▶ check
//     └─ not connected ──▶ Dispose ─▶ wait 1 s ─▶ InitOnlineScocket ─▶ wait 6 s ──▶ check
torv::runtime::Sequence OnlineNetController::ReconnectLoop() {
  int round = 0;
  while (IsReconnecting.Value() && round < kMaxReconnectRounds) {
    ++round;
    Log::i("尝试重新连接第 " + std::to_string(round) + " 次");
    if (IsSocketConnected.Value()) {
      co_await WaitSeconds(kReconnectWait);
      continue;
    }
    Log::i("开始重新建立连接...");
    Dispose();
    co_await WaitSeconds(kReconnectPause);
    InitOnlineScocket();
    co_await WaitSeconds(kReconnectWait);
  }
  if (round >= kMaxReconnectRounds && !IsSocketConnected.Value()) Log::e("尝试重新连接失败");
  // The loop is over either way; a later failure must be able to start it again.
  IsReconnecting.SetValue(false);
  mReconnectSequence = 0;
}

void OnlineNetController::LogSendToSocket(const std::string& action, const std::string& message) {
  if (!Log::EnableLog) return;  // masking would parse and copy every request for nothing
  Log::i(LongTime() + " : Send To Socket: **** <'" + action + "'> by time with" + torv::net::MaskSecretsInText(message),
         torv::Color::Green());
}

FormTable OnlineNetController::MakeURLData(const std::vector<FormValue>& datas) {
  return TBNetCore::MakeURLData(datas);
}

FormTable OnlineNetController::MakeURLDataWithoutMd5(const std::vector<FormValue>& datas) {
  return TBNetCore::MakeURLDataWithoutMd5(datas);
}

std::string OnlineNetController::GetFromString(const std::vector<FormValue>& values) {
  return ValueListSignature(values, torv::DeploymentSettings::Current().sharedKey);
}

}  // namespace TBNetCore
