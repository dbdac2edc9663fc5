// The race screen's own graphics library: mode 13h, one off-screen 320x200 frame that every
// primitive draws into (clipped pixel by pixel), the 8x8 character table, DAC palette writes and
// the one-block copy of the finished frame to video memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "pc/pc.h"

namespace kestrun {

// One frame: 320 columns by 200 rows, pixel (X, Y) at index Y * 320 + X.
using TLayer = std::array<uint8_t, 64000>;
// 256 glyphs of 8 rows; row R of glyph N at N * 8 + R, bit 7 the leftmost pixel.
using TCharTable = std::array<uint8_t, 2048>;

inline constexpr uint16_t CharsSize = 2048;
inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 200;

class ColGraph {
 public:
  explicit ColGraph(pc::Pc& pc);

  // Public: the largest column and row, 319 and 199 after bInitGraph.
  uint16_t bGetMaxX = 0;
  uint16_t bGetMaxY = 0;

  // Memory check (exit 203 with two messages when short), mode 13h, frame and table allocation.
  void bInitGraph();
  // Restores the mode that was active at bInitGraph and releases the frame and the table.
  void bCloseGraph();
  // Fills the character table from a raw 2048-byte font file; a missing file changes nothing.
  void bReadCharTable(std::string_view FileName);
  // One DAC entry through ports 3C8h/3C9h; values go out unchanged (the DAC keeps 6 bits).
  void bSetRGB(uint8_t Number, uint8_t R, uint8_t G, uint8_t B);
  // Copies the whole frame to the screen in one block.
  void bOutBuffer();
  // Frames copied to the screen so far (the timed run's frame count).
  uint64_t frames_shown() const { return FramesShown; }

  void bPutPixel(int X, int Y, uint8_t Color) {
    if (!Buffer || X < 0 || X > MaxX || Y < 0 || Y > MaxY) return;
    (*Buffer)[static_cast<std::size_t>(Y) * kFrameWidth + static_cast<std::size_t>(X)] = Color;
  }
  // 0 outside the frame (and while the screen is closed).
  uint8_t bGetPixel(int X, int Y) const {
    if (!Buffer || X < 0 || X > MaxX || Y < 0 || Y > MaxY) return 0;
    return (*Buffer)[static_cast<std::size_t>(Y) * kFrameWidth + static_cast<std::size_t>(X)];
  }
  void bVertLine(int X, int Y1, int Y2, uint8_t Color);
  void bHorLine(int X1, int X2, int Y, uint8_t Color);
  void bLine(int X1, int Y1, int X2, int Y2, uint8_t Color);
  void bRectangle(int X1, int Y1, int X2, int Y2, uint8_t Color);
  void bBar(int X1, int Y1, int X2, int Y2, uint8_t Color);
  void bCircle(int X, int Y, int R, uint8_t Color);
  void bEllipse(int X, int Y, int Rx, int Ry, uint8_t Color);
  // CP866 text with the 8x8 table, transparent: clear glyph bits leave the frame as it was.
  void bFillTextXY(int X, int Y, std::string_view Text, uint8_t Color);

  // True between bInitGraph and bCloseGraph.
  bool is_open() const { return Buffer != nullptr; }
  // The frame for the rasterisers (row-major, 64000 bytes); null / empty while closed.
  uint8_t* frame() { return Buffer ? Buffer->data() : nullptr; }
  const uint8_t* frame() const { return Buffer ? Buffer->data() : nullptr; }
  std::span<uint8_t> frame_span() { return Buffer ? std::span<uint8_t>(*Buffer) : std::span<uint8_t>(); }
  std::span<const uint8_t> char_table() const {
    return Chars ? std::span<const uint8_t>(*Chars) : std::span<const uint8_t>();
  }
  uint16_t max_x() const { return MaxX; }
  uint16_t max_y() const { return MaxY; }
  pc::Pc& pc() { return pc_; }

 private:
  pc::Pc& pc_;
  uint8_t StartMode = pc::kModeText80;
  uint16_t MaxX = 0, MaxY = 0;  // the clipping bounds
  uint16_t VideoSize = 0;
  uint64_t FramesShown = 0;
  std::unique_ptr<TLayer> Buffer;
  std::unique_ptr<TCharTable> Chars;
};

// A drawing kept to be drawn again: every pixel it set, with the colour it ended with. A
// drawing's pixels do not depend on what the frame held under them, so storing these colours
// again gives the frame the drawing would.
class PixelRecord {
 public:
  // Stores the kept pixels into the frame of `cg` (nothing while the screen is closed).
  void draw(ColGraph& cg) const;
  std::size_t size() const { return offsets_.size(); }

 private:
  friend class PixelRecorder;
  struct Run {
    uint8_t colour;
    uint32_t count;  // the next `count` offsets take this colour
  };
  std::vector<uint16_t> offsets_;  // in the frame, by colour and then ascending
  std::vector<Run> runs_;
};

// Draws into the frame of `cg` as its primitives do, and notes every pixel set so that the whole
// drawing can be kept as a PixelRecord. Nothing else may draw into the frame until finish().
class PixelRecorder {
 public:
  explicit PixelRecorder(ColGraph& cg) : cg_(cg) {}
  void bLine(int X1, int Y1, int X2, int Y2, uint8_t Color);
  void bBar(int X1, int Y1, int X2, int Y2, uint8_t Color);
  void bCircle(int X, int Y, int R, uint8_t Color);
  void bEllipse(int X, int Y, int Rx, int Ry, uint8_t Color);
  void bPutPixel(int X, int Y, uint8_t Color);
  // Everything drawn since the recorder was made, each pixel once with the colour the frame holds
  // there now (the last one drawn). Empty while the screen is closed.
  void finish(PixelRecord& record);

  // Called for each pixel set (its offset in the frame).
  void note(std::size_t offset) {
    uint64_t& word = seen_[offset / 64];
    const uint64_t bit = uint64_t{1} << (offset % 64);
    if (word & bit) return;
    word |= bit;
    offsets_.push_back(static_cast<uint16_t>(offset));
  }

 private:
  ColGraph& cg_;
  std::array<uint64_t, (kFrameWidth * kFrameHeight + 63) / 64> seen_{};
  std::vector<uint16_t> offsets_;
};

// A part of a frame kept with the inputs it was drawn from: the scalars in `Key` (compared with ==)
// and a table of bytes. While the inputs change every frame the part is drawn afresh; once a frame
// has the same key as the frame before, the part is drawn once more into a record, which later
// frames store again for as long as key and table stay the same. Key and table must hold every
// input the drawing reads, and the drawing must only store into the frame (never read it).
template <class Key>
class KeptDrawing {
 public:
  // draw(canvas) draws the part; the canvas is the ColGraph or a PixelRecorder over its frame.
  template <class Draw>
  void show(ColGraph& cg, const Key& key, std::span<const std::byte> table, Draw&& draw) {
    if (kept_ && key == key_ && table.size() == table_.size() &&
        (table.empty() || std::memcmp(table.data(), table_.data(), table.size()) == 0)) {
      record_.draw(cg);
    } else if (seen_ && key == last_ && cg.is_open()) {
      PixelRecorder recorder(cg);
      draw(recorder);
      recorder.finish(record_);
      key_ = key;
      table_.assign(table.begin(), table.end());
      kept_ = true;
    } else {
      draw(cg);
    }
    last_ = key;
    seen_ = true;
  }

 private:
  Key key_{}, last_{};
  bool kept_ = false, seen_ = false;
  std::vector<std::byte> table_;
  PixelRecord record_;
};

}  // namespace kestrun
