/*
 * Posts forms to the app's server and downloads pictures, both as coroutines that wait on an HTTP
 * handle. CallNet starts IeCallNet, which builds the form, waits and passes the response to
 * OnReply, where the outcome decides which events and callbacks run. LoadTexture is returned to
 * the caller as a sequence and ends in OnTexture. Handles are kept in two lists, since posts end
 * with the requester while downloads may outlive it.
 */
#include "net/session/http_requester.h"

#include <algorithm>

#include "base/color.h"
#include "base/conster.h"
#include "base/deployment_settings.h"
#include "base/log.h"
#include "net/transport/log_masking.h"
#include "net/transport/message_depth.h"
#include "platform/platform.h"
#include "platform/png_codec.h"
#include "runtime/runtime.h"

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;

// Stands in for a reply when exceptionAction is called; the number under "ex" tells a network
// failure, an error result and a refusal apart.
Json ExceptionReport(int code) {
  Json report = Json::object();
  report["ex"] = code;
  return report;
}

// Uploads send no picture at all for anything this short: it cannot be a real image.
std::vector<std::uint8_t> UploadBytes(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes || bytes->size() <= 4) return {};
  return *bytes;
}

// Ends the transfer when its sequence ends early (cancelled with its owner); harmless after a
// normal end.
struct ReleaseOnExit {
  std::shared_ptr<platform::HttpHandle> handle;
  ~ReleaseOnExit() {
    if (handle) handle->Cancel();
  }
};

}  // namespace

HttpRequester::HttpRequester(platform::IHttpClient* client) : HttpRequester(client, Options{}) {}

HttpRequester::HttpRequester(platform::IHttpClient* client, Options options)
    : mClient(client), mOptions(std::move(options)) {}

HttpRequester::~HttpRequester() {
  // The post sequences stop first, because a resumed IeCallNet would use this object. The loop
  // below then cancels the posts even when no runtime is left. Downloads are not cancelled here,
  // as their sequences hold what they need themselves.
  if (auto* rt = runtime::Runtime::Current()) rt->StopSequencesOf(this);
  for (auto& handle : mInFlight) handle->Cancel();
}

platform::IHttpClient& HttpRequester::Client() const { return mClient ? *mClient : platform::Platform::Http(); }

// An address set in the options wins; otherwise it is looked up at each call rather than stored.
// MediaBase and SharedKey follow the same rule.
std::string HttpRequester::ApiBase() const { return mOptions.apiBase ? *mOptions.apiBase : Conster::Net::U_HEAD(); }

std::string HttpRequester::MediaBase() const {
  return mOptions.mediaBase ? *mOptions.mediaBase : Conster::Net::U_MEDIA_HEAD();
}

std::string HttpRequester::SharedKey() const {
  return mOptions.sharedKey ? *mOptions.sharedKey : DeploymentSettings::Current().sharedKey;
}

std::size_t HttpRequester::PendingCount() const {
  auto pending = [](const auto& list) {
    // Finished and cancelled handles stay listed until the next Track, so the list sizes alone
    // would count too many.
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& h) { return !h->IsDone() && !h->IsCancelled(); }));
  };
  return pending(mInFlight) + pending(mDownloads);
}

void HttpRequester::Track(std::vector<std::shared_ptr<platform::HttpHandle>>& list,
                          std::shared_ptr<platform::HttpHandle> handle) {
  // Pruning on every insertion keeps the lists from growing with each request made.
  std::erase_if(list, [](const auto& h) { return h->IsDone() || h->IsCancelled(); });
  list.push_back(std::move(handle));
}

platform::HttpFilePart HttpRequester::MakeFilePart(const std::string& fieldName, std::vector<std::uint8_t> bytes) {
  // The bytes decide the type, not the caller: a PNG for the field "imagePass" is sent as
  // imagePass.png, anything else as imagePass.dat.
  const bool png = platform::HasPngSignature(bytes);
  return platform::HttpFilePart{fieldName, fieldName + (png ? ".png" : ".dat"),
                                png ? "image/png" : "application/octet-stream", std::move(bytes)};
}

void HttpRequester::CallNet(NetRequest request) {
  auto* rt = runtime::Runtime::Current();
  // Without a runtime the request is dropped: no event is raised and none of its callbacks runs.
  if (!rt) {
    Log::e("CallNet " + request.api + ": no runtime to run the request on");
    return;
  }
  // Passing this as the owner is what lets the destructor stop the sequence.
  rt->StartSequence(IeCallNet(std::move(request)), nullptr, this);
}

// The request is taken by value because the coroutine must own it beyond the caller's statement.
runtime::Sequence HttpRequester::IeCallNet(NetRequest request) {
  const bool needLoading = request.needLoading;
  if (needLoading) OnNetWorking.Raise("");

  std::vector<platform::HttpFormField> formFields;
  // The extra slot is for the shared key added after the loop.
  formFields.reserve(request.fields.Size() + 1);
  for (const auto& [key, value] : request.fields) formFields.push_back({key, value.Text()});
  formFields.push_back({Conster::Net::KEY, SharedKey()});
  std::vector<platform::HttpFilePart> files;
  if (request.conditionData) {
    for (auto& [name, bytes] : *request.conditionData) files.push_back(MakeFilePart(name, std::move(bytes)));
  }

  // Gathers what OnReply needs after the wait. The callbacks are moved out, so the request's own
  // copies must not be used from here on.
  const PendingPost call{ApiBase() + request.api, needLoading, std::move(request.callback),
                  std::move(request.conditionAction), std::move(request.exceptionAction)};
  platform::HttpRequest post;
  // A single file part is enough to make the form multipart; without one the fields go
  // URL-encoded.
  post.method = files.empty() ? platform::HttpMethod::PostUrlEncoded : platform::HttpMethod::PostMultipart;
  post.url = call.address;
  post.fields = std::move(formFields);
  post.files = std::move(files);
  post.timeoutSeconds = mOptions.timeoutSeconds;
  const ReleaseOnExit release{Client().Start(std::move(post), {})};
  // Listed as well as held by the sequence, so that PendingCount sees the transfer and the
  // destructor can cancel it.
  Track(mInFlight, release.handle);

  // A named awaiter on purpose: GCC 12 destroys a lambda written inside the co_await
  // expression twice, which would release the captured handle early.
  auto finished = runtime::WaitUntil([handle = release.handle] { return handle->IsDone(); });
  co_await finished;
  OnReply(call, release.handle->Response());
}

// Sorts a finished transfer by its integer "result": 1 is success, 0 a refusal whose "msg" goes to
// the user, and any other number an error. A reply without such an integer is only logged and
// reaches none of the callbacks.
void HttpRequester::OnReply(const PendingPost& call, const platform::HttpResponse& response) {
  if (!response.completed) {
    Log::e(response.error);
    if (call.needLoading) OnNetWorkError.Raise("MNextWorkTimeOut");
    if (call.exceptionAction) call.exceptionAction(ExceptionReport(kExNetworkFailed));
    return;
  }
  // Raised before the reply is judged, so an error result raises OnNetWorkDone and then
  // OnNetWorkError, while a failed transfer raises OnNetWorkError alone.
  if (call.needLoading) OnNetWorkDone.Raise("");

  // The HTTP status is not consulted here as it is in OnTexture; the body alone decides.
  const std::string body = response.BodyText();
  // A reply nested too deep to copy safely counts as no reply at all.
  const Json reply = TBNetCore::NestedWithin(body, TBNetCore::kMaxMessageDepth) ? Json::parse(body, nullptr, false)
                                                                                : Json(Json::value_t::discarded);
  // The order of the tests matters: reading "result" from a const object requires the key to
  // exist, and get would throw on a text. A reply with "result": "1" is therefore turned away
  // here.
  if (reply.is_discarded() || !reply.is_object() || !reply.contains("result") || !reply["result"].is_number_integer()) {
    Log::e("no result found from call back data:  " + MaskSecretsInText(body));
    return;
  }
  const auto result = reply["result"].get<std::int64_t>();

  if (result == 1) {
    // A success without "data" hands a null JSON value to the callbacks, so they must accept one.
    const Json data = reply.contains("data") ? reply["data"] : Json();
    // Masking parses and copies the reply; skip it when nothing would be logged.
    if (Log::EnableLog && call.address.find("heart") == std::string::npos) {
      Log::i("< '" + call.address + "' > back data: " + MaskSecretsInText(data.dump()), Color::Yellow());
    }
    // conditionAction runs before callback, so callback can rely on what it did; both get the same
    // data.
    if (call.conditionAction) call.conditionAction(data);
    if (call.callback) call.callback(data);
    return;
  }

  const std::string original = "the original data is ： " + MaskSecretsInText(body) + "$from" + call.address;
  if (result != 0) {
    if (call.needLoading) OnNetWorkError.Raise("MNetWrokError");
    if (call.exceptionAction) call.exceptionAction(ExceptionReport(kExErrorResult));
    Log::w(original);
    return;
  }

  Log::w(original);
  // Told of the refusal whether or not the request shows loading; only the message for the user
  // depends on needLoading.
  if (call.exceptionAction) call.exceptionAction(ExceptionReport(kExRefused));
  if (call.needLoading) {
    const auto msg = reply.find("msg");
    // The type is checked because get would throw if "msg" were a number or null.
    if (msg != reply.end() && msg->is_string()) {
      OnNetWorkError.Raise(msg->get<std::string>());
    } else {
      Log::e(std::string("json data error ") + (msg == reply.end() ? "no \"msg\" in the reply" : "\"msg\" is not a text"));
    }
  }
}

void HttpRequester::UploadPlayerIcon(int playerId, const std::optional<std::vector<std::uint8_t>>& imagePass,
                                     Del_RequestBack callback, Del_RequestBack onFailed) {
  // A missing picture still leaves an entry in conditionData, with no bytes, so the upload goes
  // out as multipart either way.
  CallNet({.api = Conster::SocketAction::PlayerIconUpload,
           .fields = TBNetCore::MakeURLData({"playerId", playerId}, SharedKey()),
           .callback = std::move(callback),
           .conditionData = BinaryTable{{"imagePass", UploadBytes(imagePass)}},
           .exceptionAction = std::move(onFailed)});
}

void HttpRequester::UploadPlayerCardBackGround(int playerId, int color, const std::string& backgroundType,
                                               const std::string& backgroundIndex,
                                               const std::optional<std::vector<std::uint8_t>>& backgroundPass,
                                               Del_RequestBack callback, Del_RequestBack onFailed) {
  // MakeURLData takes names and values in turn, so each name must stay directly before its value.
  CallNet({.api = Conster::SocketAction::PlayerCardBackGroundUpload,
           .fields = TBNetCore::MakeURLData({"playerId", playerId, "color", color, "backgroundType", backgroundType,
                                             "backgroundIndex", backgroundIndex},
                                            SharedKey()),
           .callback = std::move(callback),
           .conditionData = BinaryTable{{"backgroundPass", UploadBytes(backgroundPass)}},
           .exceptionAction = std::move(onFailed)});
}

void HttpRequester::ForgetPwd(const std::string& email, Del_RequestBack callback) {
  // No exceptionAction is given, so needLoading is what lets a failure or the server's refusal
  // text be raised through OnNetWorkError.
  CallNet({.api = Conster::SocketBackAction::foget_password,
           .fields = TBNetCore::MakeURLData({"userNo", "0", "email", email, "language", "jp"}, SharedKey()),
           .callback = std::move(callback),
           .needLoading = true});
}

runtime::Sequence HttpRequester::LoadTexture(std::string path, TextureCallback onSuccess, TextureFailCallback onFail) {
  // Built before the wait, since MediaBase reads this object, which may be gone when the sequence
  // resumes.
  const std::string address = MediaBase() + path;
  Log::i("Request Texture to " + address);
  const ReleaseOnExit release{Client().Get(address, mOptions.timeoutSeconds, {})};
  Track(mDownloads, release.handle);
  // From here on only what the sequence holds itself: it may outlive the requester.
  auto finished = runtime::WaitUntil([handle = release.handle] { return handle->IsDone(); });  // named: see IeCallNet
  co_await finished;
  OnTexture(address, release.handle->Response(), onSuccess, onFail);
}

// Checks the transfer, the HTTP status and the decoding in turn and keeps the first error. A 404
// gives "HTTP status 404", calls onFail and then onSuccess with a null picture, so onSuccess must
// test for null.
void HttpRequester::OnTexture(const std::string& address, const platform::HttpResponse& response,
                              const TextureCallback& onSuccess, const TextureFailCallback& onFail) {
  std::string error;
  std::shared_ptr<const platform::Image> image;
  if (!response.completed) {
    error = response.error;
  } else if (!response.IsHttpSuccess()) {
    error = "HTTP status " + std::to_string(response.status);
  } else if (auto decoded = platform::DecodePng(response.body, &error)) {
    // Moved into a shared const image, so several holders can keep the same pixels without copying
    // them.
    image = std::make_shared<const platform::Image>(std::move(*decoded));
  }
  if (!image) {
    Log::e("Get texture failed. request to " + address + " error: " + error);
    if (onFail) onFail();
    // The download is over either way; callers learn it from onSuccess, here without a picture.
    Log::w("LoadTexture: no image from " + address + ", handing over none");
  }
  if (onSuccess) onSuccess(std::move(image));
}

// Also stores the network type found, so the member is as recent as the last call. Any type other
// than carrier data or local network counts as unreachable.
bool HttpRequester::IsNetReachable() {
  mCurrentNetworkType = platform::Platform::Device().Reachability();
  return mCurrentNetworkType == platform::NetworkReachability::ReachableViaCarrierDataNetwork ||
         mCurrentNetworkType == platform::NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace torv::net
