#pragma once
// A small real HTTP/1.1 server on loopback for tests of the app's HTTP side: it listens on a
// port the system picks, answers each path with a reply the test sets, records what it
// received (form fields and file parts, parsed from the wire), and can hold a request back
// to provoke time-outs. One connection per request ("Connection: close").

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace torv::test {

class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool hold = false;  // keep the client waiting until the server stops
  };

  struct FilePart {
    std::string fileName;
    std::string contentType;
    std::string content;
  };

  struct Received {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    std::map<std::string, std::string> fields;  // url-encoded fields and multipart text parts
    std::map<std::string, FilePart> files;      // multipart parts that carry a file name
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int Port() const { return mPort; }
  // "http://127.0.0.1:<port>/"
  std::string BaseUrl() const;

  // The reply to any method on `path` (starting with "/"); unknown paths get a 404 page.
  void SetReply(const std::string& path, Reply reply);
  void SetJsonReply(const std::string& path, const std::string& json) { SetReply(path, Reply{200, json}); }

  std::vector<Received> Requests() const;

  // A loopback port with nobody listening on it (bound and released at once).
  static int UnusedLoopbackPort();

  // Request parsing, kept apart from the socket loop.
  static std::map<std::string, std::string> ParseUrlEncoded(const std::string& body);
  static void ParseMultipart(const std::string& contentType, const std::string& body, Received& into);

 private:
  struct Net;
  void AcceptLoop();
  void Serve(int fd);
  std::string Answer(const Received& got);

  std::unique_ptr<Net> mNet;
  std::thread mAcceptThread;
  std::vector<std::thread> mConnections;
  int mPort = 0;
  mutable std::mutex mMutex;
  std::condition_variable mReleased;
  bool mStopping = false;
  std::map<std::string, Reply> mReplies;
  std::vector<Received> mRequests;
};

}  // namespace torv::test
