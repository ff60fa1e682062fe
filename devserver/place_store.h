#pragma once
// Places: shops with their beacons and machines, home boards, who is entered at which
// machine, and which shops a player has visited.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/store_part.h"

namespace torv::devserver {

struct ShopRecord {
  std::int64_t id = 0;
  std::string name;
  std::string icon;
  std::string qrcode;
};

struct MachineRecord {
  std::int64_t id = 0;
  std::int64_t shopId = 0;
  std::string name;
  std::string code;
  std::string qrcode;
  bool online = true;
  int entries = 0;  // players entered now
};

struct BoardRecord {
  std::int64_t id = 0;  // its beacon number
  std::string uuid;
  std::string name;
  std::string qrcode;
  std::int64_t ownerAccountId = 0;
};

enum class MachineKind { ShopMachine = 0, Board = 1 };

struct MachineEntry {
  MachineKind kind = MachineKind::ShopMachine;
  std::int64_t machineId = 0;
  std::int64_t playerId = 0;
  std::int64_t since = 0;  // seconds
};

class PlaceStore : protected StorePart {
 public:
  explicit PlaceStore(StoreDatabase& database) : StorePart(database) {}

  // Beacon ids as the app forms them: two-digit minor, five-digit major.
  static std::string BeaconId(int major, int minor);
  std::int64_t AddShop(const std::string& name, const std::string& icon, const std::string& qrcode);
  // The shop's picture (a media path); nothing changes for an unknown shop.
  void SetShopIcon(std::int64_t shopId, const std::string& icon);
  // The beacon id, or empty when that beacon already stands for something.
  std::string AddShopBeacon(std::int64_t shopId, const std::string& uuid, int major, int minor);
  std::int64_t AddMachine(std::int64_t shopId, const std::string& name, const std::string& code,
                          const std::string& qrcode, bool online = true);
  StoreResult AddBoard(const BoardRecord& board);
  std::optional<ShopRecord> GetShop(std::int64_t shopId);
  std::optional<ShopRecord> FindShopByBeacon(const std::string& beaconId);
  std::optional<ShopRecord> FindShopByQr(const std::string& qrcode);
  std::vector<MachineRecord> ShopMachines(std::int64_t shopId);
  std::optional<MachineRecord> GetMachine(std::int64_t machineId);
  std::optional<MachineRecord> FindMachineByQr(const std::string& qrcode);
  std::optional<BoardRecord> GetBoard(std::int64_t boardId);
  std::optional<BoardRecord> FindBoardByQr(const std::string& qrcode);
  // Enters the player at a machine; Full when `maxEntries` others are there (0: no limit).
  StoreResult Enter(MachineKind kind, std::int64_t machineId, std::int64_t playerId, const std::string& loginType,
                    int maxEntries);
  StoreResult Leave(MachineKind kind, std::int64_t machineId, std::int64_t playerId);
  bool IsEntered(MachineKind kind, std::int64_t machineId, std::int64_t playerId);
  std::vector<MachineEntry> Entries();
  std::optional<MachineKind> EntryKindOf(std::int64_t playerId);

  void RecordVisit(std::int64_t playerId, std::int64_t shopId);
};

}  // namespace torv::devserver
