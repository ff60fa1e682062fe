// What one look of the QR reader's worker costs: ZXing over a 1280 x 720 RGBA camera frame
// with the reader's options (auto-rotate on, thorough search off), on a frame without a code
// (what the worker sees most of the time) and with a code in the middle, held straight and at
// an angle. Counters p50_ms and p99_ms are the per-frame times; `ratio` is the time over a
// bare pass that turns the same frame into luminance (the least any decoder must do).
//
//   bench_qr_decode --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/image.h"
#include "platform/qr_code_decoder.h"
#include "platform/qr_code_generator.h"

namespace {

using torv::platform::Image;

constexpr int kW = 1280, kH = 720;

// Noisy mid-grey, like a dim room; a code of `side` pixels turned by `degrees` in the middle.
Image Frame(bool withCode, double degrees) {
  Image frame{kW, kH, std::vector<std::uint8_t>(static_cast<std::size_t>(kW) * kH * 4)};
  std::mt19937 random(11);
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    const auto v = static_cast<std::uint8_t>(100 + random() % 60);
    frame.pixels[i] = frame.pixels[i + 1] = frame.pixels[i + 2] = v;
    frame.pixels[i + 3] = 255;
  }
  if (!withCode) return frame;
  const Image code = torv::platform::QRCodeGenerator::Generate("TVPRO-0001", 256);
  const int side = 420;
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  for (int y = -side; y < side; ++y) {
    for (int x = -side; x < side; ++x) {
      // Sample the code at the point that turns onto (x, y).
      const double u = (c * x + s * y) * 256.0 / side + 128, v = (-s * x + c * y) * 256.0 / side + 128;
      if (u < 0 || v < 0 || u >= 256 || v >= 256) continue;
      const auto src = (static_cast<std::size_t>(v) * 256 + static_cast<std::size_t>(u)) * 4;
      const auto dst = (static_cast<std::size_t>(kH / 2 + y / 2) * kW + kW / 2 + x / 2) * 4;
      std::copy_n(code.pixels.begin() + static_cast<std::ptrdiff_t>(src), 4, frame.pixels.begin() + static_cast<std::ptrdiff_t>(dst));
    }
  }
  return frame;
}

double Luminance(const Image& f, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(f.width) * f.height);
  for (std::size_t i = 0, j = 0; j < out.size(); i += 4, ++j) {
    out[j] = static_cast<std::uint8_t>((f.pixels[i] * 77 + f.pixels[i + 1] * 150 + f.pixels[i + 2] * 29) >> 8);
  }
  return out[out.size() / 2];
}

void BM_DecodeFrame(benchmark::State& state) {
  const bool withCode = state.range(0) != 0;
  const Image frame = Frame(withCode, static_cast<double>(state.range(1)));
  const torv::platform::QrCodeDecoder decoder;
  std::vector<double> decodeMs, baseMs;
  std::vector<std::uint8_t> grey;
  bool found = false;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto text = decoder.Decode(frame.pixels, frame.width, frame.height);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Luminance(frame, grey));
    auto t2 = std::chrono::steady_clock::now();
    found = text.has_value();
    decodeMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    baseMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::sort(decodeMs.begin(), decodeMs.end());
  std::sort(baseMs.begin(), baseMs.end());
  auto at = [](const std::vector<double>& v, double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
  state.counters["p50_ms"] = at(decodeMs, 0.5);
  state.counters["p99_ms"] = at(decodeMs, 0.99);
  state.counters["ratio"] = at(decodeMs, 0.5) / std::max(1e-6, at(baseMs, 0.5));
  state.counters["found"] = found ? 1 : 0;
  if (withCode && !found) state.SkipWithError("the code in the frame was not read");
}
BENCHMARK(BM_DecodeFrame)->ArgNames({"code", "deg"})->Args({0, 0})->Args({1, 0})->Args({1, 25})->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
