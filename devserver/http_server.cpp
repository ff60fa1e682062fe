/*
 * Answers the app's form posts with JSON, hands out stored images from disk and serves fixed HTML
 * pages. Start() registers the routes, binds the port, then runs the accept loop on its own
 * thread; Stop() ends that loop and joins the thread. A form handler first passes CheckSignature,
 * then reads its fields, changes the Store and answers through Reply or Refuse. Uploads write the
 * new file first, point the Store at it next and delete the replaced file last, so a player's
 * record does not name a file that is already gone.
 */
#include "devserver/http_server.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "devserver/secrets.h"
#include "net/transport/digests.h"

namespace torv::devserver {
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Needs at least one byte beyond the eight of the signature, so the empty string FilePart returns
// for a missing upload is refused here too.
bool IsPng(const std::string& bytes) {
  return bytes.size() > sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature),
                                                           reinterpret_cast<const unsigned char*>(bytes.data()));
}

// Leaves the HTTP status alone: a client tells success (1) from refusal (0) by "result". The
// ordered JSON type keeps the keys in the order written.
void Reply(httplib::Response& res, int result, const ordered_json& data, const std::string& msg) {
  ordered_json body{{"result", result}, {"data", data}, {"msg", msg}};
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void Refuse(httplib::Response& res, const std::string& msg) { Reply(res, 0, nullptr, msg); }

// A text field of a url-encoded or multipart form.
std::optional<std::string> Field(const httplib::Request& req, const char* name) {
  // A parameter wins over a multipart part of the same name. A field that is present but empty
  // comes back as "", which callers can tell from a missing one.
  if (req.has_param(name)) return req.get_param_value(name);
  if (req.is_multipart_form_data() && req.has_file(name)) {
    const auto file = req.get_file_value(name);
    // A part sent with a file name is an upload and does not count as text; FilePart reads those.
    if (file.filename.empty()) return file.content;
  }
  return std::nullopt;
}

std::optional<std::int64_t> IntegerField(const httplib::Request& req, const char* name) {
  auto text = Field(req, name);
  // Eighteen characters hold at most 999999999999999999, which fits in 64 bits, so std::stoll
  // below cannot overflow.
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  for (std::size_t i = 0; i < text->size(); ++i) {
    // A minus sign is accepted in first place only: "-5" passes, "+5", "5-" and " 5" do not.
    if (!std::isdigit(static_cast<unsigned char>((*text)[i])) && !(i == 0 && (*text)[i] == '-')) return std::nullopt;
  }
  if (*text == "-") return std::nullopt;
  return std::stoll(*text);
}

// Route patterns are regular expressions; the configured paths are literal text.
std::string RegexLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    // With a base path of "/a.b/" the result is "/a\.b/", so the dot matches a dot and not any
    // character.
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A missing part gives an empty string, the same as an empty upload; IsPng turns both away.
std::string FilePart(const httplib::Request& req, const char* name) {
  if (!req.is_multipart_form_data() || !req.has_file(name)) return {};
  return req.get_file_value(name).content;
}

}  // namespace

std::string SafeMediaPath(const std::string& mediaDir, const std::string& relative) {
  // A leading '/' has to go because joining an absolute path to the media folder with operator/
  // would drop the folder.
  if (relative.empty() || relative.size() > 512 || relative.front() == '/') return {};
  std::size_t start = 0;
  // The comparison is <= so that a trailing slash is seen: for "icon/" the second round starts at
  // 5, the length, finds an empty segment and refuses the path. For "icon/a.png" the second round
  // ends with start at 11, past the length of 10.
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    const std::string segment = relative.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return {};
    for (char c : segment) {
      // The cast matters: passing a negative char to std::isalnum is undefined behaviour.
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return {};
    }
    start = end + 1;
  }
  std::error_code ec;
  // The folder itself is resolved as well, so both sides of the comparison below are free of
  // links. The weak form accepts a path whose last parts do not exist; whether there is a file is
  // for the caller to find out.
  const fs::path root = fs::weakly_canonical(fs::path(mediaDir), ec);
  if (ec) return {};
  const fs::path full = fs::weakly_canonical(root / relative, ec);
  if (ec) return {};
  // A symbolic link inside the folder must not lead out of it either.
  auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  // The comparison goes by whole path components, so with a root of /srv/media the path
  // /srv/media2/x does not count as inside.
  if (rootEnd != root.end()) return {};
  return full.string();
}

// Holds the store by reference, so the store must outlive the server.
HttpServer::HttpServer(HttpOptions options, Store& store) : mOptions(std::move(options)), mStore(store) {}

// Destroying a std::thread that is still joinable ends the process, hence the Stop() here.
HttpServer::~HttpServer() { Stop(); }

void HttpServer::Start() {
  mServer = std::make_unique<httplib::Server>();
  // Without SO_REUSEPORT (which the library sets by default) a second server on a busy port
  // fails to start instead of silently sharing the port.
  mServer->set_socket_options([](socket_t sock) {
    // Lets a restarted server bind while connections of the previous run are still in TIME_WAIT.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  });
  // With the default 8 MiB limit this is 16 MiB plus 64 KiB. The room above the limit lets a
  // moderately oversized image reach its handler, which answers with a readable refusal instead of
  // the library cutting the request off.
  mServer->set_payload_max_length(mOptions.maxImageBytes * 2 + (64u << 10));
  mServer->set_read_timeout(15, 0);
  mServer->set_write_timeout(15, 0);
  // The routes are in place before the accept loop runs, so no request can meet a half-filled
  // table.
  Routes();
  if (mOptions.port == 0) {
    // Port 0 asks the system for a free port. mPort is set before the thread starts, so handlers
    // see its final value.
    const int port = mServer->bind_to_any_port(mOptions.host);
    if (port <= 0) throw std::runtime_error("cannot bind the HTTP port on " + mOptions.host);
    mPort = static_cast<std::uint16_t>(port);
  } else {
    if (!mServer->bind_to_port(mOptions.host, mOptions.port)) {
      throw std::runtime_error("cannot bind HTTP port " + std::to_string(mOptions.port) + " on " + mOptions.host);
    }
    mPort = mOptions.port;
  }
  // Binding happened on the calling thread, which is how a failure reaches the caller as an
  // exception; only the accept loop runs here. The wait below gives up after 2000 sleeps of one
  // millisecond.
  mThread = std::thread([this] { mServer->listen_after_bind(); });
  // listen_after_bind() has a short start-up of its own; nothing may stop it before then.
  for (int i = 0; i < 2000 && !mServer->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// May be called again or without Start(). The join must come before the reset, because the thread
// is still using the server object until listen_after_bind() returns.
void HttpServer::Stop() {
  if (!mServer) return;
  mServer->stop();
  if (mThread.joinable()) mThread.join();
  mServer.reset();
}

void HttpServer::Routes() {
  const std::string api = RegexLiteral(mOptions.apiPath);
  mServer->Post(api + "gateway/routes", [this](const auto& req, auto& res) { Gateway(req, res); });
  mServer->Post(api + "image/zeappPass", [this](const auto& req, auto& res) { UploadIcon(req, res); });
  mServer->Post(api + "image/zeappBg", [this](const auto& req, auto& res) { UploadBackground(req, res); });
  mServer->Post(api + "email/password", [this](const auto& req, auto& res) { PasswordReset(req, res); });
  // The group captures what follows the media base path; ServeMedia reads it as matches[1].
  mServer->Get(RegexLiteral(mOptions.mediaPath) + "(.*)", [this](const auto& req, auto& res) { ServeMedia(req, res); });
  for (const auto& page : mOptions.pages) {
    // PagePathOf gives an empty path for an address without one; its pattern would be "/?" and
    // claim the site root.
    if (page.path.empty()) continue;
    mServer->Get(RegexLiteral(page.path) + "/?", [html = page.html](const auto&, auto& res) {
      res.set_content(html, "text/html; charset=utf-8");
    });
  }
  // Catches what handlers throw, such as a failed write in StoreImage. The client gets a fixed
  // text, not the exception's.
  mServer->set_exception_handler([](const auto&, auto& res, std::exception_ptr) {
    res.status = 500;
    Refuse(res, "The server could not complete the request.");
  });
}

bool HttpServer::CheckSignature(const httplib::Request& req, httplib::Response& res,
                                std::initializer_list<const char*> fields) {
  const auto key = Field(req, "key");
  const auto md5 = Field(req, "md5");
  if (!key || !ConstantTimeEquals(*key, mOptions.sharedKey)) {
    Refuse(res, "The request is not signed.");
    return false;
  }
  std::vector<TBNetCore::FormValue> values;
  // The values are signed in the order of this list, so reordering a caller's list changes the
  // signature the app has to send.
  for (const char* name : fields) {
    auto value = Field(req, name);
    if (!value) {
      Refuse(res, std::string("The field \"") + name + "\" is missing.");
      return false;
    }
    values.emplace_back(*value);
  }
  // The signature covers the listed values together with the shared key. A missing "md5" gets the
  // same answer as a wrong one.
  if (!md5 || !ConstantTimeEquals(*md5, TBNetCore::ValueListSignature(values, mOptions.sharedKey))) {
    Refuse(res, "The request is not signed.");
    return false;
  }
  return true;
}

void HttpServer::Gateway(const httplib::Request& req, httplib::Response& res) {
  if (!CheckSignature(req, res, {"deviceToken"})) return;
  // Calling an empty std::function throws, so without a callback the port is reported as 0.
  const std::uint16_t socketPort = mOptions.socketPort ? mOptions.socketPort() : 0;
  auto route = [&](const char* tag, const char* name, std::uint16_t port) {
    return ordered_json{{"port", port},        {"status", 0},   {"tag", tag}, {"name", name},
                        {"ip", mOptions.socketHost}, {"group", "JP"}, {"authCode", ""}};
  };
  ordered_json servers = ordered_json::array();
  if (mOptions.route01) {
    // A route no app may use; it points at a port where nothing answers the protocol.
    servers.push_back(route("route01", "reserved", mPort));
  }
  servers.push_back(route("route02", "devserver", socketPort));
  // The connect token of this app install; a sign-in made with it may later be resumed.
  Reply(res, 1, ordered_json{{"servers", servers}, {"tokenid", RandomHex(16)}}, "");
}

// The temporary file sits in the target folder, so the rename stays within one file system and
// replaces nothing but a name.
std::string HttpServer::StoreImage(const std::string& folder, const std::string& bytes) {
  const fs::path dir = fs::path(mOptions.mediaDir) / folder;
  fs::create_directories(dir);
  const std::string name = RandomHex(16) + ".png";
  const fs::path tmp = dir / (name + ".part");
  {
    // The inner scope closes the stream, and so flushes it, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write image");
  }
  // Readers never see a half-written file.
  fs::rename(tmp, dir / name);
  // This relative path, such as "icon/<name>.png", is what the Store keeps, what the app appends
  // to the media URL and what RemoveImage takes back.
  return folder + "/" + name;
}

void HttpServer::RemoveImage(const std::string& folder, const std::string& path) {
  // Looks for the folder at position 0 only. An empty path, meaning there was no earlier image,
  // fails this test and nothing is deleted.
  if (path.rfind(folder + "/", 0) != 0) return;
  const std::string full = SafeMediaPath(mOptions.mediaDir, path);
  std::error_code ec;
  if (!full.empty()) fs::remove(full, ec);
}

// An unreadable id, an unknown player, a player not signed in and a server without the
// playerSignedIn callback all get the same refusal.
std::optional<PlayerRecord> HttpServer::UploadingPlayer(const httplib::Request& req, httplib::Response& res) {
  const auto playerId = IntegerField(req, "playerId");
  auto player = playerId ? mStore.GetPlayer(*playerId) : std::nullopt;
  if (!player || !mOptions.playerSignedIn || !mOptions.playerSignedIn(player->accountId, player->id)) {
    Refuse(res, "The player is not signed in.");
    return std::nullopt;
  }
  return player;
}

// The player was read before SetIcon, so its imagePass still names the old file when RemoveImage
// runs.
void HttpServer::UploadIcon(const httplib::Request& req, httplib::Response& res) {
  if (!CheckSignature(req, res, {"playerId"})) return;
  const auto player = UploadingPlayer(req, res);
  if (!player) return;
  const std::string bytes = FilePart(req, "imagePass");
  if (bytes.size() > mOptions.maxImageBytes) return Refuse(res, "The image is too large.");
  if (!IsPng(bytes)) return Refuse(res, "The image is not a PNG file.");
  const std::string path = StoreImage("icon", bytes);
  mStore.SetIcon(player->id, path);
  mStore.RecordImage(player->id, "icon", path);
  RemoveImage("icon", player->imagePass);
  Reply(res, 1, ordered_json{{"imagePass", path}}, "");
}

// Type 1 selects a preset by number, type 2 an uploaded photo. Only for type 2 does the stored
// backgroundIndex hold a path, which is why the file to delete is taken from the old record in
// that case alone.
void HttpServer::UploadBackground(const httplib::Request& req, httplib::Response& res) {
  if (!CheckSignature(req, res, {"playerId", "color", "backgroundType", "backgroundIndex"})) return;
  const auto player = UploadingPlayer(req, res);
  if (!player) return;
  // A photo no longer shown (another photo or a preset took its place) is deleted.
  const std::string replaced = player->backgroundType == 2 ? player->backgroundIndex : "";
  const auto color = IntegerField(req, "color");
  const auto type = IntegerField(req, "backgroundType");
  const auto index = IntegerField(req, "backgroundIndex");
  if (!color || *color < 0 || *color > 10) return Refuse(res, "The card colour is not valid.");
  // The index must be present and within 0 to 999 for a photo too, although the photo branch does
  // not use it.
  if (!type || (*type != 1 && *type != 2) || !index || *index < 0 || *index > 999) {
    return Refuse(res, "The card background is not valid.");
  }
  if (*type == 1) {
    // Presets count from 1; 0 passes the check above for the sake of photos.
    if (*index < 1) return Refuse(res, "The card background is not valid.");
    mStore.SetCard(player->id, static_cast<int>(*color), 1, std::to_string(*index));
    RemoveImage("card", replaced);
    return Reply(res, 1, ordered_json{{"backgroundIndex", std::to_string(*index)}}, "");
  }
  const std::string bytes = FilePart(req, "backgroundPass");
  if (bytes.size() > mOptions.maxImageBytes) return Refuse(res, "The image is too large.");
  if (!IsPng(bytes)) return Refuse(res, "The image is not a PNG file.");
  const std::string path = StoreImage("card", bytes);
  mStore.SetCard(player->id, static_cast<int>(*color), 2, path);
  mStore.RecordImage(player->id, "card", path);
  RemoveImage("card", replaced);
  Reply(res, 1, ordered_json{{"backgroundIndex", path}}, "");
}

void HttpServer::PasswordReset(const httplib::Request& req, httplib::Response& res) {
  if (!CheckSignature(req, res, {"userNo", "email", "language"})) return;
  const std::string mail = Field(req, "email").value_or("");
  // The same answer whether or not the address belongs to an account.
  if (auto account = mStore.FindAccountByMail(mail); account && !account->isGuest) {
    const std::string code = RandomHex(16);
    // The Store gets a digest while the code itself goes out in the mail. The expiry is in Unix
    // seconds, 86400 after now.
    mStore.AddPasswordReset(account->id, TokenDigest(code),
                            std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch() + std::chrono::hours(24))
                                .count());
    mStore.AddMail(account->mail, "TORV CARD: reset your password",
                   "Someone asked to reset the password of your TORV CARD account.\n"
                   "Your reset code, valid for 24 hours: " +
                       code + "\nIf it was not you, ignore this mail.\n");
  }
  Reply(res, 1, ordered_json::object(), "");
}

void HttpServer::ServeMedia(const httplib::Request& req, httplib::Response& res) {
  const std::string path = SafeMediaPath(mOptions.mediaDir, req.matches.size() > 1 ? req.matches[1].str() : "");
  std::error_code ec;
  // A refused path, a missing file and a folder such as "icon" all end in the same 404.
  if (path.empty() || !fs::is_regular_file(path, ec)) {
    res.status = 404;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  res.set_content(std::move(bytes), path.ends_with(".png") ? "image/png" : "application/octet-stream");
}

}  // namespace torv::devserver
