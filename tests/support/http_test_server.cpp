/*
 * Runs a small HTTP/1.1 server on the loopback interface, so client code can be tested over a real
 * socket. One thread accepts connections and gives each its own thread, which reads a single
 * request, parses its form fields or files, answers from the scripted replies and closes. The
 * request log, the replies, the connection list and the stop flag are shared between these threads
 * and the test, all under one mutex. The destructor stops the accept loop first and then waits for
 * the connections.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace torv::test {
namespace {

using Clock = std::chrono::steady_clock;

// std::tolower is undefined for negative values, hence the unsigned char parameter for bytes above
// 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Decodes form encoding: "a%20b+c" becomes "a b c". A percent sign without two hex digits after
// it, as in "%zz" or a trailing "%4", stays as it is.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The value of `name="..."` (or name=token) inside a header value.
std::string HeaderParam(const std::string& header, const std::string& name) {
  // Only the search uses the lower-case copy; values are cut from the original at the same offsets
  // and keep their case, which a multipart boundary needs. `name` must therefore be given in lower
  // case.
  const std::string lower = Lower(header);
  size_t at = 0;
  while ((at = lower.find(name + "=", at)) != std::string::npos) {
    // Must start a parameter, so "filename=" is not taken for "name=".
    if (at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ') break;
    // In `form-data; filename="a.png"; name="f"` the first hit for "name=" lies inside
    // "filename=", so the search moves on to the second.
    at += name.size();
  }
  if (at == std::string::npos) return {};
  size_t start = at + name.size() + 1;
  if (start < header.size() && header[start] == '"') {
    const size_t end = header.find('"', start + 1);
    return header.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  }
  const size_t end = header.find(';', start);
  return Trim(header.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// Waits until the deadline at most. True can also mean that the peer hung up; the recv that
// follows then returns 0 or an error.
bool WaitReadable(int fd, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(left)) > 0;
}

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

// Keeps the descriptors in the source file, so the header needs no socket types.
struct HttpTestServer::Net {
  int listenFd = -1;
  int wake[2] = {-1, -1};  // written to on stop, so the accept loop need not poll on a timer
};

HttpTestServer::HttpTestServer() : mNet(std::make_unique<Net>()) {
  mNet->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (mNet->listenFd < 0) throw std::runtime_error("test HTTP server: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in `addr` is still 0, which lets the system choose a free one; getsockname then
  // writes the chosen port back into `addr`. Parallel test runs thus do not compete for a fixed
  // port.
  if (::bind(mNet->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(mNet->listenFd, 16) != 0 ||
      ::getsockname(mNet->listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(mNet->listenFd);
    throw std::runtime_error("test HTTP server: bind failed");
  }
  mPort = ntohs(addr.sin_port);
  if (::pipe(mNet->wake) != 0) {
    ::close(mNet->listenFd);
    throw std::runtime_error("test HTTP server: pipe failed");
  }
  // Started last, because the loop polls both the listening socket and the wake pipe from its
  // first round.
  mAcceptThread = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    // The order matters. The flag is set before the notify and the wake byte, so whoever wakes
    // sees it. The accept thread is joined before the connections, so the list can no longer grow
    // while it is walked. The lock is released before joining, since a connection thread needs it
    // in Answer.
    std::lock_guard lock(mMutex);
    mStopping = true;
  }
  mReleased.notify_all();
  const char stop = 1;
  [[maybe_unused]] const auto written = ::write(mNet->wake[1], &stop, 1);
  if (mAcceptThread.joinable()) mAcceptThread.join();
  for (auto& t : mConnections) t.join();
  ::close(mNet->listenFd);
  ::close(mNet->wake[0]);
  ::close(mNet->wake[1]);
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard lock(mMutex);
      if (mStopping) return;
    }
    pollfd p[2] = {{mNet->listenFd, POLLIN, 0}, {mNet->wake[0], POLLIN, 0}};
    // The wake byte is never read; its arrival just ends the poll, and `continue` leads back to
    // the check of the stop flag. A connection that is waiting at that moment is still accepted,
    // and the destructor joins its thread too.
    if (::poll(p, 2, 1000) <= 0 || !(p[0].revents & POLLIN)) continue;
    const int fd = ::accept(mNet->listenFd, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mMutex);
    // Finished threads stay in the list until the destructor joins them.
    mConnections.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

// Reads one request, records and answers it. A client that closes early or takes longer than the
// deadline gets no answer and leaves no entry in the log.
void HttpTestServer::Serve(int fd) {
  // Every wait is bounded, so a silent client cannot keep the server from stopping.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string data;
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  char buf[16384];
  for (;;) {
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        const std::string head = Lower(data.substr(0, headerEnd));
        // The leading line break makes the match start at a header's name. The searched text is 17
        // characters long, so the number begins at `at + 17`; std::stoul skips the space before
        // it.
        const size_t at = head.find("\r\ncontent-length:");
        if (at != std::string::npos) contentLength = std::stoul(head.substr(at + 17));
      }
    }
    // The 4 is the blank line's "\r\n\r\n". With the headers ending at 50 and a content length of
    // 10, reading stops at 64 bytes. Without that header the length is 0 and the request ends with
    // its headers.
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    if (!WaitReadable(fd, deadline)) return;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    data.append(buf, static_cast<size_t>(n));
  }

  Received got;
  const std::string head = data.substr(0, headerEnd);
  got.body = data.substr(headerEnd + 4, contentLength);
  const size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = requestLine.find(' ', sp1 + 1);
  got.method = requestLine.substr(0, sp1);
  got.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // Replies are looked up by path alone, so "/a?x=1" is recorded and answered as "/a" and the
  // query is dropped.
  if (const size_t q = got.path.find('?'); q != std::string::npos) got.path.resize(q);
  // `pos` rests on the line break before the next header, which is why each line starts at `pos +
  // 2`. A head of one line has no break and skips the loop.
  size_t pos = lineEnd;
  while (pos != std::string::npos && pos < head.size()) {
    const size_t next = head.find("\r\n", pos + 2);
    const std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos && Lower(line.substr(0, colon)) == "content-type") {
      got.contentType = Trim(line.substr(colon + 1));
    }
    pos = next;
  }
  // Compared by prefix, since parameters such as a charset or the boundary may follow the type.
  if (Lower(got.contentType).starts_with("application/x-www-form-urlencoded")) {
    got.fields = ParseUrlEncoded(got.body);
  } else if (Lower(got.contentType).starts_with("multipart/form-data")) {
    ParseMultipart(got.contentType, got.body, got);
  }

  const std::string answer = Answer(got);
  size_t sent = 0;
  while (sent < answer.size()) {
    // send may take just a part, so the loop goes on from what was sent. MSG_NOSIGNAL turns a
    // client that has hung up into an error return, where SIGPIPE would end the whole test
    // process.
    const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
}

std::string HttpTestServer::Answer(const Received& got) {
  std::unique_lock lock(mMutex);
  // Logged before any holding, so a test can see a held request in Requests() while its client
  // still waits.
  mRequests.push_back(got);
  Reply reply{404, "<html><body>Not Found</body></html>", "text/html"};
  if (auto it = mReplies.find(got.path); it != mReplies.end()) reply = it->second;
  if (reply.hold) {
    // Waiting gives up the mutex, so other requests are served meanwhile. The hold ends when the
    // server stops or after ten seconds, and the reply is sent then. It was copied beforehand, so
    // a later SetReply does not change it.
    mReleased.wait_for(lock, std::chrono::seconds(10), [this] { return mStopping; });
  }
  return "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) +
         "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
         "\r\nConnection: close\r\n\r\n" + reply.body;
}

// Splits at "&" and then at the first "=": "a=1&&b" gives a = "1" and b = "", with the empty pair
// skipped. When a name comes twice, the last value stays.
std::map<std::string, std::string> HttpTestServer::ParseUrlEncoded(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= body.size() && !body.empty()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (!pair.empty()) {
      fields[PercentDecode(pair.substr(0, eq))] = eq == std::string::npos ? "" : PercentDecode(pair.substr(eq + 1));
    }
    start = end + 1;
  }
  return fields;
}

// Walks from delimiter to delimiter and sorts each part into files or fields. A part without a
// blank line after its headers, or without a delimiter after its content, ends the walk and is not
// stored.
void HttpTestServer::ParseMultipart(const std::string& contentType, const std::string& body, Received& into) {
  const std::string boundary = "--" + HeaderParam(contentType, "boundary");
  size_t at = body.find(boundary);
  while (at != std::string::npos) {
    at += boundary.size();
    if (body.compare(at, 2, "--") == 0) break;  // closing delimiter
    const size_t headersStart = at + 2;           // after CRLF
    const size_t headersEnd = body.find("\r\n\r\n", headersStart);
    if (headersEnd == std::string::npos) break;
    // The line break before a delimiter belongs to the delimiter, so it is searched along with it
    // and stays out of the content. Line breaks inside the content are kept.
    const size_t next = body.find("\r\n" + boundary, headersEnd + 4);
    if (next == std::string::npos) break;
    const std::string headers = body.substr(headersStart, headersEnd - headersStart);
    const std::string content = body.substr(headersEnd + 4, next - headersEnd - 4);
    std::string disposition, type;
    size_t pos = 0;
    while (pos < headers.size()) {
      size_t end = headers.find("\r\n", pos);
      if (end == std::string::npos) end = headers.size();
      const std::string line = headers.substr(pos, end - pos);
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        const std::string name = Lower(line.substr(0, colon));
        if (name == "content-disposition") disposition = Trim(line.substr(colon + 1));
        if (name == "content-type") type = Trim(line.substr(colon + 1));
      }
      pos = end + 2;
    }
    const std::string name = HeaderParam(disposition, "name");
    // The presence of a filename decides, even an empty one; the part's own content type is kept
    // for files alone.
    const bool hasFileName = Lower(disposition).find("filename=") != std::string::npos;
    if (hasFileName) {
      into.files[name] = FilePart{HeaderParam(disposition, "filename"), type, content};
    } else {
      into.fields[name] = content;
    }
    // Skips the line break and lands on the delimiter itself, which the top of the loop then steps
    // over.
    at = next + 2;
  }
}

// Replaces an earlier reply for the path and counts for requests answered from then on. The path
// starts with "/", as in the request line; a path without a reply gets the 404 page.
void HttpTestServer::SetReply(const std::string& path, Reply reply) {
  std::lock_guard lock(mMutex);
  mReplies[path] = std::move(reply);
}

std::vector<HttpTestServer::Received> HttpTestServer::Requests() const {
  std::lock_guard lock(mMutex);
  // Returns a copy, as connection threads may add to the log once the lock is released.
  return mRequests;
}

// Ends in a slash, so callers append a path without one: BaseUrl() + "a" arrives as "/a".
std::string HttpTestServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

// Finds a port by letting the system pick one and closing the socket again. It never listens, so a
// connection there is refused as long as nobody else takes the port; nothing reserves it after the
// return.
int HttpTestServer::UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace torv::test
