#pragma once
// How screens and services connect to and disconnect from the server without touching the
// session manager: two streams for the outcome, and on every accepted connection the request
// queue's push subscriptions (cancelled again when reconnecting has finally failed).

#include <cstdint>

#include "net/session/push_subscriptions.h"
#include "runtime/object_ref.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class NativeNetManager;

class ServerConnectionService {
 public:
  // The single instance, made on first use; it adds its handlers to the session manager's
  // events then (beside any others).
  static ServerConnectionService& Instance();

  // Where the session manager comes from (the root manager installs it); it may hand out a
  // new one after the last was destroyed.
  using SessionSource = NativeNetManager& (*)();
  static void SetSessionSource(SessionSource source);

  // The request queue's pushes; set once at start-up. Without it nothing is subscribed.
  void SetPushSubscriptions(IPushSubscriptions* subscriptions) { mPushSubscriptions = subscriptions; }

  // Asks the session manager for routes and a connection; the outcome arrives on the streams.
  void ConnectToServer();
  // Ends the session manager's connection.
  void DisconnectServer();

  torv::rx::Subject<torv::rx::Unit> OnConnected;        // once per accepted connection
  torv::rx::Subject<torv::rx::Unit> OnConnectedFailed;  // reconnecting has finally failed

  // Set by every accepted connection; only DisconnectServer clears it, a broken connection
  // does not.
  bool IsConnectionEstablished() const { return mIsConnectionEstablished; }
  bool IsConnectionTimeouted() const { return mIsConnectionTimeouted; }

  // Tests start each case from no instance.
  static void ResetForTesting();

  ~ServerConnectionService();
  ServerConnectionService(const ServerConnectionService&) = delete;
  ServerConnectionService& operator=(const ServerConnectionService&) = delete;

 private:
  ServerConnectionService() = default;
  // Adds the handlers to the current session manager, once per manager: after a forced
  // upgrade the root manager makes a new one.
  NativeNetManager& Bind();
  void OnSuccessConnect();
  void OnFailedReconnect();

  IPushSubscriptions* mPushSubscriptions = nullptr;
  torv::runtime::Ref<NativeNetManager> mBound;
  torv::rx::Disposable mConnectHandler;
  torv::rx::Disposable mFailHandler;
  bool mIsConnectionEstablished = false;
  bool mIsConnectionTimeouted = false;
};
