// torvcard-qr: writes QR codes as PNG pictures with the app's own generator, so the app's
// camera file (torvcard --camera FILE) can "show" them.
//
//   torvcard-qr --demo DIR            every code of the devserver's demo world, one file each
//   torvcard-qr OUT.png TEXT [SIZE]   one code (a player id, for adding a friend by QR)

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "devserver/demo_qr_codes.h"
#include "platform/png_codec.h"
#include "platform/qr_code_generator.h"

namespace {

int Usage() {
  std::cerr << "usage: torvcard-qr --demo DIR\n"
               "       torvcard-qr OUT.png TEXT [SIZE]\n";
  return 2;
}

bool WriteCode(const std::filesystem::path& out, const std::string& text, int size) {
  try {
    const auto image = torv::platform::QRCodeGenerator::Generate(text, size);
    std::string error;
    const auto png = torv::platform::EncodePng(image, &error);
    if (!png) {
      std::cerr << "torvcard-qr: " << out.string() << ": " << error << "\n";
      return false;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!file) {
      std::cerr << "torvcard-qr: cannot write " << out.string() << "\n";
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    std::cerr << "torvcard-qr: " << e.what() << "\n";
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--demo") {
    const std::filesystem::path dir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
      std::cerr << "torvcard-qr: cannot make " << dir.string() << ": " << error.message() << "\n";
      return 1;
    }
    bool ok = true;
    for (const auto& code : torv::devserver::kDemoQrCodes) {
      const auto out = dir / (std::string(code.file) + ".png");
      if (WriteCode(out, code.text, torv::platform::QRCodeGenerator::kSize)) {
        std::cout << out.string() << "  " << code.text << "  " << code.what << "\n";
      } else {
        ok = false;
      }
    }
    return ok ? 0 : 1;
  }
  if (argc == 3 || argc == 4) {
    int size = torv::platform::QRCodeGenerator::kSize;
    if (argc == 4) {
      try {
        size = std::stoi(argv[3]);
      } catch (...) {
        return Usage();
      }
      if (size < 21 || size > 4096) return Usage();
    }
    return WriteCode(argv[1], argv[2], size) ? 0 : 1;
  }
  return Usage();
}
