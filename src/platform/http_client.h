#pragma once
// What the app needs of HTTP: url-encoded and multipart form posts and plain downloads, each
// with a whole-request time-out. Transfers progress only inside Pump(), which the frame loop
// calls on the main thread, so completion callbacks always run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace torv::platform {

struct HttpFormField {
  std::string name;
  std::string value;
};

struct HttpFilePart {
  std::string fieldName;
  std::string fileName;
  std::string contentType;
  std::vector<std::uint8_t> bytes;
};

// The outcome of one transfer. `completed` is false when the request never got a whole HTTP
// reply (no connection, time-out, broken transfer); `error` then says why. A completed
// request may still carry an HTTP error status.
struct HttpResponse {
  bool completed = false;
  long status = 0;
  std::vector<std::uint8_t> body;
  std::string error;

  bool IsHttpSuccess() const { return completed && status >= 200 && status < 300; }
  std::string BodyText() const { return std::string(body.begin(), body.end()); }
};

enum class HttpMethod { Get, PostUrlEncoded, PostMultipart };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<HttpFormField> fields;
  std::vector<HttpFilePart> files;  // multipart only
  double timeoutSeconds = 15.0;     // whole request: connect, send and receive
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// One request in flight. The client keeps its own reference until the request ends, so a
// caller may drop the handle and still get the callback; Cancel() ends it without one.
class HttpHandle {
 public:
  bool IsDone() const { return mDone; }
  bool IsCancelled() const { return mCancelled; }
  // Valid once IsDone().
  const HttpResponse& Response() const { return mResponse; }
  // Stops the transfer at the next Pump(); from now on the callback is not called, even for
  // a request that has just finished and is waiting to be delivered.
  void Cancel() { mCancelled = true; }

  // For client implementations.
  void Finish(HttpResponse response) {
    mResponse = std::move(response);
    mDone = true;
  }

 private:
  bool mDone = false;
  bool mCancelled = false;
  HttpResponse mResponse;
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;

  // Starts a request; `callback` (may be empty) runs from a later Pump() when it ends, also
  // on failure. Never calls back from inside Start().
  virtual std::shared_ptr<HttpHandle> Start(HttpRequest request, HttpCallback callback) = 0;
  // Moves transfers on without blocking and delivers the finished ones. Main thread only.
  virtual void Pump() = 0;
  // Requests started and not yet delivered or cancelled.
  virtual std::size_t ActiveCount() const = 0;

  std::shared_ptr<HttpHandle> PostForm(const std::string& url, std::vector<HttpFormField> fields,
                                       double timeoutSeconds, HttpCallback callback) {
    return Start({HttpMethod::PostUrlEncoded, url, std::move(fields), {}, timeoutSeconds}, std::move(callback));
  }
  std::shared_ptr<HttpHandle> PostMultipart(const std::string& url, std::vector<HttpFormField> fields,
                                            std::vector<HttpFilePart> files, double timeoutSeconds,
                                            HttpCallback callback) {
    return Start({HttpMethod::PostMultipart, url, std::move(fields), std::move(files), timeoutSeconds},
                 std::move(callback));
  }
  std::shared_ptr<HttpHandle> Get(const std::string& url, double timeoutSeconds, HttpCallback callback) {
    return Start({HttpMethod::Get, url, {}, {}, timeoutSeconds}, std::move(callback));
  }
};

}  // namespace torv::platform
