#pragma once
// The QR texts of the demo world (demo_world.cpp), with a file name each, so that a person
// without a camera can print or "show" them (torvcard-qr writes them as pictures). A test
// checks that every one of them is known to a seeded store.

#include <array>

namespace torv::devserver {

struct DemoQrCode {
  const char* file;  // picture name, without ".png"
  const char* text;  // what the code says
  const char* what;
};

inline constexpr std::array<DemoQrCode, 7> kDemoQrCodes{{
    {"bullseye-shop", "TVSHOP-BULLSEYE", "Bullseye Bar Shibuya (shop check-in code)"},
    {"bullseye-torvpro-1", "TVPRO-0001", "Bullseye Bar Shibuya, TORV PRO 1"},
    {"bullseye-torvpro-2", "TVPRO-0002", "Bullseye Bar Shibuya, TORV PRO 2"},
    {"bullseye-torvpro-3", "TVPRO-0003", "Bullseye Bar Shibuya, TORV PRO 3 (offline)"},
    {"triplering-shop", "TVSHOP-TRIPLERING", "Triple Ring Cafe (shop check-in code)"},
    {"triplering-torvpro-1", "TVPRO-0101", "Triple Ring Cafe, TORV PRO 1"},
    {"akira-board", "TVBOARD-2100303", "Akira's board (home board)"},
}};

}  // namespace torv::devserver
