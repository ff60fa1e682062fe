// Figures for picking a photo: a 12-megapixel JPEG from the phone's camera read the way the
// gallery hands it on (EXIF applied, scaled to 1024 while reading) and the adjust frame's first
// picture, against the baseline of decoding the same file at full size; the resident memory
// after ten picks; and the PNG sizes of an icon and a card photo as they are sent.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "device/photo_crop.h"
#include "platform/photo_file_reader.h"
#include "platform/png_codec.h"

namespace {

// A camera-like frame: smooth light and colour over the whole picture with sensor noise, so
// JPEG and PNG work as hard as on a photo (a flat fill would flatter both).
const QString& TwelveMegapixelJpeg() {
  static QTemporaryDir dir;
  static const QString path = [] {
    QImage image(4000, 3000, QImage::Format_RGB32);
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const int n = static_cast<int>(noise & 15) - 8;
        const int r = 120 + static_cast<int>(80 * std::sin(x / 310.0)) + n;
        const int g = 110 + static_cast<int>(70 * std::cos(y / 260.0)) + n;
        const int b = 100 + static_cast<int>(60 * std::sin((x + y) / 500.0)) + n;
        line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
      }
    }
    const QString file = QDir(dir.path()).filePath("camera.jpg");
    image.save(file, "JPG", 92);
    return file;
  }();
  return path;
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Ten picks one after the other, each replacing the last, as a person trying photos does.
void BM_ResidentAfterTenPicks(benchmark::State& state) {
  const QString& file = TwelveMegapixelJpeg();
  for (auto _ : state) {
    torv::device::PhotoCrop crop(1000, 630);
    const long before = ResidentKilobytes();
    long after[11] = {};
    for (int i = 1; i <= 10; ++i) {
      crop.SetPicture(torv::shell::ReadPhotoFile(file, 1024).image);
      auto frame = crop.Render();
      benchmark::DoNotOptimize(frame.pixels.data());
      after[i] = ResidentKilobytes();
    }
    state.counters["rss_pick1_kb"] = static_cast<double>(after[1] - before);
    state.counters["rss_pick2_kb"] = static_cast<double>(after[2] - before);
    state.counters["rss_pick10_kb"] = static_cast<double>(after[10] - before);
    state.counters["picture_kb"] = static_cast<double>(crop.Picture()->pixels.size()) / 1024.0;
  }
}
BENCHMARK(BM_ResidentAfterTenPicks)->Unit(benchmark::kMillisecond)->Iterations(1);

// Baseline: the whole 12-megapixel picture decoded as it is stored.
void BM_DecodeFullSize(benchmark::State& state) {
  const QString& file = TwelveMegapixelJpeg();
  for (auto _ : state) {
    QImage image(file);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DecodeFullSize)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

// The pick: read at most 1024 on its longer side, then the icon frame's first picture.
void BM_PickToAdjustFrame(benchmark::State& state) {
  const QString& file = TwelveMegapixelJpeg();
  for (auto _ : state) {
    const auto picked = torv::shell::ReadPhotoFile(file, 1024);
    torv::device::PhotoCrop crop(256, 256);
    crop.SetPicture(picked.image);
    auto frame = crop.Render();
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_PickToAdjustFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

// What goes over the wire: the icon and the card photo as PNG.
void BM_EncodeSentPictures(benchmark::State& state) {
  const auto picked = torv::shell::ReadPhotoFile(TwelveMegapixelJpeg(), 1024);
  const bool card = state.range(0) == 1;
  torv::device::PhotoCrop crop(card ? 1000 : 256, card ? 630 : 256);
  crop.SetPicture(picked.image);
  const auto frame = crop.Render();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto png = torv::platform::EncodePng(frame);
    bytes = png ? png->size() : 0;
    benchmark::DoNotOptimize(png);
  }
  state.counters["png_kb"] = static_cast<double>(bytes) / 1024.0;
  state.counters["raw_kb"] = static_cast<double>(frame.pixels.size()) / 1024.0;
  state.SetLabel(card ? "card 1000x630" : "icon 256x256");
}
BENCHMARK(BM_EncodeSentPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
