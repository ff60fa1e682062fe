#pragma once
// A socket worker without socket or threads, for tests of what sits above the transport. It
// records every instruction the session queues on it, with the app's envelope decoded, and
// plays the server's side from a script: accepting or failing the attempt, answering named
// requests, pushing instructions. Whatever it hands over goes through the runtime and reaches
// the session's handle on a later frame, never inside Send, so a caller sees the waiting
// state a real server gives it and a reply cannot overtake the request that asked for it.
//
//   torv::test::FakeSocketWorkers workers(*nm);     // every attempt of nm gets a fake
//   nm->InitOnlineScocket(route);
//   workers.Latest()->Accept();                      // "connect.success", next frame
//   workers.Latest()->Answer("player.list", R"({"ret":1,"data":[]})");

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/transport/online_net_controller.h"
#include "net/transport/socket_worker.h"
#include "runtime/runtime.h"

namespace torv::test {

class FakeSocketWorker final : public TBNetCore::ISocketWorker {
 public:
  using Json = nlohmann::ordered_json;

  // The app's request envelope, read back from what was sent.
  struct Envelope {
    std::string name;
    std::int64_t id = 0;
    std::string data;  // the parameter object's JSON text, "" for none
    Json params;       // that text parsed; null when it is empty
  };
  struct Sent {
    std::string action;
    std::string data;
    std::optional<Envelope> envelope;  // absent when `data` is not an envelope
    // The envelope's name when there is one, else the action.
    const std::string& Name() const { return envelope ? envelope->name : action; }
  };
  // One instruction the fake hands over, after `delay` seconds of the runtime's real time
  // (0: on the next frame).
  struct Reply {
    std::string action;
    std::string message;
    double delay = 0.0;
  };

  static constexpr const char* kAccepted = R"({"ret":1,"data":{}})";

  // What a factory wants to hear of each worker: when it is started, when it is gone.
  struct Hooks {
    std::function<void(FakeSocketWorker&)> started;
    std::function<void(FakeSocketWorker*)> destroyed;
  };

  // Hands over through `runtime`, which must outlive the scheduled deliveries' frames (the
  // usual case: the worker belongs to a component of that runtime).
  explicit FakeSocketWorker(runtime::Runtime& runtime, Hooks hooks = {});
  ~FakeSocketWorker() override;
  FakeSocketWorker(const FakeSocketWorker&) = delete;
  FakeSocketWorker& operator=(const FakeSocketWorker&) = delete;

  void Init(const std::string& ip, int port, const std::string& token, TBNetCore::IReceiveHandle* handle) override;
  // Records the instruction and schedules the scripted answer to its name, if any. False
  // (and nothing recorded) once disposed.
  bool Send(const std::string& action, const std::string& data) override;
  // Nothing scheduled reaches the handle afterwards.
  void Dispose() override;

  // ---- The server's side ----

  // Answers every later request with this name (replacing an earlier script for it). Plain
  // form: the reply action is the name + ".back", on the next frame.
  void Answer(const std::string& requestName, Reply reply);
  void Answer(const std::string& requestName, const std::string& message);
  // The connection is accepted ("connect.success").
  void Accept(const std::string& message = kAccepted, double delay = 0.0);
  // The attempt fails with the worker's own failure notice ("connect.fail", "timeout",
  // "distconnection"), as the real worker raises it.
  void Fail(const std::string& code, const std::string& msg = "", double delay = 0.0);
  // Any instruction, as if the server sent it.
  void Push(const std::string& action, const std::string& message, double delay = 0.0);

  // ---- What the session did ----

  const std::string& Ip() const { return mIp; }
  int Port() const { return mPort; }
  const std::string& Token() const { return mToken; }
  bool IsInitialized() const { return mInitialized; }
  bool IsDisposed() const { return mDisposed; }
  const std::vector<Sent>& SentInstructions() const { return mSent; }
  // The names of everything sent, in order.
  std::vector<std::string> SentNames() const;
  // Scheduled instructions not handed over yet.
  int PendingDeliveries() const { return mShared->pending; }

 private:
  // What scheduled deliveries still need after the worker is gone.
  struct Shared {
    bool alive = true;
    int pending = 0;
    TBNetCore::IReceiveHandle* handle = nullptr;
  };
  void Deliver(Reply reply);

  runtime::Runtime& mRuntime;
  Hooks mHooks;
  std::shared_ptr<Shared> mShared = std::make_shared<Shared>();
  std::map<std::string, Reply> mAnswers;
  std::vector<Sent> mSent;
  std::string mIp;
  int mPort = 0;
  std::string mToken;
  bool mInitialized = false;
  bool mDisposed = false;
};

// The factory a test installs on a controller in one line: every connection attempt from then
// on gets a new fake, and the latest one stays reachable until the controller lets it go.
class FakeSocketWorkers {
 public:
  // The fakes hand over through the controller's own runtime.
  explicit FakeSocketWorkers(TBNetCore::OnlineNetController& controller);

  // The newest worker; null before the first attempt and once the controller has dropped it.
  FakeSocketWorker* Latest() const { return mRegistry->latest; }
  // Workers made so far: one per connection attempt.
  int Made() const { return mRegistry->made; }
  // Runs on each new worker once it is started (it may script the attempt's outcome there).
  void OnEachAttempt(std::function<void(FakeSocketWorker&)> script) { mRegistry->onInit = std::move(script); }

 private:
  struct Registry {
    FakeSocketWorker* latest = nullptr;
    int made = 0;
    std::function<void(FakeSocketWorker&)> onInit;
  };
  std::shared_ptr<Registry> mRegistry = std::make_shared<Registry>();
};

}  // namespace torv::test
