/*
 * Plays a socket connection from a script: what the session sends is recorded and decoded, and
 * what the server would say is scheduled on the runtime. Send, Accept, Fail and Push all end in
 * Deliver, the one place that counts and schedules. A small shared block holds the handle and an
 * alive flag, so a delivery that runs after the worker's end finds the flag cleared and does
 * nothing. FakeSocketWorkers puts such a worker behind every connection attempt of a controller
 * and tracks the newest.
 */
#include "support/fake_socket_worker.h"

#include <utility>

namespace torv::test {
namespace {

using Json = FakeSocketWorker::Json;

// Written out here rather than taken from the session: the fake reads what the server reads.
constexpr const char* kEnvelopeAction = "zentra.app.action";

// Gives nullopt unless the action matches and `name`, `id` and `data` are all there with the right
// types; such an instruction is then known by its action alone.
std::optional<FakeSocketWorker::Envelope> ReadEnvelope(const std::string& action, const std::string& data) {
  if (action != kEnvelopeAction) return std::nullopt;
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the next check.
  const Json message = Json::parse(data, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  const auto name = message.find("name");
  const auto id = message.find("id");
  const auto params = message.find("data");
  if (name == message.end() || !name->is_string() || id == message.end() || !id->is_number_integer() ||
      params == message.end() || !params->is_string()) {
    return std::nullopt;
  }
  FakeSocketWorker::Envelope envelope{name->get<std::string>(), id->get<std::int64_t>(), params->get<std::string>(),
                                      Json()};
  // Empty text is not valid JSON, so parsing it would leave a discarded value instead of null.
  if (!envelope.data.empty()) envelope.params = Json::parse(envelope.data, nullptr, false);
  return envelope;
}

}  // namespace

FakeSocketWorker::FakeSocketWorker(runtime::Runtime& runtime, Hooks hooks)
    : mRuntime(runtime), mHooks(std::move(hooks)) {}

FakeSocketWorker::~FakeSocketWorker() {
  mShared->alive = false;
  if (mHooks.destroyed) mHooks.destroyed(this);
}

void FakeSocketWorker::Init(const std::string& ip, int port, const std::string& token,
                            TBNetCore::IReceiveHandle* handle) {
  mIp = ip;
  mPort = port;
  mToken = token;
  mShared->handle = handle;
  mInitialized = true;
  // Called last, so a hook that scripts the outcome sees the address, token and handle already
  // set.
  if (mHooks.started) mHooks.started(*this);
}

bool FakeSocketWorker::Send(const std::string& action, const std::string& data) {
  if (mDisposed) return false;
  mSent.push_back({action, data, ReadEnvelope(action, data)});
  // The script is looked up at send time: an Answer set after the request does not reach it. The
  // reply is copied, so it serves repeated requests.
  auto answer = mAnswers.find(mSent.back().Name());
  if (answer != mAnswers.end()) Deliver(answer->second);
  return true;
}

void FakeSocketWorker::Dispose() {
  mDisposed = true;
  mShared->alive = false;
}

void FakeSocketWorker::Answer(const std::string& requestName, Reply reply) {
  mAnswers[requestName] = std::move(reply);
}

void FakeSocketWorker::Answer(const std::string& requestName, const std::string& message) {
  Answer(requestName, Reply{requestName + ".back", message});
}

void FakeSocketWorker::Accept(const std::string& message, double delay) {
  Deliver({"connect.success", message, delay});
}

void FakeSocketWorker::Fail(const std::string& code, const std::string& msg, double delay) {
  // Fail("timeout") delivers "notify" with {"ret":1,"data":{"code":"timeout","msg":""}}; `ret`
  // stays 1, and the code tells the failure.
  Json notice;
  notice["ret"] = 1;
  notice["data"]["code"] = code;
  notice["data"]["msg"] = msg;
  Deliver({"notify", notice.dump(), delay});
}

void FakeSocketWorker::Push(const std::string& action, const std::string& message, double delay) {
  Deliver({action, message, delay});
}

std::vector<std::string> FakeSocketWorker::SentNames() const {
  std::vector<std::string> names;
  for (const Sent& sent : mSent) names.push_back(sent.Name());
  return names;
}

void FakeSocketWorker::Deliver(Reply reply) {
  if (mDisposed) return;
  ++mShared->pending;
  // Only the shared part is captured: the worker may be gone by the time this runs.
  auto handOver = [shared = mShared, action = std::move(reply.action), message = std::move(reply.message)] {
    // Counted down even when the worker is gone, and before the callback, which may itself look at
    // the count or destroy the worker.
    --shared->pending;
    if (shared->alive && shared->handle) shared->handle->SocketDataCallback(action, message);
  };
  if (reply.delay > 0.0) {
    mRuntime.After(reply.delay, std::move(handOver));
  } else {
    mRuntime.Post(std::move(handOver));
  }
}

FakeSocketWorkers::FakeSocketWorkers(TBNetCore::OnlineNetController& controller) {
  // The lambda holds the registry itself, not `this`, so the controller can go on making workers
  // after the FakeSocketWorkers object is gone.
  controller.SetSocketWorkerFactory([registry = mRegistry, runtime = &controller.GetRuntime()] {
    ++registry->made;
    auto worker = std::make_unique<FakeSocketWorker>(
        *runtime, FakeSocketWorker::Hooks{
                      .started =
                          [registry](FakeSocketWorker& started) {
                            if (registry->onInit) registry->onInit(started);
                          },
                      .destroyed =
                          [registry](FakeSocketWorker* gone) {
                            // A controller may make the next worker before dropping the old one;
                            // the comparison keeps the old one's end from clearing the new
                            // pointer.
                            if (registry->latest == gone) registry->latest = nullptr;
                          },
                  });
    registry->latest = worker.get();
    return std::unique_ptr<TBNetCore::ISocketWorker>(std::move(worker));
  });
}

}  // namespace torv::test
