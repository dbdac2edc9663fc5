// Video modes, memory, DAC ports and the rendered picture.
#include "pc/video.h"

#include <algorithm>
#include <cstring>

#include "pc/glyphs.h"

namespace pc {

namespace {

constexpr uint16_t kBlankCell = 0x0720;  // space, light grey on black: what the BIOS clears to

uint8_t scale6(uint8_t v) {
  return static_cast<uint8_t>((v & 63) * 255 / 63);
}

}  // namespace

Video::Video()
    : mode13_(kMode13Size, 0),
      text_(static_cast<std::size_t>(kTextColumns * kMaxTextRows), kBlankCell),
      dac_(vga_default_palette()) {
  for (auto& page : planar_) page.assign(static_cast<std::size_t>(kPlanarWidth * kMaxPlanarHeight), 0);
}

bool Video::set_mode(uint8_t requested) {
  // Bit 7 of the mode number asks the BIOS to keep the video memory.
  const bool keep_memory = (requested & 0x80) != 0;
  const uint8_t mode = requested & 0x7F;
  if (mode != kModeText80 && mode != kModeEga640x350 && mode != kModeVga640x480 && mode != kMode13h)
    return false;
  mode_ = mode;
  text_rows_ = 25;
  visual_page_ = 0;
  cursor_ = {0, 0, true};
  if (!keep_memory) {
    std::fill(mode13_.begin(), mode13_.end(), uint8_t{0});
    for (auto& page : planar_) std::fill(page.begin(), page.end(), uint8_t{0});
    std::fill(text_.begin(), text_.end(), kBlankCell);
  }
  // The 16 EGA colours are the first entries of the VGA default table, so one reset serves all modes.
  dac_ = vga_default_palette();
  write_index_ = write_component_ = read_index_ = read_component_ = 0;
  return true;
}

void Video::load_8x8_font() {
  if (mode_ == kModeText80) text_rows_ = kMaxTextRows;
}

std::span<uint8_t> Video::planar_page(int page) {
  if (page < 0 || page >= planar_pages()) return {};
  return std::span<uint8_t>(planar_[static_cast<std::size_t>(page)])
      .first(static_cast<std::size_t>(kPlanarWidth * planar_height()));
}

void Video::set_visual_page(int page) {
  if (page >= 0 && page < planar_pages()) visual_page_ = page;
}

void Video::outp(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C8:
      write_index_ = value;
      write_component_ = 0;
      break;
    case 0x3C7:
      read_index_ = value;
      read_component_ = 0;
      break;
    case 0x3C9:
      dac_[write_index_][write_component_] = value & 63;
      if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;  // wraps from 255 to 0 like the hardware
      }
      break;
    default:
      break;
  }
}

uint8_t Video::inp(uint16_t port) {
  switch (port) {
    case 0x3C9: {
      const uint8_t v = dac_[read_index_][read_component_];
      if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
      }
      return v;
    }
    case 0x3C8:
      return write_index_;
    case 0x3DA:
      // Input status: retrace bits flip on every read so that a wait for retrace never hangs.
      status_toggle_ ^= 0x09;
      return status_toggle_;
    default:
      return 0xFF;
  }
}

uint32_t Video::rgb(int index) const {
  const auto& e = dac_[static_cast<std::size_t>(index & 255)];
  return static_cast<uint32_t>(scale6(e[0])) << 16 | static_cast<uint32_t>(scale6(e[1])) << 8 | scale6(e[2]);
}

RgbFrame Video::render() const {
  RgbFrame f;
  if (mode_ == kMode13h)
    render_mode13(f);
  else if (is_planar())
    render_planar(f);
  else
    render_text(f);
  return f;
}

void Video::render_mode13(RgbFrame& f) const {
  f.width = 320;
  f.height = 200;
  f.pixels.resize(static_cast<std::size_t>(kMode13Size));
  std::array<uint32_t, 256> lut{};
  for (int i = 0; i < 256; ++i) lut[static_cast<std::size_t>(i)] = rgb(i);
  for (std::size_t i = 0; i < mode13_.size(); ++i) f.pixels[i] = lut[mode13_[i]];
}

void Video::render_planar(RgbFrame& f) const {
  f.width = kPlanarWidth;
  f.height = planar_height();
  const auto& page = planar_[static_cast<std::size_t>(visual_page_)];
  f.pixels.resize(static_cast<std::size_t>(f.width * f.height));
  for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = rgb(page[i] & 15);
}

// Text: 80 columns of 8 pixels; 25 rows of 16 or 50 rows of 8 lines, 400 lines either way.
void Video::render_text(RgbFrame& f) const {
  f.width = 640;
  f.height = 400;
  f.pixels.resize(static_cast<std::size_t>(f.width * f.height));
  const int cell_h = text_rows_ == kMaxTextRows ? 8 : 16;
  const uint8_t* glyphs = cell_h == 8 ? glyphs8x8().data() : glyphs8x16().data();
  for (int row = 0; row < text_rows_; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const uint16_t cell = text_[static_cast<std::size_t>(row * kTextColumns + col)];
      const uint8_t ch = cell & 0xFF, attr = static_cast<uint8_t>(cell >> 8);
      const uint32_t fg = rgb(attr & 15), bg = rgb((attr >> 4) & 7);
      for (int line = 0; line < cell_h; ++line) {
        const uint8_t bits = glyphs[ch * cell_h + line];
        uint32_t* out = &f.pixels[static_cast<std::size_t>((row * cell_h + line) * f.width + col * 8)];
        for (int k = 0; k < 8; ++k) out[k] = (bits & (0x80 >> k)) ? fg : bg;
      }
    }
  }
}

std::span<const uint8_t> Video::visible_bytes() const {
  if (mode_ == kMode13h) return mode13_;
  if (is_planar())
    return std::span<const uint8_t>(planar_[static_cast<std::size_t>(visual_page_)])
        .first(static_cast<std::size_t>(kPlanarWidth * planar_height()));
  // Text cells as bytes: character and attribute both change the picture.
  return {reinterpret_cast<const uint8_t*>(text_.data()),
          static_cast<std::size_t>(kTextColumns * text_rows_ * 2)};
}

bool Video::take_changed() {
  // Called at every idle by a window backend: compare in place, copy only when something changed.
  const auto bytes = visible_bytes();
  if (shown_.valid && shown_.mode == mode_ && shown_.text_rows == text_rows_ &&
      shown_.visual_page == visual_page_ && shown_.dac == dac_ && shown_.bytes.size() == bytes.size() &&
      std::memcmp(shown_.bytes.data(), bytes.data(), bytes.size()) == 0)
    return false;
  shown_.valid = true;
  shown_.mode = mode_;
  shown_.text_rows = text_rows_;
  shown_.visual_page = visual_page_;
  shown_.dac = dac_;
  shown_.bytes.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace pc
