// torvcard-devserver-load: N simulated apps against a devserver on loopback. Each app
// connects, answers the challenge, registers (so no accounts need preparing), then makes
// one request at a time with a pause between, heartbeats every 3 s and answers keep-alive,
// as the app does. Measuring starts only once every app has signed in. Prints replies per
// second, reply latency percentiles, errors and the server's resident memory.
//
//   torvcard-devserver-load [--apps 500] [--seconds 60] [--interval-ms 1000] [--storm]
//                           [--socket PORT --config FILE --server-pid PID]   (a running server)
//
// --storm: once the apps have registered they all disconnect, and as many new connections
// sign in with those accounts at the same moment; prints sign-ins per second.
// Without --socket it starts an in-process devserver with a temporary database; the memory
// figure is then the whole process's (server and simulated apps). The tool raises its own
// descriptor limit as far as the system allows and says what to raise when that is not
// enough.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "base/deployment_settings.h"
#include "base/log.h"
#include "devserver/dev_server.h"
#include "devserver/wire.h"
#include "net/transport/byte_util.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Shared by all apps on both client threads and by main. The counters are atomic; the vectors and
// the map need the mutex.
struct Stats {
  std::mutex mutex;
  std::vector<double> requestLatencyMs;
  std::map<std::string, std::vector<double>> latencyByAction;
  std::vector<double> heartLatencyMs;
  std::vector<double> signInLatencyMs;
  std::atomic<long> replies{0};
  std::atomic<long> errors{0};
  std::atomic<long> rejected{0};
  std::atomic<long> closed{0};
  std::atomic<long> connectFailures{0};
  std::atomic<long> signedIn{0};
  std::atomic<bool> measuring{false};

  // Takes the time before the lock, so waiting for other threads does not add to the latency.
  void Record(std::vector<double>& into, Clock::time_point start) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::lock_guard lock(mutex);
    into.push_back(ms);
  }
  // The reference stays valid after the lock is released because a std::map does not move its
  // elements when it grows. The lock must be gone by the time Record runs, as this mutex cannot be
  // taken twice by one thread.
  std::vector<double>& For(const std::string& action) {
    std::lock_guard lock(mutex);
    return latencyByAction[action];
  }
};

// Picked from with equal chance. A request that needs parameters also needs its line in
// ScheduleRequest.
const char* const kRequests[] = {"playerdata.all", "player.card",    "player.list",        "playerdata.score.history",
                                 "zeapp.version",  "friend.list",    "friend.invite.list", "shopmsg.main"};

// One simulated app. Its handlers run on mStrand, so its fields need no lock although two threads
// run the io_context. Each pending operation holds a shared pointer to the app, so the object must
// be made with make_shared and lives until its last handler is done. Read feeds OnInstruction,
// which signs in and then keeps the cycle of pause, request and reply going.
class App : public std::enable_shared_from_this<App> {
 public:
  // With a mail address and password the app signs in with them instead of registering.
  App(asio::io_context& io, int index, Stats& stats, std::uint16_t port, int intervalMs, std::string mail = "",
      std::string password = "")
      : mSocket(io),
        mStrand(asio::make_strand(io)),
        mHeartTimer(io),
        mRequestTimer(io),
        mIndex(index),
        mStats(stats),
        mPort(port),
        mIntervalMs(intervalMs),
        mRandom(static_cast<std::uint32_t>(index * 7919 + 17)),
        mMail(std::move(mail)),
        mPassword(std::move(password)) {}

  // Main reads this from another thread once every app has signed in. That is sound because the
  // address is written before the app raises signedIn.
  const std::string& Mail() const { return mMail; }
  const std::string& Password() const { return mPassword; }

  void Start() {
    mSocket.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), mPort),
                          asio::bind_executor(mStrand, [self = shared_from_this()](std::error_code ec) {
                            if (ec) {
                              // A failed connect counts in both totals, and the app does nothing
                              // more.
                              ++self->mStats.connectFailures;
                              ++self->mStats.errors;
                              return;
                            }
                            std::error_code ignored;
                            // Sends small frames at once; otherwise Nagle's algorithm could hold
                            // them back and show up as server latency.
                            self->mSocket.set_option(tcp::no_delay(true), ignored);
                            self->Read();
                          }));
  }

  // Can be called from any thread, since the work is moved to the strand. The flag is set first so
  // that the read aborted by the close is not counted as a lost connection.
  void Stop() {
    asio::dispatch(mStrand, [self = shared_from_this()] {
      self->mStopping = true;
      std::error_code ec;
      self->mHeartTimer.cancel();
      self->mRequestTimer.cancel();
      self->mSocket.shutdown(tcp::socket::shutdown_both, ec);
      self->mSocket.close(ec);
    });
  }

 private:
  void Read() {
    mSocket.async_read_some(asio::buffer(mBuffer), asio::bind_executor(mStrand, [self = shared_from_this()](
                                                                                     std::error_code ec, std::size_t n) {
                              if (ec) {
                                if (!self->mStopping) {
                                  ++self->mStats.closed;
                                  ++self->mStats.errors;
                                }
                                return;
                              }
                              // A read may end in the middle of a frame or hold several; the
                              // reader keeps the bytes between calls.
                              self->mReader.Append(self->mBuffer.data(), n);
                              bool broken = false;
                              for (auto& instruction : self->mReader.Take(&broken)) self->OnInstruction(instruction);
                              // The instructions that were still returned have been handled by
                              // now. No new read is started, so the app falls silent.
                              if (broken) {
                                ++self->mStats.errors;
                                return;
                              }
                              self->Read();
                            }));
  }

  // Must run on the strand. mToken is empty until the server has sent one in "connect.success".
  void Send(const std::string& action, const std::string& message) {
    auto frame = torv::devserver::ClientFrame(action, message, mToken);
    if (!frame) return;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(*frame));
    mOutbox.push_back(bytes);
    // A size of 1 means the queue was empty and no write is running. Otherwise the running write
    // picks the new frame up when it completes; two overlapping writes could mix their bytes.
    if (mOutbox.size() == 1) WriteNext();
  }

  // The frame stays at the front until its write has finished, because the buffer points into it.
  // After an error the chain stops, and counting the lost connection is left to Read.
  void WriteNext() {
    asio::async_write(mSocket, asio::buffer(*mOutbox.front()),
                      asio::bind_executor(mStrand, [self = shared_from_this()](std::error_code ec, std::size_t) {
                        if (ec) return;
                        self->mOutbox.pop_front();
                        if (!self->mOutbox.empty()) self->WriteNext();
                      }));
  }

  // Notes the name, the time and whether the window is open before sending, so the reply can be
  // matched and timed. There is room for one open request per app.
  void Request(const std::string& name, const ordered_json& data) {
    mPendingName = name;
    mPendingSince = Clock::now();
    // Only requests sent inside the measured window count.
    mPendingMeasured = mStats.measuring;
    Send("zentra.app.action", torv::devserver::EnvelopeMessage(name, mPlayerId, data));
  }

  void OnInstruction(const TBNetCore::InstructData& instruction) {
    const std::string& action = instruction.action;
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing.
    auto message = json::parse(instruction.message.value_or(""), nullptr, false);
    if (action == "sync") {
      json answer = message;
      // Answers the challenge by replacing "sign" with a value derived from it and the key; the
      // other fields go back as they came.
      answer["sign"] = TBNetCore::ByteUtil::GetFromString(message.value("sign", "") + TBNetCore::ByteUtil::KEY);
      Send("sync", answer.dump());
    } else if (action == "connect.success") {
      mToken = message.value("token", "");
      // Sign-in latency starts here, so it leaves out the connect and the challenge.
      mSignInSince = Clock::now();
      // An app created without an address registers and keeps the one it made up, which the storm
      // later reuses to log in.
      if (!mMail.empty()) {
        Request("user.login", {{"userNo", mMail}, {"password", mPassword}, {"language", "Japan"}});
      } else {
        // The index keeps the addresses of one run apart.
        mMail = "load" + std::to_string(mIndex) + "-" + std::to_string(mRandom()) + "@load.test";
        mPassword = "load-pass-1";
        Request("account.user.register",
                {{"language", "Japan"}, {"deviceToken", "load"}, {"email", mMail}, {"password", mPassword}});
      }
      ScheduleHeart();
    } else if (action == "keep.alive") {
      Send("alive", "");
    } else if (action == "heart.back") {
      // Both the heartbeat and its answer must fall inside the window. Heartbeats count towards
      // the total of replies as well.
      if (mStats.measuring && mHeartMeasured) {
        ++mStats.replies;
        mStats.Record(mStats.heartLatencyMs, mHeartSince);
      }
    } else if ((action == "account.user.register.back" || action == "user.login.back") && !mPlayerId &&
               message.value("ret", 0) == 1) {
      // The id arrives as text. Once it is non-zero the branch condition above no longer holds, so
      // an app is counted as signed in once.
      mPlayerId = std::stoll(message["data"]["player"]["playerId"].get<std::string>());
      // Recorded before signedIn goes up, so main finds every latency in place when the count is
      // complete.
      mStats.Record(mStats.signInLatencyMs, mSignInSince);
      ++mStats.signedIn;
      mPendingName.clear();
      ScheduleRequest();
    } else if (action == "notify") {
      // Taken as a rejection of the open request. A signed-in app carries on with its next one; an
      // app still signing in stops, and the error ends main's wait.
      ++mStats.rejected;
      ++mStats.errors;
      mPendingName.clear();
      if (mPlayerId) ScheduleRequest();
    } else if (!mPendingName.empty() && action == mPendingName + ".back") {
      // A request sent before the window opened or answered after it closed is left out, but the
      // cycle goes on.
      if (mStats.measuring && mPendingMeasured) {
        ++mStats.replies;
        mStats.Record(mStats.requestLatencyMs, mPendingSince);
        mStats.Record(mStats.For(mPendingName), mPendingSince);
      }
      mPendingName.clear();
      ScheduleRequest();
    }
  }

  // Sets itself again after each beat, whether or not an answer came, and runs independently of
  // the requests.
  void ScheduleHeart() {
    mHeartTimer.expires_after(std::chrono::milliseconds(3000));
    mHeartTimer.async_wait(asio::bind_executor(mStrand, [self = shared_from_this()](std::error_code ec) {
      if (ec || self->mStopping) return;
      self->mHeartSince = Clock::now();
      self->mHeartMeasured = self->mStats.measuring;
      self->Send("heart", R"({"t":0,"r":0})");
      self->ScheduleHeart();
    }));
  }

  void ScheduleRequest() {
    // An interval of 1000 gives pauses of 500 to 1500 ms, which keeps the apps from moving in
    // step. The pause starts after the reply, so a slow server also lowers the request rate.
    std::uniform_int_distribution<int> jitter(mIntervalMs / 2, mIntervalMs * 3 / 2);
    mRequestTimer.expires_after(std::chrono::milliseconds(jitter(mRandom)));
    mRequestTimer.async_wait(asio::bind_executor(mStrand, [self = shared_from_this()](std::error_code ec) {
      if (ec || self->mStopping) return;
      std::uniform_int_distribution<std::size_t> pick(0, std::size(kRequests) - 1);
      const std::string name = kRequests[pick(self->mRandom)];
      ordered_json data = ordered_json::object();
      if (name == "player.card") data = {{"playerId", self->mPlayerId}, {"dataType", 2}};
      if (name == "playerdata.score.history") data = {{"scoreType", 201}};
      if (name == "zeapp.version") data = {{"version", 1300}};
      if (name == "friend.list") data = {{"page", 1}};
      // A request without parameters is sent with null data rather than an empty object.
      self->Request(name, data.empty() ? ordered_json() : data);
    }));
  }

  tcp::socket mSocket;
  asio::strand<asio::io_context::executor_type> mStrand;
  asio::steady_timer mHeartTimer, mRequestTimer;
  int mIndex;
  Stats& mStats;
  std::uint16_t mPort;
  int mIntervalMs;
  // Seeded from the index, so the apps draw different pauses and requests.
  std::mt19937 mRandom;
  std::string mMail, mPassword;
  std::array<std::uint8_t, 16384> mBuffer{};
  torv::devserver::ServerStreamReader mReader;
  // The front element is the frame being written; the rest wait for it.
  std::deque<std::shared_ptr<std::vector<std::uint8_t>>> mOutbox;
  std::string mToken;
  std::int64_t mPlayerId = 0;
  // Empty while no request is open.
  std::string mPendingName;
  Clock::time_point mPendingSince, mHeartSince, mSignInSince;
  bool mStopping = false;
  bool mPendingMeasured = false;
  bool mHeartMeasured = false;
};

// Works on a copy, so the caller's order is kept. Of four values, p 50 takes index 2, the third
// smallest; p 100 gives index 4, which is held at 3, the maximum. No values give 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p / 100.0 * values.size()));
  return values[index];
}

// Raises the soft descriptor limit to the hard one; false when even that is below `needed`.
bool RaiseDescriptorLimit(rlim_t needed, rlim_t* limit) {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return false;
  if (r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
    // Reads the limit back instead of trusting the call, so the result reflects what is really in
    // force.
    getrlimit(RLIMIT_NOFILE, &r);
  }
  *limit = r.rlim_cur;
  return r.rlim_cur >= needed;
}

// CPU seconds the process has used (user and system), or -1.
double CpuSeconds(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself contain spaces or ')', so fields are
  // counted from the last one.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // Skipping ") " makes the next word field 3, which is why the loop starts at 3. Fields 14 and 15
  // are user and system time in clock ticks: at 100 ticks per second, 250 and 50 make 3 seconds.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Busy seconds of the listed CPUs ("0,1") since boot, from /proc/stat; -1 when unknown.
double BusySeconds(const std::string& cpus) {
  if (cpus.empty()) return -1;
  std::set<std::string> wanted;
  std::stringstream list(cpus);
  for (std::string c; std::getline(list, c, ',');) wanted.insert("cpu" + c);
  std::ifstream in("/proc/stat");
  double busy = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string name;
    f >> name;
    // Whole names are compared, so "cpu1" matches neither "cpu10" nor the "cpu" line that sums
    // them all.
    if (!wanted.count(name)) continue;
    long v[8] = {};
    for (auto& x : v) f >> x;
    busy += static_cast<double>(v[0] + v[1] + v[2] + v[5] + v[6] + v[7]);  // all but idle and iowait
  }
  return busy / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKb(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The number follows the six characters of the label; atol skips the blanks and stops at the
    // unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

// Parses the options, starts or attaches to a server, signs the fleet in, then runs either the
// storm or the timed window. Exits with 0 for a run without errors, 1 for a failed one and 2 for
// bad options, settings or limits.
int main(int argc, char** argv) {
  int apps = 500, seconds = 60, intervalMs = 1000, socketPort = 0;
  std::string config, serverPid;
  bool storm = false;
  std::string serverCpus;  // the CPUs the server is pinned to, to tell what else ran on them
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value it returns. An option at the end without a value yields "", which
    // atoi reads as 0 and the clamping below raises to the minimum.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--apps") apps = std::atoi(next().c_str());
    else if (a == "--seconds") seconds = std::atoi(next().c_str());
    else if (a == "--interval-ms") intervalMs = std::atoi(next().c_str());
    else if (a == "--socket") socketPort = std::atoi(next().c_str());
    else if (a == "--config") config = next();
    else if (a == "--server-pid") serverPid = next();
    else if (a == "--storm") storm = true;
    else if (a == "--server-cpus") serverCpus = next();
    else {
      std::cerr << "usage: torvcard-devserver-load [--apps N] [--seconds S] [--interval-ms MS] [--storm]"
                   " [--socket PORT --config FILE --server-pid PID [--server-cpus 0,1]]\n";
      return 2;
    }
  }
  // A load tool for our own loopback server only: bounded in size and time.
  apps = std::clamp(apps, 1, 20000);
  seconds = std::clamp(seconds, 1, 600);
  intervalMs = std::clamp(intervalMs, 50, 60000);
  Log::EnableLog = false;
  // One descriptor per app (two while an in-process server holds the other end), and some.
  const rlim_t needed = static_cast<rlim_t>(apps) * (socketPort == 0 ? 2 : 1) + 256;
  if (rlim_t limit = 0; !RaiseDescriptorLimit(needed, &limit)) {
    std::cerr << "torvcard-devserver-load: " << apps << " apps need about " << needed
              << " open files, the limit here is " << limit << ": raise the hard limit (for example "
              << "`ulimit -Hn " << needed << "` as root, or LimitNOFILE in the service) and run again\n";
    return 2;
  }

  std::unique_ptr<torv::devserver::DevServer> local;
  if (socketPort == 0) {
    torv::devserver::DevServerOptions options;
    local = std::make_unique<torv::devserver::DevServer>(options);
    local->Start();
    socketPort = local->SocketPort();
    // "self" makes the /proc readers look at this process.
    serverPid = "self";
  } else {
    auto loaded = torv::LoadDeploymentSettings(config);
    if (!loaded) {
      std::cerr << "deployment settings: " << loaded.error << "\n";
      return 2;
    }
    // Must happen before the first app connects, because the answer to the challenge uses
    // ByteUtil's key.
    TBNetCore::ByteUtil::Configure(*loaded.settings);
  }

  Stats stats;
  asio::io_context io;
  // Without it io.run() could find nothing to do and return before the first app has started.
  auto work = asio::make_work_guard(io);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back([&] { io.run(); });

  // Taken with the server up but no app connected, so the later difference can be put down to the
  // sessions.
  const long baselineKb = ResidentKb(serverPid);
  std::vector<std::shared_ptr<App>> fleet;
  const auto rampStart = Clock::now();
  // Every 50 apps are followed by a 200 ms pause: 500 apps take 2 seconds to start, 20000 take 80.
  for (int i = 0; i < apps; ++i) {
    fleet.push_back(std::make_shared<App>(io, i, stats, static_cast<std::uint16_t>(socketPort), intervalMs));
    fleet.back()->Start();
    // Connections arrive over about two seconds, not all in the same instant.
    if (i % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // Measuring starts only when every app has signed in (bounded: registration hashes a
  // password per app).
  const auto rampLimit = std::chrono::seconds(900);
  // One error is enough to give up, since the app behind it may never sign in and the count would
  // not be reached.
  while (stats.signedIn < apps && stats.errors == 0 && Clock::now() - rampStart < rampLimit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const double rampSeconds = std::chrono::duration<double>(Clock::now() - rampStart).count();
  const long errorsBefore = stats.errors;
  if (stats.signedIn < apps) {
    std::cerr << "only " << stats.signedIn << " of " << apps << " apps signed in after " << rampSeconds
              << " s (errors " << stats.errors << ", connect failures " << stats.connectFailures
              << "); nothing measured\n";
    for (auto& app : fleet) app->Stop();
    work.reset();
    io.stop();
    for (auto& t : threads) t.join();
    fleet.clear();
    if (local) local->Stop();
    return 1;
  }
  // Lets the apps say goodbye, then ends the client threads and the in-process server.
  auto shutDown = [&] {
    // The order matters. Stop() only queues work, so the pause lets the threads close the sockets;
    // stopping the context and joining then guarantee that no handler is running when the apps are
    // released. The server goes last.
    for (auto& app : fleet) app->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    work.reset();
    io.stop();
    for (auto& t : threads) t.join();
    fleet.clear();
    if (local) local->Stop();
  };
  if (storm) {
    // Everyone leaves, then as many apps sign in with those accounts at the same moment.
    std::vector<std::pair<std::string, std::string>> accounts;
    for (auto& app : fleet) {
      // The account has to be copied before the app is released.
      accounts.emplace_back(app->Mail(), app->Password());
      app->Stop();
    }
    // Handlers that are still queued hold their own references, so an app disappears only after
    // its close has run.
    fleet.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stats.signedIn = 0;
    {
      std::lock_guard lock(stats.mutex);
      // Drops the registration times, so the percentiles printed below cover the storm's logins
      // alone.
      stats.signInLatencyMs.clear();
    }
    // Errors up to here belong to the first phase; the storm is judged by the increase.
    const long errorsAtStorm = stats.errors;
    const auto stormStart = Clock::now();
    for (int i = 0; i < apps; ++i) {
      fleet.push_back(std::make_shared<App>(io, i, stats, static_cast<std::uint16_t>(socketPort), intervalMs,
                                            accounts[i].first, accounts[i].second));
      fleet.back()->Start();
    }
    while (stats.signedIn < apps && stats.errors == errorsAtStorm && Clock::now() - stormStart < rampLimit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double stormSeconds = std::chrono::duration<double>(Clock::now() - stormStart).count();
    shutDown();
    std::lock_guard lock(stats.mutex);
    std::cout << "sign-in storm: " << apps << " apps at once, " << stats.signedIn << " signed in in " << stormSeconds
              << " s: " << stats.signedIn / stormSeconds << " sign-ins/s\n"
              << "sign-in latency ms: p50 " << Percentile(stats.signInLatencyMs, 50) << ", p99 "
              << Percentile(stats.signInLatencyMs, 99) << ", max " << Percentile(stats.signInLatencyMs, 100) << "\n"
              << "errors: " << stats.errors - errorsAtStorm << "\n";
    return stats.signedIn == apps && stats.errors == errorsAtStorm ? 0 : 1;
  }

  // Requests already under way keep their unmeasured mark and are not counted when their replies
  // arrive.
  stats.measuring = true;
  const double cpuBefore = CpuSeconds(serverPid);
  const double busyBefore = BusySeconds(serverCpus);
  const auto start = Clock::now();
  long peakKb = 0;
  // The loop can run up to one sleep past the end, so the rates divide by the measured time, not
  // by the requested seconds.
  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    peakKb = std::max(peakKb, ResidentKb(serverPid));
  }
  stats.measuring = false;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // Memory and CPU are read before the fleet disconnects, so the cost of closing the sessions
  // stays out of the figures.
  const long rssKb = ResidentKb(serverPid);
  const double cpuUsed = CpuSeconds(serverPid) - cpuBefore;
  const double busyUsed = BusySeconds(serverCpus) - busyBefore;

  shutDown();

  std::lock_guard lock(stats.mutex);
  // CPU is given relative to one core: 30 s used in 60 s prints 50%, and several busy cores can
  // exceed 100%. Memory per session is the growth divided by the apps: from 50000 to 150000 kB
  // with 500 apps is 200 kB.
  std::cout << "apps: " << apps << " (signed in: " << stats.signedIn << ", ramp " << rampSeconds << " s)\n"
            << "measured: " << elapsed << " s\n"
            << "replies/s: " << stats.replies / elapsed << " (requests " << stats.requestLatencyMs.size() / elapsed
            << "/s, heartbeats " << stats.heartLatencyMs.size() / elapsed << "/s)\n"
            << "request latency ms: p50 " << Percentile(stats.requestLatencyMs, 50) << ", p99 "
            << Percentile(stats.requestLatencyMs, 99) << ", max " << Percentile(stats.requestLatencyMs, 100) << "\n"
            << [&] {
                 std::string out;
                 for (const auto& [action, values] : stats.latencyByAction) {
                   out += "  " + action + ": p50 " + std::to_string(Percentile(values, 50)) + ", p99 " +
                          std::to_string(Percentile(values, 99)) + "\n";
                 }
                 return out;
               }()
            << "heartbeat latency ms: p50 " << Percentile(stats.heartLatencyMs, 50) << ", p99 "
            << Percentile(stats.heartLatencyMs, 99) << "\n"
            << "sign-in (registration) latency ms: p50 " << Percentile(stats.signInLatencyMs, 50) << ", p99 "
            << Percentile(stats.signInLatencyMs, 99) << "\n"
            << "errors: " << stats.errors << " (during ramp " << errorsBefore << "; rejected " << stats.rejected
            << ", closed " << stats.closed << ", connect failures " << stats.connectFailures << ")\n"
            << "server CPU: " << cpuUsed << " s in " << elapsed << " s (" << 100.0 * cpuUsed / elapsed
            << "% of one core)"
            << (serverCpus.empty() ? std::string()
                                   : "; CPUs " + serverCpus + " busy " + std::to_string(busyUsed) +
                                         " s, of which other processes (and the kernel for them) about " +
                                         std::to_string(std::max(0.0, busyUsed - cpuUsed)) + " s")
            << "\n"
            << "server resident memory: " << rssKb << " kB (peak seen " << peakKb << " kB, before the apps "
            << baselineKb << " kB; " << (rssKb - baselineKb) / static_cast<double>(apps) << " kB per session)"
            << (local ? " [whole process: in-process server and apps]" : "") << "\n";
  // Errors outside the measured window count here too.
  return stats.errors == 0 ? 0 : 1;
}
