// torvcard-devserver: the development backend, and its admin commands.
//
//   torvcard-devserver --config <deployment settings> --db <sqlite file> --media <dir>
//                      --http 127.0.0.1:PORT --socket 127.0.0.1:PORT [--seed demo] [--route01]
//                      [--min-version N] [--latest-version N] [--admin-port PORT]
//   torvcard-devserver admin --db <sqlite file> <command> [args...]

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/deployment_settings.h"
#include "base/log.h"
#include "devserver/admin_server.h"
#include "devserver/demo_qr_codes.h"
#include "devserver/dev_server.h"

namespace {

// Shared between the signal handler and the wait loop at the end of main. volatile sig_atomic_t is
// a type a handler may write, and volatile makes the loop read it afresh on each pass.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool SplitAddress(const std::string& text, std::string& host, std::uint16_t& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  try {
    const int p = std::stoi(text.substr(colon + 1));
    if (p < 0 || p > 65535) return false;
    port = static_cast<std::uint16_t>(p);
  } catch (...) {
    return false;
  }
  return !host.empty();
}

// Returns 2, the exit status main also uses for refused addresses and unreadable settings; a
// server that fails to start gives 1.
int Usage() {
  std::cerr << "usage: torvcard-devserver --config FILE --db FILE --media DIR --http HOST:PORT --socket HOST:PORT\n"
               "                          [--seed demo] [--route01] [--min-version N] [--latest-version N]\n"
               "                          [--admin-port PORT] [--allow-remote] [--no-simulate]\n"
               "                          [--io-threads N] [--workers N (0: requests on the I/O threads)]\n"
               "                          [--password-iterations N] [--registrations-per-address N]\n"
               "       torvcard-devserver admin --db FILE <sessions | play ID [zeroone|cricket|practice] |\n"
               "                          other-login MAIL | restart | version nomal|upgrade|upgrade_must |\n"
               "                          coupon PLAYER COUPON | friend-invite FROM TO | friend-reply FROM TO |\n"
               "                          chat FROM TO TEXT...>\n";
  return 2;
}

}  // namespace

// Runs either one admin command against an existing data directory or the server itself. The
// server path parses options, checks them, loads the settings, starts, seeds if asked, then waits
// for a signal.
int main(int argc, char** argv) {
  // Everything the server writes (database, media, admin files) is for its owner only.
  ::umask(077);
  // Every app holds a connection: as many descriptors as the system lets this process have.
  if (rlimit r{}; getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    // Raising the soft limit up to the hard one needs no privilege. The result is ignored: if the
    // call fails, the server runs on with the old limit.
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "admin") {
    std::string db;
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < args.size(); ++i) {
      // A --db with nothing after it falls through to the command's own arguments, so db stays
      // empty unless it was given earlier.
      if (args[i] == "--db" && i + 1 < args.size()) {
        db = args[++i];
      } else {
        rest.push_back(args[i]);
      }
    }
    if (db.empty()) return Usage();
    // The command gets the directory, not the database file. Without absolute(), a bare name such
    // as dev.db would have an empty parent path.
    return torv::devserver::RunAdminCommand(std::filesystem::absolute(db).parent_path(), rest);
  }

  torv::devserver::DevServerOptions options;
  std::string config, httpHost = "127.0.0.1", socketHost = "127.0.0.1";
  bool seedDemo = false, allowRemote = false, noSimulate = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Consumes the following argument by advancing the loop's own index. At the end of the list it
    // returns an empty string, which the address, seed and required-path checks turn into Usage,
    // while atoi reads it as 0.
    auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
    const std::string& a = args[i];
    if (a == "--config") {
      config = next();
    } else if (a == "--db") {
      options.dbPath = next();
    } else if (a == "--media") {
      options.mediaDir = next();
    } else if (a == "--http") {
      if (!SplitAddress(next(), httpHost, options.httpPort)) return Usage();
    } else if (a == "--socket") {
      if (!SplitAddress(next(), socketHost, options.socketPort)) return Usage();
    } else if (a == "--seed") {
      if (next() != "demo") return Usage();
      seedDemo = true;
    } else if (a == "--route01") {
      options.route01 = true;
    } else if (a == "--min-version") {
      options.minimumVersion = std::atoi(next().c_str());
    } else if (a == "--latest-version") {
      options.latestVersion = std::atoi(next().c_str());
    } else if (a == "--admin-port") {
      options.adminPort = static_cast<std::uint16_t>(std::atoi(next().c_str()));
    } else if (a == "--password-iterations") {
      // For load runs that register thousands of accounts; the stored hash records the count.
      options.passwordIterations = std::max(1000, std::atoi(next().c_str()));
    } else if (a == "--registrations-per-address") {
      // Load runs register thousands of apps from one loopback address.
      options.registrationsPerAddress = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--workers") {
      // Negative or non-numeric text ends up as 0, the value the usage text gives for running
      // requests on the I/O threads.
      options.workerThreads = std::max(0, std::atoi(next().c_str()));
    } else if (a == "--io-threads") {
      options.ioThreads = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--no-simulate") {
      noSimulate = true;
    } else if (a == "--allow-remote") {
      allowRemote = true;
    } else {
      return Usage();
    }
  }
  if (config.empty() || options.dbPath.empty()) return Usage();
  if (httpHost != socketHost) {
    std::cerr << "the HTTP and socket sides must listen on the same address\n";
    return 2;
  }
  if (!allowRemote && httpHost != "127.0.0.1" && httpHost != "localhost") {
    std::cerr << "refusing to listen on " << httpHost << " without --allow-remote (development server)\n";
    return 2;
  }
  options.host = httpHost == "localhost" ? "127.0.0.1" : httpHost;
  auto loaded = torv::LoadDeploymentSettings(config);
  if (!loaded) {
    std::cerr << "deployment settings " << config << ": " << loaded.error << "\n";
    return 2;
  }
  options.settings = *loaded.settings;
  options.admin = true;
  // The demo world lives unless asked to stand still.
  options.simulate = seedDemo && !noSimulate;

  torv::devserver::DevServer server(options);
  try {
    server.Start();
  } catch (const std::exception& e) {
    std::cerr << "torvcard-devserver: " << e.what() << "\n";
    return 1;
  }
  std::cout << "torvcard-devserver listening:\n"
            << "  http   " << options.host << ":" << server.HttpPort() << "  (API " << server.ApiBase() << ")\n"
            << "  media  " << server.MediaBase() << "\n"
            << "  socket " << options.host << ":" << server.SocketPort() << "\n"
            << "  admin  127.0.0.1:" << server.AdminPort() << " (token in " << server.DataDir() / "admin.token"
            << ")\n";
  // Seeding goes through the running server, so it must follow Start().
  if (seedDemo) {
    const auto demo = server.SeedDemo();
    std::cout << "demo account: " << demo.mail << " / " << demo.password << "  (players:";
    for (auto id : demo.playerIds) std::cout << " " << id;
    std::cout << ")\n";
    const auto& w = demo.world;
    // The beacon numbers and QR texts here are literals, while the ids come from the seeded world.
    // A change to the demo data has to be repeated in this text.
    std::cout << "demo world: shops " << w.barShopId << " (beacons 1000101, 1100101; QR TVSHOP-BULLSEYE) and "
              << w.cafeShopId << " (beacon 1200202; QR TVSHOP-TRIPLERING), home board " << w.boardId
              << " (QR TVBOARD-2100303), friend bots";
    for (auto id : w.friendIds) std::cout << " " << id;
    std::cout << ", stranger bot " << w.strangerId << "; simulator " << (options.simulate ? "on" : "off") << "\n";
    // The codes a person can show the app's camera file (torvcard-qr --demo DIR draws them).
    std::cout << "demo QR codes:";
    for (const auto& code : torv::devserver::kDemoQrCodes) std::cout << " " << code.text;
    std::cout << " (pictures: torvcard-qr --demo DIR)\n";
  }
  // Output to a pipe or file is usually held back until a buffer fills, and the loop below prints
  // nothing, so a script waiting for the ports would not see them without this.
  std::cout.flush();
  // The handler only sets the flag. The loop notices it within about 100 ms and Stop() then runs
  // on the main thread, since a signal handler may not take locks or join threads.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::cout << "torvcard-devserver stopping\n";
  server.Stop();
  return 0;
}
