// Reading routes out of a gateway reply and the rule for when the stored list is used.

#include "net/session/server_route_cache.h"

#include <gtest/gtest.h>

#include "net/session/tb_server_entity.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Checks how a gateway reply becomes usable routes, how stored times are written and read, and
// when the stored list may stand in for a new request. The route tests feed JSON straight to
// UsableRoutes, while the cache tests run on in-memory preferences that Store writes and IsFresh
// and Stored read back. Freshness depends on the time passed in, so no test has to wait.
TEST(UsableRoutesTest, ReservedRouteAndBrokenEntriesAreLeftOutAndEveryRouteGetsTheToken) {
  const Json data = Json::parse(R"({
    "servers": [
      {"port": 7001, "status": 0, "tag": "route01", "name": "r", "ip": "10.0.0.1", "group": "JP"},
      {"port": "7002", "status": 1, "tag": "route02", "name": "b", "ip": "10.0.0.2", "group": "JP", "authCode": "a"},
      "not a route",
      {"port": 7003, "tag": "route03", "ip": "10.0.0.3"}
    ],
    "tokenid": 123456})");
  const auto routes = UsableRoutes(data);
  ASSERT_EQ(routes.size(), 2u);
  // The port arrives as the text "7002" and the token as the number 123456, so both checks also
  // cover conversion between kinds.
  EXPECT_EQ(routes[0].tag, "route02");
  EXPECT_EQ(routes[0].port, 7002);
  EXPECT_EQ(routes[0].status, 1);
  EXPECT_EQ(routes[0].ip, "10.0.0.2");
  EXPECT_EQ(routes[1].tag, "route03");
  for (const auto& r : routes) EXPECT_EQ(r.tokenId, "123456");
}

TEST(UsableRoutesTest, MalformedRepliesGiveNoRoutes) {
  for (const char* text : {R"(null)", R"([])", R"({})", R"({"servers": {"port": 1}})", R"({"servers": null})"}) {
    EXPECT_TRUE(UsableRoutes(Json::parse(text)).empty()) << text;
  }
}

TEST(LocalDateTimeTest, StoredTimesReadBack) {
  // Cut to whole seconds first, so the equality does not depend on a fraction of a second
  // surviving the text form.
  const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  EXPECT_EQ(ParseLocalDateTime(FormatLocalDateTime(now)), now);
  for (const char* bad : {"", "yesterday", "2026/13/01 10:00:00", "2026/12/23 10:00", "2026/12/23 10:00:00 junk"}) {
    EXPECT_FALSE(ParseLocalDateTime(bad).has_value()) << bad;
  }
}

class ServerRouteCacheTest : public ::testing::Test {
 protected:
  // The fixture is rebuilt for each test, so every test starts with empty preferences.
  void SetUp() override { platform::Platform::Install(&prefs, nullptr, nullptr); }
  platform::MemoryPreferences prefs;
};

TEST_F(ServerRouteCacheTest, StoredListIsUsedForAnHourAndNotFromTheFuture) {
  const auto now = std::chrono::system_clock::now();
  struct Case {
    const char* name;
    std::chrono::system_clock::duration storedAgo;
    bool fresh;
  };
  const Case cases[] = {
      {"just now", 0s, true},      {"59 minutes ago", 59min, true}, {"61 minutes ago", 61min, false},
      {"a day ago", 24h, false},   {"an hour ahead", -1h, false},
  };
  for (const auto& c : cases) {
    // Each pass overwrites the previous time. A negative age lands ahead of now: now - (-1h) is
    // one hour in the future.
    ServerRouteCache::Store(Json{{"servers", Json::array()}}, now - c.storedAgo);
    EXPECT_EQ(ServerRouteCache::IsFresh(now), c.fresh) << c.name;
  }
  // Only the time entry changes from here on, so an unreadable or absent time is enough to make
  // the list stale.
  prefs.SetString(ServerRouteCache::kLastGetServerNodeTime, "not a time");
  EXPECT_FALSE(ServerRouteCache::IsFresh(now));
  prefs.DeleteKey(ServerRouteCache::kLastGetServerNodeTime);
  EXPECT_FALSE(ServerRouteCache::IsFresh(now));
}

TEST_F(ServerRouteCacheTest, OnlyAStoredJsonObjectCounts) {
  EXPECT_FALSE(ServerRouteCache::Stored().has_value());
  // The last text is valid JSON but an array, so parsing alone is not enough.
  for (const char* text : {"", "{broken", "[1,2]"}) {
    prefs.SetString(ServerRouteCache::kServerNodes, text);
    EXPECT_FALSE(ServerRouteCache::Stored().has_value()) << text;
  }
  const Json data{{"servers", Json::array({Json{{"tag", "route02"}}})}, {"tokenid", "t"}};
  ServerRouteCache::Store(data);
  // ordered_json compares members in sequence, so their order must survive storage too.
  EXPECT_EQ(ServerRouteCache::Stored(), data);
}

}  // namespace
}  // namespace torv::net
