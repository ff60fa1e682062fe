// Figures for the picture path of downloads and uploads: PNG decode and encode at the sizes
// the app meets (icons, card backgrounds, phone photos).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_codec.h"

namespace {

using torv::platform::Image;

Image Photo(int side) {
  Image image{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Smooth gradients with a little noise compress like a photo, not like a flat fill.
    x = x * 1103515245u + 12345u;
    image.pixels[i] = static_cast<std::uint8_t>((i / 4 % static_cast<std::size_t>(side)) + ((x >> 16) & 7));
  }
  return image;
}

void BM_DecodePng(benchmark::State& state) {
  const auto png = *torv::platform::EncodePng(Photo(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto image = torv::platform::DecodePng(png);
    benchmark::DoNotOptimize(image);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(png.size()));
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePng)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  const Image image = Photo(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto png = torv::platform::EncodePng(image);
    benchmark::DoNotOptimize(png);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(image.pixels.size()));
}
BENCHMARK(BM_EncodePng)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_RejectOversizeHeader(benchmark::State& state) {
  // A hostile header must be turned away before any pixel memory is taken.
  auto png = *torv::platform::EncodePng(Photo(8));
  png[16] = 0x00;  // width 24000, with the header checksum made to match
  png[17] = 0x00;
  png[18] = 0x5D;
  png[19] = 0xC0;
  const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  std::string error;
  if (torv::platform::DecodePng(png, &error) || error.find("too large") == std::string::npos) {
    state.SkipWithError("oversize header was not refused for its size");
    return;
  }
  for (auto _ : state) {
    auto image = torv::platform::DecodePng(png);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_RejectOversizeHeader);

}  // namespace

BENCHMARK_MAIN();
