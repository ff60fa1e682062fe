#pragma once
// The bridge between the socket threads and the app: every received instruction is moved to
// the main thread, decoded, and handed in this order to the reply stream, to DecodeData (the
// session manager's own reactions) and to the listeners registered for its action name.
// It also owns the reconnect loop and the signed form helpers. The session manager derives
// from it.
//
// Threads: SocketDataCallback is the only operation called off the main thread, and it only
// posts. Everything else, listener callbacks included, runs on the main thread; the registry
// lock is re-entrant so a callback may register or remove listeners.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/transport/bridge_socket.h"
#include "net/transport/receive_handle.h"
#include "net/transport/socket_worker.h"
#include "net/transport/reply_stream.h"
#include "net/transport/url_data.h"
#include "runtime/component.h"
#include "runtime/object_ref.h"
#include "runtime/scene_object.h"
#include "runtime/sequence.h"
#include "runtime/rx/reactive_property.h"

namespace TBNetCore {

// A listener's callback: the whole decoded reply {"ret", "data"}.
using Del_NetDataCallback = std::function<void(const nlohmann::ordered_json&)>;

struct ListenTarget {
  torv::runtime::ObjectRef Target;
  bool FireOnce = false;
  Del_NetDataCallback Callback;  // may be empty: the target's named handler is called instead
  std::uint64_t id = 0;          // identifies the entry while the registry changes under a walk
};

// One received instruction on its way to the main thread.
struct ActionData {
  std::string action;
  std::string msg;
};

class OnlineNetController : public torv::runtime::Component, public IReceiveHandle {
 public:
  // Rounds after which the reconnect loop gives up.
  static constexpr int kMaxReconnectRounds = 800;
  static constexpr double kReconnectPause = 1.0;  // seconds between disposal and reconnecting
  static constexpr double kReconnectWait = 6.0;   // seconds a round waits for the outcome

  OnlineNetController() = default;
  ~OnlineNetController() override;

  ReplyStream mSocktSubject;

  // How each connection attempt gets its socket worker: the real BridgeSocket unless a test
  // installs another. Takes effect from the next attempt.
  void SetSocketWorkerFactory(SocketWorkerFactory factory);
  // The current attempt's worker; null after Dispose.
  ISocketWorker* Socket() const { return mSocket.get(); }

  torv::rx::ReactiveProperty<bool> IsLoginOther{false};
  torv::rx::ReactiveProperty<bool> IsReconnecting{false};
  torv::rx::ReactiveProperty<bool> IsSocketConnected{false};

  // Listeners. Plain action names are filed under action + ".back"; names with ".back" or
  // ".push" (with a warning) and "chat.msg.receive" as they are. Registering again for the
  // same key and target replaces that entry's callback and fireOnce.
  void Reg_Callback(const std::string& action, torv::runtime::SceneObject& target,
                    Del_NetDataCallback callback, bool fireOnce = false);
  // Removes the last entry for the target under exactly this key (no ".back" appended).
  void UnReg_Callback(const std::string& action, torv::runtime::SceneObject& target);
  static std::string ListenKey(const std::string& action);

  // From the socket's receive worker: posts the dispatch to the main thread.
  bool SocketDataCallback(const std::string& action, const std::string& data) override;
  // The dispatch of one instruction, on the main thread.
  void UpdateMainThread(const ActionData& actionData);

  virtual void DecodeData(int result, const std::string& action, const nlohmann::ordered_json& data);
  virtual void InitOnlineScocket();

  void Reconnect();
  void StopReconnect();

  virtual void Dispose();

 protected:
  // Replaces the current worker (disposing the previous one) with a fresh one from the
  // factory, started towards ip:port.
  void StartSocketWorker(const std::string& ip, int port, const std::string& token);
  bool HasSocketWorker() const { return mSocket != nullptr; }

 public:

  // Signed form tables for the HTTP requests (flat key, value, key, value ... lists).
  static FormTable MakeURLData(const std::vector<FormValue>& datas);
  static FormTable MakeURLDataWithoutMd5(const std::vector<FormValue>& datas);
  // The value-list signature with the installed shared key; "" for no values.
  static std::string GetFromString(const std::vector<FormValue>& values);

  // The session manager's line for every request it sends, in green, with passwords, push
  // and session tokens masked (also inside the envelope's "data" text).
  static void LogSendToSocket(const std::string& action, const std::string& message);

  // The key's entries, for tests and diagnostics.
  std::vector<ListenTarget> ListenersOf(const std::string& key) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  torv::runtime::Sequence ReconnectLoop();

  std::unique_ptr<ISocketWorker> mSocket;
  SocketWorkerFactory mSocketFactory;

  mutable std::recursive_mutex mListenersLock;
  std::map<std::string, std::vector<ListenTarget>> mListeners;
  std::uint64_t mNextListenerId = 1;

  torv::runtime::Runtime* mRuntime = nullptr;  // set on the main thread before any socket exists
  torv::runtime::Ref<OnlineNetController> mSelf;
  torv::runtime::SequenceId mReconnectSequence = 0;
};

}  // namespace TBNetCore
