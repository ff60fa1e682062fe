// The HTTP side on real loopback HTTP: signed forms, the route list, uploads with what the
// file server then serves, the password-reset outbox, and paths that must not leave the
// media folder.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "base/deployment_settings.h"
#include "devserver/http_server.h"
#include "net/transport/digests.h"
#include "platform/png_codec.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

// Both lengths are spelled out because the second literal begins with zero bytes, which would
// otherwise end the string at once. The result is 8 + 22 = 30 bytes: a real PNG signature with no
// picture behind it. Uploads of it are expected to succeed, so these tests rely on the server not
// decoding the whole image.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR-fake-but-signed", 22);

// Tests here use two channels to the same server: mClient posts forms and fetches files over HTTP,
// while an app client from Connect() signs in over the socket. Uploads need both, because the form
// names a player and the socket session shows that this player is signed in.
class HttpRoutesTest : public DevServerTest {
 protected:
  void SetUp() override {
    // The base has to run first: it starts the server, and only then is there an HTTP port to
    // read. It also calls Configure(), so a derived class changes options there and not after this
    // call.
    DevServerTest::SetUp();
    mClient = std::make_unique<httplib::Client>("127.0.0.1", mServer->HttpPort());
    mClient->set_read_timeout(5, 0);
    // PostForm and PostMultipart put this before each route, so a test with other deployment paths
    // must replace it before posting.
    mApiPath = "/Torvboard/inter/";
  }

  // The app's form: the fields, "md5" over their values in order, and "key".
  httplib::Params Signed(const std::vector<std::pair<std::string, std::string>>& fields) {
    // Params is a multimap sorted by key, so the order of the fields is lost in it. The signature
    // depends on that order, which is why the values are also collected in a separate list.
    httplib::Params params;
    std::vector<TBNetCore::FormValue> values;
    for (const auto& [k, v] : fields) {
      params.emplace(k, v);
      values.emplace_back(v);
    }
    // Only the caller's fields are signed. "md5" and "key" are added to the form afterwards and
    // are not part of the signed list.
    params.emplace("md5", TBNetCore::ValueListSignature(values, mServer->Settings().sharedKey));
    params.emplace("key", mServer->Settings().sharedKey);
    return params;
  }

  // Posts a url-encoded form and returns the parsed reply. It expects status 200 for refusals too,
  // since those are told by "result" in the body. Without a response it returns JSON null, on
  // which a lookup such as reply["result"] gives null, so the caller's check fails instead of
  // crashing.
  json PostForm(const std::string& route, const httplib::Params& params) {
    auto res = mClient->Post((mApiPath + route).c_str(), params);
    EXPECT_TRUE(res);
    if (!res) return nullptr;
    EXPECT_EQ(res->status, 200);
    // With exceptions turned off, a body that is not JSON gives a discarded value here instead of
    // throwing.
    return json::parse(res->body, nullptr, false);
  }

  // Sends the same signed fields as a multipart form with one file part. Unlike PostForm it does
  // not check the HTTP status, so callers judge by "result" alone. The file is always announced as
  // a PNG, whatever its bytes are, so the refusals in the tests come from the content and not from
  // the declared type.
  json PostMultipart(const std::string& route, const httplib::Params& params, const char* fileField,
                     const std::string& bytes) {
    httplib::MultipartFormDataItems items;
    // An empty file name and content type make these plain form fields, not files.
    for (const auto& [k, v] : params) items.push_back({k, v, "", ""});
    items.push_back({fileField, bytes, std::string(fileField) + ".png", "image/png"});
    auto res = mClient->Post((mApiPath + route).c_str(), items);
    EXPECT_TRUE(res);
    if (!res) return nullptr;
    return json::parse(res->body, nullptr, false);
  }

  std::unique_ptr<httplib::Client> mClient;
  std::string mApiPath;
};

TEST_F(HttpRoutesTest, GatewayListsThisServersSocketWithATokenId) {
  json reply = PostForm("gateway/routes", Signed({{"deviceToken", "device-1"}}));
  ASSERT_EQ(reply["result"], 1) << reply.dump();
  const auto& servers = reply["data"]["servers"];
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(servers[0]["ip"], "127.0.0.1");
  EXPECT_EQ(servers[0]["port"], mServer->SocketPort());
  // The reserved tag must be absent by default; Route01Test covers the option that adds it.
  EXPECT_NE(servers[0]["tag"], "route01");
  // The JSON types matter as well as the values: a port sent as the string "8080" would fail here.
  for (const char* key : {"port", "status"}) EXPECT_TRUE(servers[0][key].is_number_integer()) << key;
  for (const char* key : {"tag", "name", "ip", "group", "authCode"}) EXPECT_TRUE(servers[0][key].is_string()) << key;
  ASSERT_TRUE(reply["data"]["tokenid"].is_string());
  // A second request from another device must get a token id of its own, so a constant would not
  // pass.
  EXPECT_NE(reply["data"]["tokenid"], PostForm("gateway/routes", Signed({{"deviceToken", "device-2"}}))["data"]["tokenid"]);
}

class Route01Test : public HttpRoutesTest {
  void Configure(DevServerOptions& options) override { options.route01 = true; }
};

TEST_F(Route01Test, OptionPutsAReservedRouteFirst) {
  json reply = PostForm("gateway/routes", Signed({{"deviceToken", "device-1"}}));
  // The reserved entry is added in front and does not replace the real one, which moves to index 1
  // and still carries the socket port.
  ASSERT_EQ(reply["data"]["servers"].size(), 2u);
  EXPECT_EQ(reply["data"]["servers"][0]["tag"], "route01");
  EXPECT_EQ(reply["data"]["servers"][1]["port"], mServer->SocketPort());
}

TEST_F(HttpRoutesTest, UnsignedOrWronglySignedFormsAreRefusedOnEveryRoute) {
  const std::string key = mServer->Settings().sharedKey;
  struct Route {
    const char* path;
    std::vector<std::pair<std::string, std::string>> fields;
  };
  const Route routes[] = {
      {"gateway/routes", {{"deviceToken", "d"}}},
      {"image/zeappPass", {{"playerId", "200001"}}},
      {"image/zeappBg", {{"playerId", "200001"}, {"color", "1"}, {"backgroundType", "1"}, {"backgroundIndex", "2"}}},
      {"email/password", {{"userNo", "0"}, {"email", "a@b.cd"}, {"language", "jp"}}},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.path);
    // Each case below starts from a copy of this valid form and changes one thing, so a refusal
    // can be traced to that change.
    auto good = Signed(route.fields);
    auto without = [&](const char* name) {
      auto p = good;
      p.erase(name);
      return p;
    };
    auto replaced = [&](const char* name, const std::string& value) {
      // The old entry is erased first because a multimap keeps both values under one key, and the
      // form would then carry the field twice.
      auto p = without(name);
      p.emplace(name, value);
      return p;
    };
    // Values signed in another order do not match.
    std::vector<TBNetCore::FormValue> reversed;
    for (auto it = route.fields.rbegin(); it != route.fields.rend(); ++it) reversed.emplace_back(it->second);
    // The order counts: the reversed signature has to stay at index 5, which the loop below skips
    // for routes with one field. The entry before it changes a value but keeps the old signature,
    // for example "d" becomes "d9".
    const httplib::Params bad[] = {
        without("md5"), without("key"), replaced("key", std::string(key.size(), 'x')), replaced("md5", std::string(32, 'a')),
        replaced(route.fields[0].first.c_str(), route.fields[0].second + "9"),
        replaced("md5", TBNetCore::ValueListSignature(reversed, key)),
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
      SCOPED_TRACE(i);
      json reply = PostForm(route.path, bad[i]);
      if (route.fields.size() == 1 && i == 5) continue;  // one value reads the same either way
      EXPECT_EQ(reply["result"], 0) << reply.dump();
      EXPECT_TRUE(reply["msg"].is_string() && !reply["msg"].get<std::string>().empty());
    }
  }
}

TEST_F(HttpRoutesTest, IconUploadIsStoredUnderAServerNameAndServed) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto app = Connect();
  const auto player = SignIn(*app, "ann@torvcard.test", "secret-1");
  // One signed form serves all the uploads below, because the signature covers the text fields and
  // not the bytes of the file.
  const auto fields = Signed({{"playerId", std::to_string(player)}});

  EXPECT_EQ(PostMultipart("image/zeappPass", fields, "imagePass", "not a png at all")["result"], 0);
  EXPECT_EQ(PostMultipart("image/zeappPass", fields, "imagePass", "")["result"], 0);
  // This one starts with the right signature, so only its size can get it refused: 9u << 20 is
  // 9437184 filler bytes on top of the 30.
  EXPECT_EQ(PostMultipart("image/zeappPass", fields, "imagePass", kPng + std::string(9u << 20, 'x'))["result"], 0);

  json reply = PostMultipart("image/zeappPass", fields, "imagePass", kPng);
  ASSERT_EQ(reply["result"], 1) << reply.dump();
  const std::string path = reply["data"]["imagePass"];
  // PostMultipart names the file "imagePass.png", so that name would show up in the path if the
  // server had taken it over.
  EXPECT_EQ(path.find("imagePass"), std::string::npos) << "the client's file name is not used";
  // The path must also reach the app over the socket, exactly as the upload reply gave it.
  json list = app->Call("player.list", player)->message["data"];
  EXPECT_EQ(list["players"][0]["imagePass"], path);

  auto served = mClient->Get(("/Torvboard/media/" + path).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, kPng);
}

// The shops of the demo world have pictures the app can draw, also in a world seeded before
// they had them: a shop row without one would wait for it for good.
TEST_F(HttpRoutesTest, TheDemoShopsHaveBadgesThatAreServedAsPictures) {
  mServer->SeedDemo();
  for (const char* qr : {"TVSHOP-BULLSEYE", "TVSHOP-TRIPLERING"}) {
    SCOPED_TRACE(qr);
    auto shop = mServer->Storage().FindShopByQr(qr);
    ASSERT_TRUE(shop);
    ASSERT_FALSE(shop->icon.empty());
    auto served = mClient->Get(("/Torvboard/media/" + shop->icon).c_str());
    ASSERT_TRUE(served);
    ASSERT_EQ(served->status, 200);
    const std::vector<std::uint8_t> bytes(served->body.begin(), served->body.end());
    // A real decode, unlike the uploads with kPng: the badge has to be a complete picture of 128
    // by 128.
    auto picture = platform::DecodePng(bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 128);
    EXPECT_EQ(picture->height, 128);

    // Clearing the icon puts the shop in the state of an older world. Seeding again must then fill
    // in the same icon for the existing shop and not pass over it.
    mServer->Storage().SetShopIcon(shop->id, "");
    mServer->SeedDemo();
    EXPECT_EQ(mServer->Storage().FindShopByQr(qr)->icon, shop->icon);
  }
}

// Every app knows the shared key, so the key alone binds an upload to nobody: the player must
// be the current player of a live signed-in session of its account.
TEST_F(HttpRoutesTest, UploadsAreTakenOnlyForTheCurrentPlayerOfASignedInSession) {
  auto ids = mServer->CreateAccount("ann@torvcard.test", "secret-1");
  const auto second = mServer->AddPlayer(ids.accountId, "ANNSECOND", "Two");
  // Signs a fresh form for each player, so every refusal below is about the session and never
  // about the signature.
  auto upload = [&](std::int64_t player) {
    return PostMultipart("image/zeappPass", Signed({{"playerId", std::to_string(player)}}), "imagePass", kPng)["result"];
  };
  EXPECT_EQ(upload(ids.playerId), 0) << "nobody signed in";
  auto app = Connect();
  ASSERT_EQ(SignIn(*app, "ann@torvcard.test", "secret-1"), ids.playerId);
  EXPECT_EQ(upload(second), 0) << "a player of the account that is not the current one";
  // The refusal must also leave nothing behind in the player's record.
  EXPECT_EQ(mServer->Storage().GetPlayer(second)->imagePass, "");
  EXPECT_EQ(upload(ids.playerId), 1);
  ASSERT_EQ(app->Call("player.switch", ids.playerId, {{"switchPlayerId", second}})->action, "player.switch.back");
  EXPECT_EQ(upload(second), 1);
  EXPECT_EQ(upload(ids.playerId), 0) << "no longer the current player";

  // A new player's icon and card are saved right after it is created, before any switch.
  auto created = app->Call("player.create", second, {{"torvId", "ANNTHIRD"}, {"nickname", "Three"}});
  ASSERT_EQ(created->action, "player.create.back");
  EXPECT_EQ(upload(created->message["data"]["playerId"].get<std::int64_t>()), 1);
  // Taking an upload for the newly created player does not open the way for the account's other
  // players.
  EXPECT_EQ(upload(ids.playerId), 0);
}

TEST_F(HttpRoutesTest, ReplacedImagesAreDeleted) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto app = Connect();
  const auto player = SignIn(*app, "ann@torvcard.test", "secret-1");
  const auto id = std::to_string(player);
  // Without a response this gives -1, which matches neither 200 nor 404, so a failed connection
  // cannot pass as a deleted file.
  auto served = [&](const std::string& path) {
    auto res = mClient->Get(("/Torvboard/media/" + path).c_str());
    return res ? res->status : -1;
  };
  const std::string firstIcon = PostMultipart("image/zeappPass", Signed({{"playerId", id}}), "imagePass", kPng)["data"]["imagePass"];
  // The bytes are the same as in the first upload, yet the old path must be gone and the new one
  // served. A name made from the content alone would fail here, as both uploads would share one
  // path.
  const std::string secondIcon = PostMultipart("image/zeappPass", Signed({{"playerId", id}}), "imagePass", kPng)["data"]["imagePass"];
  EXPECT_EQ(served(firstIcon), 404);
  EXPECT_EQ(served(secondIcon), 200);

  auto photo = Signed({{"playerId", id}, {"color", "2"}, {"backgroundType", "2"}, {"backgroundIndex", "0"}});
  const std::string firstPhoto = PostMultipart("image/zeappBg", photo, "backgroundPass", kPng)["data"]["backgroundIndex"];
  const std::string secondPhoto = PostMultipart("image/zeappBg", photo, "backgroundPass", kPng)["data"]["backgroundIndex"];
  EXPECT_EQ(served(firstPhoto), 404);
  EXPECT_EQ(served(secondPhoto), 200);
  // Type 1 is a preset chosen by its index, type 2 a photo that comes with bytes. Moving from 2 to
  // 1 leaves the old photo without a use.
  auto preset = Signed({{"playerId", id}, {"color", "1"}, {"backgroundType", "1"}, {"backgroundIndex", "2"}});
  ASSERT_EQ(PostMultipart("image/zeappBg", preset, "backgroundPass", "")["result"], 1);
  EXPECT_EQ(served(secondPhoto), 404) << "a preset replaces the photo too";
  EXPECT_EQ(served(secondIcon), 200) << "the icon is not the card's";
}

TEST_F(HttpRoutesTest, CardBackgroundTakesAPresetWithoutBytesOrAPhoto) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto app = Connect();
  const auto player = SignIn(*app, "ann@torvcard.test", "secret-1");
  const std::string id = std::to_string(player);

  auto preset = Signed({{"playerId", id}, {"color", "4"}, {"backgroundType", "1"}, {"backgroundIndex", "3"}});
  ASSERT_EQ(PostMultipart("image/zeappBg", preset, "backgroundPass", "")["result"], 1);
  json card = app->Call("player.card", player, {{"playerId", player}, {"dataType", 2}})->message["data"]["data"];
  EXPECT_EQ(card["color"], 4);
  EXPECT_EQ(card["backgroundType"], 1);
  // The field is a string in both cases: the preset's index here, and the media path of the file
  // once a photo is set.
  EXPECT_EQ(card["backgroundIndex"], "3");

  auto photo = Signed({{"playerId", id}, {"color", "2"}, {"backgroundType", "2"}, {"backgroundIndex", "0"}});
  EXPECT_EQ(PostMultipart("image/zeappBg", photo, "backgroundPass", "")["result"], 0) << "a photo needs its bytes";
  ASSERT_EQ(PostMultipart("image/zeappBg", photo, "backgroundPass", kPng)["result"], 1);
  card = app->Call("player.card", player, {{"playerId", player}, {"dataType", 2}})->message["data"]["data"];
  EXPECT_EQ(card["backgroundType"], 2);
  auto served = mClient->Get(("/Torvboard/media/" + card["backgroundIndex"].get<std::string>()).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, kPng);
}

TEST_F(HttpRoutesTest, PasswordResetAnswersAlikeAndMailsOnlyKnownAddresses) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  json known = PostForm("email/password", Signed({{"userNo", "0"}, {"email", "ann@torvcard.test"}, {"language", "jp"}}));
  json unknown = PostForm("email/password", Signed({{"userNo", "0"}, {"email", "nobody@torvcard.test"}, {"language", "jp"}}));
  // The whole replies are compared, so no field may tell the caller whether an address has an
  // account.
  EXPECT_EQ(known, unknown);
  EXPECT_EQ(known["result"], 1);
  auto outbox = mServer->Outbox();
  // Two requests and one mail: the unknown address got none, although its reply was the same.
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].recipient, "ann@torvcard.test");
  EXPECT_NE(outbox[0].body.find("reset code"), std::string::npos);
}

TEST_F(HttpRoutesTest, FileServerNeverLeavesTheMediaFolder) {
  namespace fs = std::filesystem;
  const fs::path media = mServer->DataDir() / "media";
  { std::ofstream(media / "inside.png") << "in"; }
  { std::ofstream(mServer->DataDir() / "secret.txt") << "out"; }
  auto get = [&](const std::string& path) {
    auto res = mClient->Get(path.c_str());
    return res ? res->status : -1;
  };
  // Shows first that the folder is being served. Otherwise the 404s below could come from a server
  // that serves nothing at all.
  EXPECT_EQ(get("/Torvboard/media/inside.png"), 200);
  // "%2e%2e" decodes to ".." and "%2f" to "/", so the climb is tried plain, encoded, from a
  // subfolder and with an absolute path.
  for (const char* path : {"/Torvboard/media/../secret.txt", "/Torvboard/media/%2e%2e/secret.txt",
                           "/Torvboard/media/icon/../../secret.txt", "/Torvboard/media//etc/passwd",
                           "/Torvboard/media/..%2fsecret.txt", "/Torvboard/media/devserver.sqlite"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get(path), 404);
  }
  // Asked directly as well, with no HTTP layer in between that might turn the path down first. An
  // empty result means refused.
  EXPECT_EQ(SafeMediaPath(media.string(), "../secret.txt"), "");
  EXPECT_EQ(SafeMediaPath(media.string(), "a\\b.png"), "");
  // This test creates no such file, so a path is accepted for its form and not because the file
  // exists.
  EXPECT_NE(SafeMediaPath(media.string(), "icon/x.png"), "");
}

// A card background from the camera roll easily passes 2 MiB as a PNG.
TEST_F(HttpRoutesTest, CameraRollSizedCardBackgroundIsTaken) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto app = Connect();
  const auto player = SignIn(*app, "ann@torvcard.test", "secret-1");
  auto photo = Signed({{"playerId", std::to_string(player)}, {"color", "2"}, {"backgroundType", "2"}, {"backgroundIndex", "0"}});
  // (6u << 20) + 123 is 6291579 filler bytes, 6291609 with the 30 of kPng. That is well over 2 MiB
  // and under the size refused for icons above.
  const std::string big = kPng + std::string((6u << 20) + 123, 'x');
  json reply = PostMultipart("image/zeappBg", photo, "backgroundPass", big);
  ASSERT_EQ(reply["result"], 1) << reply.dump();
  auto served = mClient->Get(("/Torvboard/media/" + reply["data"]["backgroundIndex"].get<std::string>()).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body.size(), big.size());
}

// The configured paths are literal text, whatever characters they hold.
class LiteralPathsTest : public HttpRoutesTest {
  void Configure(DevServerOptions& options) override {
    // The characters . + ( ) have a meaning in regular expressions, so a path used as a pattern
    // without escaping would match other addresses and miss its own.
    options.settings = LocalDeploymentSettings("http://127.0.0.1:0/api.v2+(x)/", "http://127.0.0.1:0/media+(v2)/");
  }
};

TEST_F(LiteralPathsTest, RoutesAndMediaMatchTheConfiguredPathsExactly) {
  namespace fs = std::filesystem;
  { std::ofstream(mServer->DataDir() / "media" / "inside.png") << "in"; }
  auto get = [&](const std::string& path) {
    auto res = mClient->Get(path.c_str());
    return res ? res->status : -1;
  };
  EXPECT_EQ(get("/media+(v2)/inside.png"), 200);
  // Read as a pattern, "media+(v2)" would match "mediaaav2": the plus repeats the a and the
  // brackets vanish.
  EXPECT_EQ(get("/mediaaav2/inside.png"), 404);

  mApiPath = "/api.v2+(x)/";
  EXPECT_EQ(PostForm("gateway/routes", Signed({{"deviceToken", "d"}}))["result"], 1);
  // The same for the API path: as a pattern, the dot would take the X and "2+" would take "22".
  // The form is signed correctly, so the 404 can only be about the path.
  auto lookalike = mClient->Post("/apiXv22x/gateway/routes", Signed({{"deviceToken", "d"}}));
  ASSERT_TRUE(lookalike);
  EXPECT_EQ(lookalike->status, 404);
}

// The links the app opens in the browser lead to pages of this server, at the paths of the
// deployment settings the developer runs with.
class LinkedPagesTest : public HttpRoutesTest {
  void Configure(DevServerOptions& options) override {
    auto example = LoadDeploymentSettings(TORV_SOURCE_DIR "/config/deployment.example.json");
    // A failed assertion leaves only this function, and the base SetUp still goes on to start the
    // server. The test body is then not run, because googletest skips it after a fatal failure in
    // SetUp.
    ASSERT_TRUE(example.settings) << example.error;
    options.settings = *example.settings;
  }
};

TEST_F(LinkedPagesTest, PrivacyPolicyAndStorePagesAreServed) {
  const auto settings = mServer->Settings();
  struct Case {
    std::string address;
    const char* mustSay;
  };
  const Case cases[] = {
      {settings.privacyPolicyAddress, "privacy policy"},
      {settings.androidStorePage, "Android"},
      {settings.iosStorePage, "iOS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The settings hold full addresses, while the client needs only the path on this server.
    const std::string path = PagePathOf(c.address);
    ASSERT_FALSE(path.empty());
    // Each page must answer both with and without a slash at the end.
    for (const std::string& asked : {path, path + "/"}) {
      auto res = mClient->Get(asked.c_str());
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 200);
      EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
      EXPECT_NE(res->body.find(c.mustSay), std::string::npos);
    }
  }
  EXPECT_EQ(PagePathOf(settings.privacyPolicyAddress), "/Torvboard/privacy");
  // A path that merely starts like a page must not be served as that page.
  auto near = mClient->Get("/Torvboard/privacyX");
  ASSERT_TRUE(near);
  EXPECT_EQ(near->status, 404);
}

}  // namespace
}  // namespace torv::devserver::test
