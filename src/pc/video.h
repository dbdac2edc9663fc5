// The VGA adapter: BIOS mode, the video memory of every mode, the DAC with its port protocol,
// the picture the screen shows (render) and the test whether that picture changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/pc.h"
#include "pc/vga_palette.h"

namespace pc {

class Video {
 public:
  static constexpr int kTextColumns = 80;
  static constexpr int kMaxTextRows = 50;
  static constexpr int kPlanarWidth = 640;
  static constexpr int kMaxPlanarHeight = 480;

  Video();

  uint8_t mode() const { return mode_; }
  // False for a mode this adapter does not offer (nothing changes then).
  bool set_mode(uint8_t mode);
  void load_8x8_font();
  int text_rows() const { return text_rows_; }
  bool is_text() const { return mode_ == kModeText80; }
  bool is_planar() const { return mode_ == kModeEga640x350 || mode_ == kModeVga640x480; }

  std::span<uint8_t> mode13() { return mode13_; }
  std::span<uint8_t> planar_page(int page);
  int planar_height() const { return mode_ == kModeEga640x350 ? 350 : 480; }
  int planar_pages() const { return mode_ == kModeEga640x350 ? 2 : 1; }
  void set_visual_page(int page);
  int visual_page() const { return visual_page_; }
  std::span<uint16_t> text_cells() {
    return std::span<uint16_t>(text_).first(static_cast<std::size_t>(kTextColumns * text_rows_));
  }
  void set_text_cursor(int column, int row, bool visible) { cursor_ = {column, row, visible}; }
  Pc::TextCursor text_cursor() const { return cursor_; }

  void outp(uint16_t port, uint8_t value);
  uint8_t inp(uint16_t port);
  std::array<uint8_t, 3> dac_entry(int index) const { return dac_[static_cast<std::size_t>(index & 255)]; }

  RgbFrame render() const;
  bool take_changed();

 private:
  // The bytes of video memory the screen shows now.
  std::span<const uint8_t> visible_bytes() const;
  uint32_t rgb(int index) const;
  // The picture of each kind of mode, palette applied.
  void render_mode13(RgbFrame& f) const;
  void render_planar(RgbFrame& f) const;
  void render_text(RgbFrame& f) const;

  uint8_t mode_ = kModeText80;
  int text_rows_ = 25;
  int visual_page_ = 0;
  std::vector<uint8_t> mode13_;
  std::array<std::vector<uint8_t>, kMaxPlanarPages> planar_;
  std::vector<uint16_t> text_;
  Pc::TextCursor cursor_;
  DacTable dac_{};
  uint8_t write_index_ = 0, write_component_ = 0;
  uint8_t read_index_ = 0, read_component_ = 0;
  uint8_t status_toggle_ = 0;
  // What the screen showed at the last take_changed(), to compare against.
  struct Shown {
    bool valid = false;
    uint8_t mode = 0;
    int text_rows = 0, visual_page = 0;
    DacTable dac{};
    std::vector<uint8_t> bytes;
  };
  Shown shown_;
};

}  // namespace pc
