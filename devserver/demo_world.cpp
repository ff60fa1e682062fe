// The demo world that `--seed demo` adds around the demo account, so that every screen of
// the app has something to show and a person can walk through check-in, machines, coupons,
// messages, friends and chat. The names, beacons and codes are listed in README.md.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "devserver/dev_server.h"
#include "devserver/play_data.h"
#include "devserver/secrets.h"
#include "platform/png_codec.h"

namespace torv::devserver {
namespace {

constexpr const char* kBeaconUuid = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70";
constexpr std::int64_t kDay = 24 * 3600;

struct Rgb {
  std::uint8_t r, g, b;
};

// A shop's badge for its rows in the app: a small board in the shop's colours, drawn once into
// the media folder the HTTP server serves. Without a picture a shop's row would wait for one
// for good. Returns the media path, or nothing when it cannot be written.
std::string DemoShopBadge(const std::string& mediaDir, const std::string& name, Rgb ring, Rgb field) {
  namespace fs = std::filesystem;
  const std::string path = "shops/" + name + ".png";
  const fs::path file = fs::path(mediaDir) / path;
  std::error_code ec;
  if (fs::exists(file, ec)) return path;
  constexpr int kSize = 128;
  platform::Image image;
  image.width = image.height = kSize;
  image.pixels.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  const Rgb cream{0xF3, 0xEC, 0xDC};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
      const double r = std::sqrt(dx * dx + dy * dy) / (kSize / 2.0);
      if (r > 1.0) continue;
      // Rim, then rings of the field and cream, then the bull in the rim's colour.
      const int band = r > 0.86 ? 0 : r < 0.16 ? 0 : static_cast<int>(r * 7) % 2 == 0 ? 1 : 2;
      const Rgb c = band == 0 ? ring : band == 1 ? field : cream;
      std::uint8_t* px = &image.pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
      px[3] = 255;
    }
  }
  const auto png = platform::EncodePng(image);
  if (!png) return {};
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return out ? path : std::string();
}

struct Bot {
  const char* mail;
  const char* torvId;
  const char* nickname;
  double skill;
  bool friendOfDemo;
  // A short history, oldest first: (from the bot?, text).
  std::vector<std::pair<bool, const char*>> chat;
};

}  // namespace

void DevServer::SeedDemoWorld(DemoAccount& demo) {
  DemoWorld& w = demo.world;
  const std::int64_t main = demo.ids.playerId;
  const std::string barBadge = DemoShopBadge(mMediaDir, "bullseye", {0xC8, 0x1E, 0x3A}, {0x1B, 0x23, 0x33});
  const std::string cafeBadge = DemoShopBadge(mMediaDir, "triple-ring", {0x1F, 0x8A, 0x5B}, {0x1B, 0x23, 0x33});
  if (auto bar = mStore->FindShopByQr("TVSHOP-BULLSEYE")) {
    w.barShopId = bar->id;
    w.cafeShopId = mStore->FindShopByQr("TVSHOP-TRIPLERING").value_or(ShopRecord{}).id;
    // A world seeded before the shops had badges gets them now.
    if (bar->icon.empty()) mStore->SetShopIcon(w.barShopId, barBadge);
    if (auto cafe = mStore->GetShop(w.cafeShopId); cafe && cafe->icon.empty()) mStore->SetShopIcon(w.cafeShopId, cafeBadge);
    for (const auto& m : mStore->ShopMachines(w.barShopId)) w.machineIds.push_back(m.id);
    for (const auto& c : mStore->ShopCoupons(w.barShopId)) w.couponIds.push_back(c.id);
  } else {
    w.barShopId = AddShop("Bullseye Bar Shibuya", "TVSHOP-BULLSEYE", barBadge);
    AddShopBeacon(w.barShopId, kBeaconUuid, 101, 10);
    AddShopBeacon(w.barShopId, kBeaconUuid, 101, 11);
    w.machineIds.push_back(AddMachine(w.barShopId, "TORV PRO 1", "TP-0001", "TVPRO-0001"));
    w.machineIds.push_back(AddMachine(w.barShopId, "TORV PRO 2", "TP-0002", "TVPRO-0002"));
    w.machineIds.push_back(AddMachine(w.barShopId, "TORV PRO 3", "TP-0003", "TVPRO-0003", false));
    AddShopMessage(w.barShopId, "Welcome to Bullseye Bar", "Show this app at the counter for a free first game.");
    AddShopMessage(w.barShopId, "Saturday league", "Doubles league every Saturday from 7 pm. Sign up at the bar.");
    AddShopMessage(w.barShopId, "New machines", "Two new TORV PRO machines are waiting for you.");
    const std::int64_t now = ActionHandler::NowSeconds();
    const std::string month = ActionHandler::UtcTimeText(now + 30 * kDay);
    w.couponIds.push_back(AddCoupon(w.barShopId, "100 yen off your next game", 1, 1, month));
    w.couponIds.push_back(AddCoupon(w.barShopId, "A free soft drink, twice", 11, 2, month));
    w.couponIds.push_back(AddCoupon(w.barShopId, "10% off at the league night", 6, 1, ActionHandler::UtcTimeText(now + 7 * kDay)));
    w.couponIds.push_back(AddCoupon(w.barShopId, "Last month's offer", 2, 1, ActionHandler::UtcTimeText(now - kDay)));

    w.cafeShopId = AddShop("Triple Ring Cafe", "TVSHOP-TRIPLERING", cafeBadge);
    AddShopBeacon(w.cafeShopId, kBeaconUuid, 202, 12);
    AddMachine(w.cafeShopId, "TORV PRO 1", "TR-0101", "TVPRO-0101");
  }
  const std::int64_t boardId = std::stoll(Store::BeaconId(303, 21));
  if (!mStore->GetBoard(boardId)) AddBoard(kBeaconUuid, 303, 21, "Akira's board", "TVBOARD-2100303", demo.ids.accountId);
  w.boardId = boardId;

  const Bot bots[] = {
      {"yui@bots.torvcard.test", "TVBOTYUI01", "Yui", 0.8, true,
       {{true, "Hi Akira! Are you coming to the league on Saturday?"},
        {false, "Yes! I have been practising my doubles."},
        {true, "Great, let's team up then."}}},
      {"sora@bots.torvcard.test", "TVBOTSORA01", "Sora", 0.55, true,
       {{false, "That cricket game was close!"}, {true, "Rematch next week, I want my revenge."}}},
      {"ren@bots.torvcard.test", "TVBOTREN01", "Ren", 0.35, true,
       {{true, "I finally hit my first hat trick."}, {true, "Three in the bull, can you believe it?"}}},
      {"kai@bots.torvcard.test", "TVBOTKAI01", "Kai", 0.6, false, {}},
  };
  for (const auto& bot : bots) {
    std::int64_t id = 0;
    if (auto existing = mStore->FindPlayerByTorvId(bot.torvId)) {
      id = existing->id;
    } else {
      // Nobody signs in as a bot: its password is random and forgotten.
      const auto ids = CreateAccount(bot.mail, RandomHex(16));
      id = ids.playerId;
      mStore->UpdatePlayer(id, bot.torvId, bot.nickname);
      mStore->SetPlayData(id, PlayData::Generate(static_cast<std::uint32_t>(id), bot.skill));
      if (bot.friendOfDemo) {
        MakeFriends(main, id);
        std::int64_t ago = static_cast<std::int64_t>(bot.chat.size()) * 3600;
        for (const auto& [fromBot, text] : bot.chat) {
          AddChatLine(fromBot ? id : main, fromBot ? main : id, text, ago);
          ago -= 3600;
        }
      }
    }
    AddFriendBot(id);
    if (bot.friendOfDemo) {
      w.friendIds.push_back(id);
    } else {
      w.strangerId = id;
    }
  }
}

}  // namespace torv::devserver
