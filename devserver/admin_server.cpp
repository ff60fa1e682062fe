/*
 * Runs a small JSON-over-HTTP control channel for a running devserver, and the command-line client
 * that talks to it. The two sides meet through two files in the data directory: Start() binds the
 * port, then writes a fresh token and the real port number there, and RunAdminCommand() reads them
 * back to build its request. A request passes the token check first, then a handler that validates
 * its input against storage and hands the work to the DevServer. Stop() ends the listening thread
 * before it destroys the HTTP server, then removes both files, so their absence tells the client
 * that nothing is running.
 */
#include "devserver/admin_server.h"

#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "devserver/dev_server.h"
#include "devserver/play_data.h"
#include "devserver/secrets.h"

namespace torv::devserver {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Fills a sibling ".part" file and renames it over the target, so a reader opening the path gets
// the old file or the new one, not one still being filled. Throws if the temporary file can't be
// opened.
void WritePrivateFile(const fs::path& path, const std::string& text) {
  const fs::path tmp = path.string() + ".part";
  {
    // This first open only creates an empty file, because chmod needs one to exist. The second
    // open truncates that same file and so keeps its restricted mode.
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  // Owner-only before the secret goes in.
  ::chmod(tmp.c_str(), S_IRUSR | S_IWUSR);
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  // Both streams are closed by their scopes before this point, so buffered text has left the
  // stream when the name changes.
  fs::rename(tmp, path);
}

// Returns void, which lets a handler write "return Answer(...)" to send an error and leave in one
// statement.
void Answer(httplib::Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// An empty name counts as zeroone, so a request without a "game" field still starts a game. An
// unrecognised name gives nullopt, which the play handler turns into a 400.
std::optional<SimulatedGame> GameOf(const std::string& name) {
  if (name.empty() || name == "zeroone") return SimulatedGame::ZeroOne;
  if (name == "cricket") return SimulatedGame::Cricket;
  if (name == "practice") return SimulatedGame::Practice;
  return std::nullopt;
}

}  // namespace

AdminServer::AdminServer(DevServer& server, std::string host, std::uint16_t port, fs::path dataDir)
    : mDev(server), mHost(std::move(host)), mPort(port), mDataDir(std::move(dataDir)) {}

// Stop() may already have been called by hand; its null check makes the second call harmless.
AdminServer::~AdminServer() { Stop(); }

// Handlers are registered before the port is bound, and the port is bound before the files are
// written, since with port 0 the number isn't known earlier. Throws if the bind fails.
void AdminServer::Start() {
  // Made anew on each start, so a token read during an earlier run is refused.
  mToken = RandomHex(32);
  mServer = std::make_unique<httplib::Server>();
  // One command at a time comes from the admin tool: two threads, not one per core.
  mServer->new_task_queue = [] { return new httplib::ThreadPool(2); };
  // Without SO_REUSEPORT (which the library sets by default) a second server on a busy port
  // fails to start instead of silently sharing the port.
  mServer->set_socket_options([](socket_t sock) {
    // Lets the port be bound again soon after a restart, while old connections are still in
    // TIME_WAIT.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  });
  // Runs ahead of routing, so the handlers below carry no check of their own and a new route is
  // covered as soon as it is added.
  mServer->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind with position 0 is a starts-with test. A missing header reads as an empty string and
    // fails it, and substr runs only once the prefix is known to be there. The comparison takes
    // constant time so that its duration doesn't show how much of a token matched.
    if (header.rfind(prefix, 0) != 0 || !ConstantTimeEquals(header.substr(prefix.size()), mToken)) {
      Answer(res, {{"error", "not authorised"}}, 401);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Gives back an object whatever was sent, because value() throws on other JSON types. With
  // exceptions off, malformed text parses to a discarded value, which, like an array or a number,
  // becomes {}. The handlers then see their defaults, such as player 0, and judge those.
  auto body = [](const httplib::Request& req) {
    auto parsed = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
  };
  mServer->Get("/admin/sessions", [this](const httplib::Request&, httplib::Response& res) {
    // Starts as an array so that no sessions gives [] and not null.
    json list = json::array();
    for (const auto& s : mDev.Sessions()) {
      list.push_back({{"id", s.id}, {"peer", s.peer}, {"live", s.live}, {"accountId", s.accountId},
                      {"playerId", s.playerId}});
    }
    Answer(res, {{"sessions", list}});
  });
  mServer->Post("/admin/play", [this, body](const httplib::Request& req, httplib::Response& res) {
    const json b = body(req);
    const auto game = GameOf(b.value("game", ""));
    const std::int64_t playerId = b.value("playerId", std::int64_t{0});
    // The game is dereferenced below only because an empty optional has been turned away here.
    if (!game || !mDev.Storage().GetPlayer(playerId)) return Answer(res, {{"error", "unknown player or game"}}, 400);
    Answer(res, {{"pushed", mDev.PlayGame(playerId, *game)}});
  });
  // Where a player is entered now: at a shop machine, at a home board, or nowhere.
  mServer->Post("/admin/entry", [this, body](const httplib::Request& req, httplib::Response& res) {
    const std::int64_t playerId = body(req).value("playerId", std::int64_t{0});
    if (!mDev.Storage().GetPlayer(playerId)) return Answer(res, {{"error", "unknown player"}}, 400);
    const auto kind = mDev.Storage().EntryKindOf(playerId);
    // No entry gives "none", a ShopMachine gives "machine", and any other kind is reported as
    // "board".
    Answer(res, {{"entered", !kind ? "none" : *kind == MachineKind::ShopMachine ? "machine" : "board"}});
  });
  mServer->Post("/admin/other-login", [this, body](const httplib::Request& req, httplib::Response& res) {
    const json b = body(req);
    auto account = mDev.Storage().FindAccountByMail(b.value("mail", ""));
    if (!account) return Answer(res, {{"error", "unknown account"}}, 400);
    Answer(res, {{"sent", mDev.SendOtherLogin(account->id)}});
  });
  mServer->Post("/admin/restart",
                [this](const httplib::Request&, httplib::Response& res) { Answer(res, {{"sent", mDev.SendRestart()}}); });
  mServer->Post("/admin/version", [this, body](const httplib::Request& req, httplib::Response& res) {
    const std::string status = body(req).value("verStatus", "");
    // The strings are compared exactly as spelled here, so "normal" gets a 400.
    if (status != "nomal" && status != "upgrade" && status != "upgrade_must") {
      return Answer(res, {{"error", "verStatus must be nomal, upgrade or upgrade_must"}}, 400);
    }
    Answer(res, {{"sent", mDev.PushVersion(status)}});
  });
  // One command per push the app subscribes to (play data: "play" above).
  auto ids = [](const json& b, const char* a, const char* c) {
    return std::pair{b.value(a, std::int64_t{0}), b.value(c, std::int64_t{0})};
  };
  mServer->Post("/admin/coupon", [this, body, ids](const httplib::Request& req, httplib::Response& res) {
    const auto [player, coupon] = ids(body(req), "playerId", "couponId");
    if (!mDev.Storage().GetPlayer(player) || !mDev.Storage().GetCoupon(coupon)) {
      return Answer(res, {{"error", "unknown player or coupon"}}, 400);
    }
    Answer(res, {{"pushed", mDev.GiveCoupon(coupon, player)}});
  });
  // Compares the ids first, so a player paired with itself is refused without a storage lookup.
  auto twoPlayers = [this](std::int64_t a, std::int64_t b) {
    return a != b && mDev.Storage().GetPlayer(a) && mDev.Storage().GetPlayer(b);
  };
  mServer->Post("/admin/friend-invite", [this, body, ids, twoPlayers](const httplib::Request& req, httplib::Response& res) {
    const auto [from, to] = ids(body(req), "from", "to");
    if (!twoPlayers(from, to)) return Answer(res, {{"error", "two different known players needed"}}, 400);
    Answer(res, {{"pushed", mDev.SendFriendRequest(from, to)}});
  });
  mServer->Post("/admin/friend-reply", [this, body, ids, twoPlayers](const httplib::Request& req, httplib::Response& res) {
    const auto [from, to] = ids(body(req), "from", "to");
    if (!twoPlayers(from, to)) return Answer(res, {{"error", "two different known players needed"}}, 400);
    // The reply is an acceptance; the request has no field for declining.
    Answer(res, {{"pushed", mDev.AcceptFriendRequest(from, to)}});
  });
  mServer->Post("/admin/chat", [this, body, ids, twoPlayers](const httplib::Request& req, httplib::Response& res) {
    const json b = body(req);
    const auto [from, to] = ids(b, "from", "to");
    const std::string text = b.value("text", "");
    // The limit counts bytes, not characters: 400 characters of three UTF-8 bytes each make 1200
    // and are refused.
    if (!twoPlayers(from, to) || text.empty() || text.size() > 1000) {
      return Answer(res, {{"error", "two different known players and a text of 1 to 1000 bytes needed"}}, 400);
    }
    if (!mDev.Storage().AreFriends(from, to)) return Answer(res, {{"error", "the players are not friends"}}, 400);
    Answer(res, {{"pushed", mDev.SendChat(from, to, text)}});
  });
  // What a player holds of a shop's coupons, with the uses left: how a walk sees its use
  // counted.
  mServer->Post("/admin/held-coupons", [this, body, ids](const httplib::Request& req, httplib::Response& res) {
    const auto [player, shop] = ids(body(req), "playerId", "shopId");
    if (!mDev.Storage().GetPlayer(player) || !mDev.Storage().GetShop(shop)) {
      return Answer(res, {{"error", "unknown player or shop"}}, 400);
    }
    json held = json::array();
    for (const auto& c : mDev.Storage().HeldCoupons(player, shop)) {
      held.push_back({{"couponId", c.id}, {"remaining", c.remaining}, {"content", c.content}});
    }
    Answer(res, {{"coupons", held}});
  });
  // A crowd of friends for one player, for long lists: players of one extra account, each
  // befriended at once. Asked again, the crowd grows by as many.
  mServer->Post("/admin/make-friends", [this, body](const httplib::Request& req, httplib::Response& res) {
    const json b = body(req);
    const std::int64_t player = b.value("playerId", std::int64_t{0});
    const int count = b.value("count", 0);
    if (!mDev.Storage().GetPlayer(player) || count < 1 || count > 5000) {
      return Answer(res, {{"error", "a known player and a count of 1 to 5000 needed"}}, 400);
    }
    // The mail is derived from the player id, so player 7 gets "crowd-7" before the @ each time.
    // That is how a repeated call finds the same account and adds to it.
    const std::string mail = "crowd-" + std::to_string(player) + "@bots.torvcard.test";
    std::int64_t account = 0;
    if (auto existing = mDev.Storage().FindAccountByMail(mail)) {
      account = existing->id;
    } else {
      account = mDev.CreateAccount(mail, RandomHex(16)).accountId;
    }
    int made = 0;
    for (int i = 0; i < count; ++i) {
      const std::string tag = RandomHex(4);
      // One account holds the whole crowd: the app's limit of players per account is for
      // people, not for this list.
      PlayerRecord crowd;
      crowd.accountId = account;
      crowd.torvId = "TVCROWD" + tag;
      crowd.nickname = "Crowd " + tag;
      std::int64_t id = 0;
      // A failed creation is skipped, not retried, so "made" can be lower than the requested
      // count.
      if (mDev.Storage().CreatePlayer(crowd, PlayData::Empty(), 1000000, &id) != StoreResult::Ok || id <= 0) continue;
      mDev.MakeFriends(player, id);
      ++made;
    }
    Answer(res, {{"made", made}});
  });
  // Both ways of binding are folded into one result: a port number, or a value of 0 or less on
  // failure. Port 0 asks the system for a free port.
  const int port = mPort == 0 ? mServer->bind_to_any_port(mHost) : (mServer->bind_to_port(mHost, mPort) ? mPort : -1);
  if (port <= 0) throw std::runtime_error("cannot bind the admin port on " + mHost);
  // Replaces a requested 0 with the real port, which the port file needs. A later Start() on this
  // object therefore asks for that same port again.
  mPort = static_cast<std::uint16_t>(port);
  WritePrivateFile(TokenFile(mDataDir), mToken + "\n");
  WritePrivateFile(PortFile(mDataDir), std::to_string(mPort) + "\n");
  mThread = std::thread([this] { mServer->listen_after_bind(); });
  // listen_after_bind() has a short start-up of its own; nothing may stop it before then.
  for (int i = 0; i < 2000 && !mServer->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: stop() makes the listening call return, join() waits for the thread to leave
// it, and only then may the server object that thread uses be destroyed. The joinable check covers
// a Start() that threw before the thread existed.
void AdminServer::Stop() {
  if (!mServer) return;
  mServer->stop();
  if (mThread.joinable()) mThread.join();
  mServer.reset();
  // The error_code overloads keep a missing file from throwing, which matters because the
  // destructor runs this too.
  std::error_code ec;
  fs::remove(TokenFile(mDataDir), ec);
  fs::remove(PortFile(mDataDir), ec);
}

// Returns 0 when the server answered 200, 1 when it refused or could not be reached, and 2 when
// the files are missing or the command isn't recognised.
int RunAdminCommand(const fs::path& dataDir, const std::vector<std::string>& args) {
  // A file that can't be opened yields an empty string, which the check below treats as no server.
  // getline also drops the newline that Start() appends, which would otherwise spoil the token.
  auto readFile = [](const fs::path& p) {
    std::ifstream in(p);
    std::string text;
    std::getline(in, text);
    return text;
  };
  const std::string token = readFile(AdminServer::TokenFile(dataDir));
  const std::string portText = readFile(AdminServer::PortFile(dataDir));
  if (token.empty() || portText.empty()) {
    std::cerr << "no running devserver found for " << dataDir << " (admin.token/admin.port missing)\n";
    return 2;
  }
  if (args.empty()) {
    std::cerr << "admin commands: sessions | play <playerId> [zeroone|cricket|practice] | entry <playerId> |"
                 " other-login <mail> |"
                 " restart | version <nomal|upgrade|upgrade_must> | coupon <playerId> <couponId> |"
                 " friend-invite <fromPlayer> <toPlayer> | friend-reply <fromPlayer> <toPlayer> |"
                 " chat <fromPlayer> <toPlayer> <text...>\n";
    return 2;
  }
  httplib::Client client("127.0.0.1", std::stoi(portText));
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(10, 0);
  httplib::Headers headers{{"Authorization", "Bearer " + token}};
  const std::string& cmd = args[0];
  auto post = [&](const char* path, const json& b) {
    return client.Post(path, headers, b.dump(), "application/json");
  };
  // Called on the spot to pick one request. A known command with too few arguments matches no
  // branch and falls through to the final return, so it is reported as unknown.
  auto result = [&]() -> httplib::Result {
    if (cmd == "sessions") return client.Get("/admin/sessions", headers);
    if (cmd == "play" && args.size() >= 2) {
      std::int64_t id = 0;
      try {
        // Text that isn't a number, or is out of range, leaves the id at 0, and the server decides
        // what to say about it.
        id = std::stoll(args[1]);
      } catch (...) {
      }
      return post("/admin/play", {{"playerId", id}, {"game", args.size() >= 3 ? args[2] : "zeroone"}});
    }
    if (cmd == "entry" && args.size() >= 2) {
      std::int64_t id = 0;
      try {
        id = std::stoll(args[1]);
      } catch (...) {
      }
      return post("/admin/entry", {{"playerId", id}});
    }
    if (cmd == "other-login" && args.size() >= 2) return post("/admin/other-login", {{"mail", args[1]}});
    if (cmd == "restart") return post("/admin/restart", json::object());
    auto id = [&](std::size_t i) -> std::int64_t {
      try {
        return std::stoll(args.at(i));
      } catch (...) {
        return 0;
      }
    };
    if (cmd == "coupon" && args.size() >= 3) return post("/admin/coupon", {{"playerId", id(1)}, {"couponId", id(2)}});
    if ((cmd == "friend-invite" || cmd == "friend-reply") && args.size() >= 3) {
      return post(cmd == "friend-invite" ? "/admin/friend-invite" : "/admin/friend-reply", {{"from", id(1)}, {"to", id(2)}});
    }
    if (cmd == "chat" && args.size() >= 4) {
      std::string text;
      // Joins the remaining arguments with single spaces: "chat 3 4 see you" sends "see you".
      // Wider gaps survive only if the shell was given quotes.
      for (std::size_t i = 3; i < args.size(); ++i) text += (i > 3 ? " " : "") + args[i];
      return post("/admin/chat", {{"from", id(1)}, {"to", id(2)}, {"text", text}});
    }
    if (cmd == "held-coupons" && args.size() >= 3) return post("/admin/held-coupons", {{"playerId", id(1)}, {"shopId", id(2)}});
    if (cmd == "make-friends" && args.size() >= 3) return post("/admin/make-friends", {{"playerId", id(1)}, {"count", id(2)}});
    if (cmd == "version" && args.size() >= 2) return post("/admin/version", {{"verStatus", args[1]}});
    // Error::Unknown with no response serves as the mark for "nothing was sent"; the check right
    // after the lambda relies on it.
    return httplib::Result(nullptr, httplib::Error::Unknown);
  }();
  if (!result && result.error() == httplib::Error::Unknown) {
    std::cerr << "unknown admin command: " << cmd << "\n";
    return 2;
  }
  if (!result) {
    std::cerr << "the devserver did not answer: " << httplib::to_string(result.error()) << "\n";
    return 1;
  }
  // Printed for refusals as well, so the server's JSON error text reaches the user along with exit
  // code 1.
  std::cout << result->body << "\n";
  return result->status == 200 ? 0 : 1;
}

}  // namespace torv::devserver
