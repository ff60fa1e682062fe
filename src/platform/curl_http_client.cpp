/*
 * Runs HTTP requests through one libcurl multi handle, moving them forward only when Pump is
 * called. Start configures a transfer and files it as running or as failed at the start. Pump
 * drops cancelled transfers, stores the responses of failed and finished ones in their handles,
 * and runs callbacks at the end. WaitForActivity lets the caller sleep between pumps. No lock
 * guards the lists, so calls on one client must not overlap.
 */
#include "platform/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace torv::platform {
namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  // Never cleaned up: the library stays usable for the whole process, and cleanup while
  // another client might still exist would be worse than the few bytes it keeps.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* userp) {
  auto* body = static_cast<std::vector<std::uint8_t>*>(userp);
  body->insert(body->end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + size * count);
  // Curl aborts the transfer if the count returned differs from the count handed over. It may call
  // this many times for one body, hence the appending.
  return size * count;
}

// Owns everything curl points into during one request, so it must stay at a fixed address until
// its easy handle has left the multi handle. The lists therefore hold it by unique_ptr.
struct Transfer {
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;
  std::vector<std::uint8_t> body;
  char errorText[CURL_ERROR_SIZE] = {};
  std::shared_ptr<HttpHandle> handle;
  HttpCallback callback;
  std::string startError;  // set when the request could not even be started

  ~Transfer() {
    // The easy handle goes first, because it still refers to the form and the header list.
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
  }
};

std::string Escape(CURL* easy, const std::string& text) {
  // Length 0 makes curl measure the text itself, which works for an empty string because its data
  // ends in a null byte.
  char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

// Prepares the easy handle; returns an error text when the request cannot be made.
std::string Configure(Transfer& t, const HttpRequest& request) {
  CURL* easy = t.easy;
  if (request.url.empty()) return "empty request address";
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Keeps curl from using signals for time-outs, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.body);
  // Addresses partly come from the server (image paths), so only HTTP(S) is ever spoken,
  // also after a redirect.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  if (request.timeoutSeconds > 0) {
    // Curl reads 0 as no total limit, so a tiny value is raised to 1: 0.0004 s would become 0 ms,
    // while 2.5 s gives 2500. A time-out of zero or less leaves curl's defaults.
    const long ms = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
  }
  // Without this curl waits up to a second for a "100 Continue" before sending large bodies.
  t.headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

  switch (request.method) {
    case HttpMethod::Get:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      // Only GET follows redirects, five at most; a redirect answer to a post is returned as the
      // response itself.
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
      break;
    case HttpMethod::PostUrlEncoded: {
      for (const auto& field : request.fields) {
        if (!t.postBody.empty()) t.postBody += '&';
        // Escaping keeps separators inside values apart from real ones: a = "x y" and b = "1&2"
        // become a=x%20y&b=1%262.
        t.postBody += Escape(easy, field.name) + '=' + Escape(easy, field.value);
      }
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
      // Curl keeps this pointer without copying the text, so postBody must not change until the
      // transfer ends.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.c_str());
      break;
    }
    case HttpMethod::PostMultipart: {
      t.mime = curl_mime_init(easy);
      if (!t.mime) return "cannot build multipart form";
      for (const auto& field : request.fields) {
        curl_mimepart* part = curl_mime_addpart(t.mime);
        curl_mime_name(part, field.name.c_str());
        // Curl copies the part's bytes, so the form does not depend on the request, which is gone
        // once Start returns.
        curl_mime_data(part, field.value.data(), field.value.size());
      }
      static const char kNoBytes[] = "";
      for (const auto& file : request.files) {
        curl_mimepart* part = curl_mime_addpart(t.mime);
        curl_mime_name(part, file.fieldName.c_str());
        // An empty vector may give a null pointer, which curl takes as a part without data set; a
        // non-null pointer with size 0 makes an empty file part.
        const char* data = file.bytes.empty() ? kNoBytes : reinterpret_cast<const char*>(file.bytes.data());
        curl_mime_data(part, data, file.bytes.size());
        curl_mime_filename(part, file.fileName.c_str());
        if (!file.contentType.empty()) curl_mime_type(part, file.contentType.c_str());
      }
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
      break;
    }
  }
  return {};
}

}  // namespace

struct CurlHttpClient::Impl {
  CURLM* multi = nullptr;
  // Each transfer in this list has its easy handle in multi; those in failedAtStart do not.
  std::vector<std::unique_ptr<Transfer>> running;
  std::vector<std::unique_ptr<Transfer>> failedAtStart;
};

CurlHttpClient::CurlHttpClient() : mImpl(std::make_unique<Impl>()) {
  GlobalInitOnce();
  mImpl->multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  // Easy handles must leave the multi handle before they are cleaned up. Requests still running
  // end here without a callback.
  for (auto& t : mImpl->running) curl_multi_remove_handle(mImpl->multi, t->easy);
  mImpl->running.clear();
  if (mImpl->multi) curl_multi_cleanup(mImpl->multi);
}

std::shared_ptr<HttpHandle> CurlHttpClient::Start(HttpRequest request, HttpCallback callback) {
  auto t = std::make_unique<Transfer>();
  t->handle = std::make_shared<HttpHandle>();
  t->callback = std::move(callback);
  // Copied before the transfer is moved into a list, so it can still be returned.
  auto handle = t->handle;
  t->easy = curl_easy_init();
  if (!t->easy || !mImpl->multi) {
    t->startError = "cannot create HTTP transfer";
  } else {
    t->startError = Configure(*t, request);
    if (t->startError.empty() && curl_multi_add_handle(mImpl->multi, t->easy) != CURLM_OK) {
      t->startError = "cannot start HTTP transfer";
    }
  }
  if (t->startError.empty()) {
    mImpl->running.push_back(std::move(t));
  } else {
    // A failed start waits for the next Pump, so the callback never runs inside Start, before the
    // caller has its handle.
    mImpl->failedAtStart.push_back(std::move(t));
  }
  return handle;
}

void CurlHttpClient::Pump() {
  std::vector<std::unique_ptr<Transfer>> finished;

  // Cancelled transfers leave first, so a cancel never races a completion in this pump.
  for (auto it = mImpl->running.begin(); it != mImpl->running.end();) {
    if ((*it)->handle->IsCancelled()) {
      // Removal comes before the erase, which destroys the easy handle. A transfer cancelled by
      // now gets neither a response nor a callback.
      curl_multi_remove_handle(mImpl->multi, (*it)->easy);
      it = mImpl->running.erase(it);
    } else {
      ++it;
    }
  }

  for (auto& t : mImpl->failedAtStart) {
    if (t->handle->IsCancelled()) continue;
    HttpResponse response;
    response.error = t->startError;
    t->handle->Finish(std::move(response));
    finished.push_back(std::move(t));
  }
  // Entries moved out above are null by now; they must go before callbacks run, since ActiveCount
  // reads the handle of each entry.
  mImpl->failedAtStart.clear();

  if (!mImpl->running.empty()) {
    int stillRunning = 0;
    curl_multi_perform(mImpl->multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(mImpl->multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(mImpl->running.begin(), mImpl->running.end(),
                             [&](const auto& t) { return t->easy == msg->easy_handle; });
      if (it == mImpl->running.end()) continue;
      std::unique_ptr<Transfer> t = std::move(*it);
      mImpl->running.erase(it);
      // Copied first because the message does not outlive the removal of its handle from multi.
      const CURLcode code = msg->data.result;
      curl_multi_remove_handle(mImpl->multi, t->easy);

      HttpResponse response;
      // CURLE_OK speaks of the transfer, not the HTTP status: a 404 also counts as completed, with
      // its status and body.
      if (code == CURLE_OK) {
        response.completed = true;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(t->body);
      } else {
        // Curl does not fill the error buffer for every failure, so the general text for the code
        // stands in. A partly received body is not passed on.
        response.error = t->errorText[0] ? std::string(t->errorText) : std::string(curl_easy_strerror(code));
      }
      t->handle->Finish(std::move(response));
      finished.push_back(std::move(t));
    }
  }

  // Callbacks last: they may start new requests or cancel others.
  for (auto& t : finished) {
    // Cancellation is checked again because an earlier callback in this loop may have cancelled
    // this request.
    if (t->callback && !t->handle->IsCancelled()) t->callback(t->handle->Response());
  }
}

// Cancelled transfers stay in the lists until the next Pump but are not counted.
std::size_t CurlHttpClient::ActiveCount() const {
  auto live = [](const auto& list) {
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& t) { return !t->handle->IsCancelled(); }));
  };
  return live(mImpl->running) + live(mImpl->failedAtStart);
}

void CurlHttpClient::WaitForActivity(std::chrono::milliseconds limit) {
  // A failed start is ready to be reported, so the caller should pump at once instead of sleeping.
  if (!mImpl->failedAtStart.empty()) return;
  // Unlike curl_multi_wait, this also sleeps up to the limit when there are no transfers, so a
  // polling loop does not spin.
  curl_multi_poll(mImpl->multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

}  // namespace torv::platform
