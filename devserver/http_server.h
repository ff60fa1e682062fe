#pragma once
// The devserver's HTTP side: the signed form routes under the API base path (route list,
// icon and card-background uploads, password reset), the file server for stored images and
// the web pages the app links to.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devserver/info_pages.h"
#include "devserver/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace torv::devserver {

struct HttpOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::string apiPath = "/Torvboard/inter/";    // routes are appended to it
  std::string mediaPath = "/Torvboard/media/";  // stored image paths are appended to it
  std::string mediaDir;                         // where stored images live
  std::string sharedKey;
  std::string socketHost = "127.0.0.1";
  std::function<std::uint16_t()> socketPort;
  // Puts a route tagged "route01" first in the route list, which apps must skip.
  bool route01 = false;
  // Pages the app opens in the browser, each at its own path.
  std::vector<HtmlPage> pages;
  std::size_t maxImageBytes = 8u << 20;  // a camera-roll photo as a card background
  // Whether a live signed-in socket session of the account has this player as its current
  // player (or has just created it). Every app knows the shared key that signs uploads, so
  // that is what binds an upload to its player; uploads are taken only then.
  std::function<bool(std::int64_t accountId, std::int64_t playerId)> playerSignedIn;
};

class HttpServer {
 public:
  HttpServer(HttpOptions options, Store& store);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void Start();  // throws when the address cannot be bound
  void Stop();
  std::uint16_t Port() const { return mPort; }

 private:
  void Routes();
  void Gateway(const httplib::Request&, httplib::Response&);
  void UploadIcon(const httplib::Request&, httplib::Response&);
  void UploadBackground(const httplib::Request&, httplib::Response&);
  void PasswordReset(const httplib::Request&, httplib::Response&);
  void ServeMedia(const httplib::Request&, httplib::Response&);
  // Checks "key" and "md5" over the named fields; on failure writes the refusal.
  bool CheckSignature(const httplib::Request&, httplib::Response&, std::initializer_list<const char*> fields);
  // Stores PNG bytes under a name of the server's choosing; returns the media path.
  std::string StoreImage(const std::string& folder, const std::string& bytes);
  // Deletes a stored image that a new one replaced; paths not made by StoreImage stay.
  void RemoveImage(const std::string& folder, const std::string& path);
  std::optional<PlayerRecord> UploadingPlayer(const httplib::Request&, httplib::Response&);

  HttpOptions mOptions;
  Store& mStore;
  std::unique_ptr<httplib::Server> mServer;
  std::thread mThread;
  std::uint16_t mPort = 0;
};

// A stored-image path from a request, checked to stay inside the media folder: plain
// segments of letters, digits, '.', '_' and '-', no "." or ".." segments. Empty when unsafe.
std::string SafeMediaPath(const std::string& mediaDir, const std::string& relative);

}  // namespace torv::devserver
