#pragma once
// The HTTP client on libcurl's multi interface: all transfers share one multi handle that
// Pump() drives without blocking, so the app needs no HTTP thread of its own.

#include <chrono>
#include <memory>

#include "platform/http_client.h"

namespace torv::platform {

class CurlHttpClient final : public IHttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;  // abandons what is still in flight, without callbacks
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpHandle> Start(HttpRequest request, HttpCallback callback) override;
  void Pump() override;
  std::size_t ActiveCount() const override;

  // Blocks until a transfer has something to do or `limit` has passed. The frame loop never
  // needs it; tests and tools that run without frames use it between Pump() calls.
  void WaitForActivity(std::chrono::milliseconds limit);

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace torv::platform
