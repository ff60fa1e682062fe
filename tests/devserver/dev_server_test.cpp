// The in-process server as tests and the command line start it: busy ports are reported,
// not hung on, and the settings handed to an app reach this very server.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "devserver/dev_server.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

TEST(DevServerStartTest, BusyPortsFailToStartWithoutHanging) {
  DevServerOptions options;
  options.passwordIterations = 1000;
  DevServer first(options);
  first.Start();
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "socket port" : "http port");
    DevServerOptions clash = options;
    (which == 0 ? clash.socketPort : clash.httpPort) = which == 0 ? first.SocketPort() : first.HttpPort();
    DevServer second(clash);
    EXPECT_THROW(second.Start(), std::exception);
    second.Stop();
  }
}

class DevServerSettingsTest : public DevServerTest {};

TEST_F(DevServerSettingsTest, SettingsNameThisServerAndItsSecrets) {
  const auto settings = mServer->Settings();
  EXPECT_EQ(ValidateDeploymentSettings(settings), "");
  EXPECT_EQ(settings.apiBaseAddress, mServer->ApiBase());
  EXPECT_EQ(settings.apiBaseAddress,
            "http://127.0.0.1:" + std::to_string(mServer->HttpPort()) + "/Torvboard/inter/");
  // The codec was configured with the same salt: a client built on it gets through.
  auto client = Connect();
  EXPECT_TRUE(client->Call("user.login", 0, {{"userNo", "x@y.zz"}, {"password", "p"}}));
}

// The database holds password hashes and reset codes.
TEST_F(DevServerSettingsTest, DatabaseFilesAreForTheOwnerOnly) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");  // the journal files exist once written
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    struct stat info {};
    ASSERT_EQ(::stat(((mServer->DataDir() / "devserver.sqlite").string() + suffix).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
  }
}

// Uploads are tied to a player only by the shared key every app carries, so the server is
// for this machine unless its developer says otherwise.
TEST(DevServerCommandLineTest, ListensOnLoopbackUnlessRemoteIsAllowed) {
  const std::string tool = TORV_BINARY_DIR "/devserver/torvcard-devserver";
  if (::access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "the devserver program is not built here";
  const std::string dir = ::testing::TempDir();
  for (const char* host : {"0.0.0.0", "192.0.2.1", "::"}) {
    SCOPED_TRACE(host);
    const std::string command = tool + " --config " TORV_SOURCE_DIR "/config/deployment.example.json --db " + dir +
                                "/refused.sqlite --http " + host + ":0 --socket " + host + ":0 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    const int status = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << text;
    EXPECT_NE(text.find("--allow-remote"), std::string::npos) << text;
  }
  DevServerOptions defaults;
  EXPECT_EQ(defaults.host, "127.0.0.1");
}

}  // namespace
}  // namespace torv::devserver::test
