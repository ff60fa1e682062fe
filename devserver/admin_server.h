#pragma once
// The loopback admin endpoint behind `torvcard-devserver admin ...`: simulated games,
// session notices and a session list. Every call carries the bearer token that the server
// writes, readable by its owner only, into the data folder at start.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace torv::devserver {

class DevServer;

class AdminServer {
 public:
  AdminServer(DevServer& server, std::string host, std::uint16_t port, std::filesystem::path dataDir);
  ~AdminServer();

  void Start();
  void Stop();
  std::uint16_t Port() const { return mPort; }

  static std::filesystem::path TokenFile(const std::filesystem::path& dataDir) { return dataDir / "admin.token"; }
  static std::filesystem::path PortFile(const std::filesystem::path& dataDir) { return dataDir / "admin.port"; }

 private:
  DevServer& mDev;
  std::string mHost;
  std::uint16_t mPort;
  std::filesystem::path mDataDir;
  std::string mToken;
  std::unique_ptr<httplib::Server> mServer;
  std::thread mThread;
};

// The client side: runs one admin command against the server whose data folder is given.
// Prints the answer; returns the process exit code.
int RunAdminCommand(const std::filesystem::path& dataDir, const std::vector<std::string>& args);

}  // namespace torv::devserver
