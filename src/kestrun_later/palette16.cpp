// Programs the DAC entries 0..15 for the race screen or back to the standard colours.
#include "kestrun_later/palette16.h"

#include <array>

#include "pc/vga_palette.h"

namespace kestrun_later {

namespace {

// Each colour goes out as its index on port 0x3C8 followed by three components on 0x3C9, so the
// three writes must stay together and in order.
void set_entry(pc::Pc& pc, int index, const std::array<uint8_t, 3>& rgb) {
  pc.outp(0x3C8, static_cast<uint8_t>(index));
  // A DAC component has six bits, hence the mask to 0..63.
  for (uint8_t c : rgb) pc.outp(0x3C9, static_cast<uint8_t>(c & 63));
}

constexpr std::array<uint8_t, 3> kSkyRgb{14, 22, 42};
constexpr std::array<uint8_t, 3> kFloorRgb{9, 10, 9};

}  // namespace

void set_race_palette(pc::Pc& pc, const later::TTrack& track) {
  // Loaded first because the steps below replace just entries 1..5, kSky and kFloor.
  set_menu_palette(pc);
  for (int i = 1; i <= 5; ++i) set_entry(pc, i, track.Pal[static_cast<std::size_t>(i)]);
  set_entry(pc, kSky, kSkyRgb);
  set_entry(pc, kFloor, kFloorRgb);
}

void set_menu_palette(pc::Pc& pc) {
  const pc::DacTable& d = pc::vga_default_palette();
  for (int i = 0; i < 16; ++i) set_entry(pc, i, d[static_cast<std::size_t>(i)]);
}

}  // namespace kestrun_later
