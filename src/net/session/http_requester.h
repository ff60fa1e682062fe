#pragma once
// The app's HTTP side of the server session: signed form posts to the API base address
// (server list, icon and card uploads, password reset) with their JSON reply handling, and
// picture downloads from the file server. The session manager owns one and offers these
// operations under its own name. Everything runs on the main thread: each request is a
// runtime sequence that waits, frame by frame, for the HTTP client (pumped once a frame) to
// finish the transfer, so every callback runs from the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/session/http_work_hooks.h"
#include "net/session/net_request.h"
#include "net/transport/url_data.h"
#include "platform/device_info.h"
#include "platform/http_client.h"
#include "platform/image.h"
#include "runtime/sequence.h"

namespace torv::net {

// Receives the downloaded picture; null when there is none (failed or unreadable download).
using TextureCallback = std::function<void(std::shared_ptr<const platform::Image>)>;
using TextureFailCallback = std::function<void()>;

class HttpRequester {
 public:
  // Codes of the exception report.
  static constexpr int kExRefused = 0;       // "result" was 0
  static constexpr int kExErrorResult = 1;   // "result" was neither 0 nor 1
  static constexpr int kExNetworkFailed = 2; // no connection, time-out, broken transfer

  static constexpr double kRequestTimeoutSeconds = 15.0;

  struct Options {
    // Unset: read from the installed deployment settings at each request.
    std::optional<std::string> apiBase;
    std::optional<std::string> mediaBase;
    std::optional<std::string> sharedKey;
    double timeoutSeconds = kRequestTimeoutSeconds;  // whole request; downloads too
  };

  // Without a client the platform's HTTP client is used (looked up at each request).
  explicit HttpRequester(platform::IHttpClient* client = nullptr);
  HttpRequester(platform::IHttpClient* client, Options options);
  // Abandons form posts still in flight: their callbacks never run. Started downloads go on.
  ~HttpRequester();
  HttpRequester(const HttpRequester&) = delete;
  HttpRequester& operator=(const HttpRequester&) = delete;

  // Raised only for requests made with needLoading: when the request starts, when any HTTP
  // reply arrives, and with a language key or the server's text on failure.
  WorkStateHook OnNetWorking;
  WorkStateHook OnNetWorkDone;
  WorkStateHook OnNetWorkError;

  // Posts the request's fields plus the shared key to the API base + `api`, with
  // `conditionData` as file parts (multipart when present). On "result" 1 calls
  // conditionAction and then callback with the reply's "data"; on failure calls
  // exceptionAction with {"ex": code}. Runs IeCallNet as a sequence of the current runtime
  // and returns at once; the sequence ends with this requester.
  void CallNet(NetRequest request);
  // The request sequence itself: it waits frame by frame until the transfer ends (the HTTP
  // client moves on in its Pump()). The requester must outlive it, which CallNet sees to.
  runtime::Sequence IeCallNet(NetRequest request);

  // "image/zeappPass": "playerId" and the file part "imagePass" (empty when the picture is
  // absent or 4 bytes or shorter). The callback runs only on success; `onFailed` gets the
  // exception report of a refused or failed upload.
  void UploadPlayerIcon(int playerId, const std::optional<std::vector<std::uint8_t>>& imagePass,
                        Del_RequestBack callback, Del_RequestBack onFailed = {});
  // "image/zeappBg": "playerId", "color", "backgroundType", "backgroundIndex" and the file part
  // "backgroundPass" (empty when absent or 4 bytes or shorter).
  void UploadPlayerCardBackGround(int playerId, int color, const std::string& backgroundType,
                                  const std::string& backgroundIndex,
                                  const std::optional<std::vector<std::uint8_t>>& backgroundPass,
                                  Del_RequestBack callback, Del_RequestBack onFailed = {});
  // "email/password": asks the server to mail a password reset.
  void ForgetPwd(const std::string& email, Del_RequestBack callback);

  // Downloads the picture at the file server base + `path` and decodes it: a sequence the
  // caller starts (on the object the picture is for). On failure (network, HTTP status,
  // unreadable picture) calls onFail and then still onSuccess, with no image: callers use the
  // callback as "the download is over" and must handle the absent image. Once started it no
  // longer needs this requester.
  runtime::Sequence LoadTexture(std::string path, TextureCallback onSuccess, TextureFailCallback onFail = {});

  // True when the phone reaches the internet by carrier data or local network; remembers the
  // kind in mCurrentNetworkType.
  bool IsNetReachable();
  platform::NetworkReachability mCurrentNetworkType = platform::NetworkReachability::NotReachable;

  // Requests started and not yet finished.
  std::size_t PendingCount() const;

  // The file name and content type a file part is sent with: ".png"/"image/png" for bytes
  // that begin with the PNG signature, ".dat"/"application/octet-stream" otherwise.
  static platform::HttpFilePart MakeFilePart(const std::string& fieldName, std::vector<std::uint8_t> bytes);

 private:
  // A post on its way: where it went and who hears of its reply.
  struct PendingPost {
    std::string address;
    bool needLoading = false;
    Del_RequestBack callback;
    Del_RequestBack conditionAction;
    Del_RequestBack exceptionAction;
  };

  platform::IHttpClient& Client() const;
  std::string ApiBase() const;
  std::string MediaBase() const;
  std::string SharedKey() const;
  static void Track(std::vector<std::shared_ptr<platform::HttpHandle>>& list,
                    std::shared_ptr<platform::HttpHandle> handle);
  void OnReply(const PendingPost& call, const platform::HttpResponse& response);
  static void OnTexture(const std::string& address, const platform::HttpResponse& response,
                        const TextureCallback& onSuccess, const TextureFailCallback& onFail);

  platform::IHttpClient* mClient;
  Options mOptions;
  std::vector<std::shared_ptr<platform::HttpHandle>> mInFlight;   // form posts: end with the requester
  std::vector<std::shared_ptr<platform::HttpHandle>> mDownloads;  // downloads: end with their sequence
};

}  // namespace torv::net
