// Presentation of one mode 13h frame in a 1920x1440 window: the palette applied, the picture
// scaled to the window and presented. "Before" is the first way (a fresh RGB frame from the PC's
// renderer, copied, uploaded, stretched once by SDL); "after" is the window's way now (a 256-entry
// table from video memory into a kept frame, then the window's own scaling and present: SDL
// scaling a streaming texture on a graphics card, rows scaled by the processor straight into the
// window's surface otherwise). The table alone, and the row scaler into a texture and into the
// window's surface, are measured too. Each figure also shows as x_copy: its
// ratio to clearing and copying one 64000-byte frame, measured in the same run. Without a display
// SDL's dummy driver stands in (software drawing, no present to a screen).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pc/headless/headless_backend.h"
#include "pc/sdl/scale.h"
#include "pc/sdl/sdl_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 1920, kH = 1440;

double frame_copy_ns() {
  static const double ns = [] {
    std::vector<uint8_t> a(64000), b(64000);
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
      constexpr int kFrames = 20000;
      const auto t0 = Clock::now();
      for (int i = 0; i < kFrames; ++i) {
        std::memset(a.data(), i & 255, a.size());
        benchmark::DoNotOptimize(a.data());
        std::memcpy(b.data(), a.data(), b.size());
        benchmark::DoNotOptimize(b.data());
      }
      best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kFrames);
    }
    return best;
  }();
  return ns;
}

// A window with a renderer of its own, drawn the first way.
struct RendererScene {
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(".");
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  RendererScene() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench_present", 0, 0, kW, kH, 0);
    renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_PumpEvents();
    pc->bios_set_mode(pc::kMode13h);
    auto m = pc->mode13_memory();
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
  ~RendererScene() {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

struct Scene {
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(".");
  std::unique_ptr<pc::sdl::SdlWindow> window;
  Scene() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = std::make_unique<pc::sdl::SdlWindow>("bench_present", 1, false);
    SDL_SetWindowSize(SDL_GetWindowFromID(window->id()), kW, kH);
    SDL_PumpEvents();
    pc->bios_set_mode(pc::kMode13h);
    auto m = pc->mode13_memory();
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
  ~Scene() {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void report(benchmark::State& state, Clock::duration total) {
  const double ns =
      std::chrono::duration<double, std::nano>(total).count() / static_cast<double>(state.iterations());
  state.counters["x_copy"] = ns / frame_copy_ns();
  state.counters["ms"] = ns / 1e6;
}

std::array<uint32_t, 256> table(const pc::Pc& pc) {
  std::array<uint32_t, 256> lut{};
  for (int i = 0; i < 256; ++i) {
    const auto e = pc.dac_entry(i);
    const auto s = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
    lut[static_cast<size_t>(i)] = s(e[0]) << 16 | s(e[1]) << 8 | s(e[2]);
  }
  return lut;
}

void BM_PresentBefore(benchmark::State& state) {
  RendererScene s;
  SDL_Renderer* r = s.renderer;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  Clock::duration total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const pc::RgbFrame frame = s.pc->render();
    const pc::RgbFrame shown = frame;
    SDL_UpdateTexture(t, nullptr, shown.pixels.data(), 320 * 4);
    SDL_RenderClear(r);
    const SDL_Rect dst{0, 0, kW, kH};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
    total += Clock::now() - t0;
  }
  SDL_DestroyTexture(t);
  report(state, total);
}

void BM_PresentAfter(benchmark::State& state) {
  Scene s;
  pc::RgbFrame frame;
  frame.width = 320;
  frame.height = 200;
  frame.pixels.resize(64000);
  Clock::duration total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const auto lut = table(*s.pc);
    const auto m = s.pc->mode13_memory();
    for (size_t i = 0; i < 64000; ++i) frame.pixels[i] = lut[m[i]];
    s.window->present(frame);
    total += Clock::now() - t0;
  }
  report(state, total);
}

// The palette alone: the table and 64000 look-ups into a streaming texture's pixels.
void BM_PaletteToTexture(benchmark::State& state) {
  RendererScene s;
  SDL_Renderer* r = s.renderer;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  Clock::duration total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const auto lut = table(*s.pc);
    const auto m = s.pc->mode13_memory();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < 200; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < 320; ++x) row[x] = lut[m[static_cast<size_t>(y * 320 + x)]];
      }
      SDL_UnlockTexture(t);
    }
    total += Clock::now() - t0;
  }
  SDL_DestroyTexture(t);
  report(state, total);
}

// The processor's own row scaler into a streaming texture of the window's size, copied 1:1.
void BM_RowScaler(benchmark::State& state) {
  RendererScene s;
  SDL_Renderer* r = s.renderer;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  pc::sdl::RowScaler scaler;
  std::vector<uint32_t> frame(64000);
  Clock::duration total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const auto lut = table(*s.pc);
    const auto m = s.pc->mode13_memory();
    for (size_t i = 0; i < 64000; ++i) frame[i] = lut[m[i]];
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
      scaler.scale(frame.data(), 320, 200, static_cast<uint32_t*>(pixels), kW, kH, pitch / 4);
      SDL_UnlockTexture(t);
    }
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
    total += Clock::now() - t0;
  }
  SDL_DestroyTexture(t);
  report(state, total);
}

// The row scaler straight into the window's own surface, no renderer at all.
void BM_WindowSurface(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  auto pc = pc::headless::make_test_pc(".");
  pc->bios_set_mode(pc::kMode13h);
  SDL_Window* w = SDL_CreateWindow("bench_present", 0, 0, kW, kH, 0);
  SDL_PumpEvents();
  pc::sdl::RowScaler scaler;
  std::vector<uint32_t> frame(64000);
  Clock::duration total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const auto lut = table(*pc);
    const auto m = pc->mode13_memory();
    for (size_t i = 0; i < 64000; ++i) frame[i] = lut[m[i]];
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    if (surface && surface->format->BytesPerPixel == 4) {
      scaler.scale(frame.data(), 320, 200, static_cast<uint32_t*>(surface->pixels), std::min(kW, surface->w),
                   std::min(kH, surface->h), surface->pitch / 4);
      SDL_UpdateWindowSurface(w);
    }
    total += Clock::now() - t0;
  }
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  report(state, total);
}

BENCHMARK(BM_WindowSurface)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RowScaler)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PresentBefore)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PresentAfter)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PaletteToTexture)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
