// The 16-colour graphics library of the menu screen and the model editor, in the manner of the
// classic DOS graphics libraries: 640x480 (one page) or 640x350 (two pages), a view port with
// optional clipping, colours 0..15, solid bars, lines, rectangles, circles, pixels and text in a
// proportional stroke font (Latin and Cyrillic, code page 866). It draws straight into the PC's
// planar pages (one byte a pixel).
//
// State after initgraph (the classic library's defaults):
//   view port the whole screen with clipping on; active and visual page 0;
//   colour getmaxcolor() = 15; fill style SolidFill in colour 15; background colour 0;
//   text: DefaultFont, HorizDir, size 1, justification LeftText / TopText.
// DefaultFont is the same stroke font as the others, size n of it drawn as stroke size 4n, so
// the default text looks like the small font at size 4. All fonts share the one stroke font.
//
// Text geometry (what textwidth/textheight measure, and what justification places):
//   - The stroke font is scaled by size/14: at size 4 capitals are 7 pixel rows tall (cap line to
//     baseline inclusive), at size 7 they are 11 rows; sizes 1..10 are accepted (clamped).
//   - textwidth(s) is the sum of the characters' advances (each the glyph's own width between its
//     margins, rounded once per character), so drawing s puts character k exactly at
//     x + textwidth(first k characters). Every pixel drawn lies in [left, left + textwidth): a
//     glyph's ink spans the columns its leftmost and rightmost points round to, the right one
//     held inside the advance, and the points between are spread evenly over that span (so a
//     round letter whose right side would touch the next character stays round).
//   - textheight(s) is the height of the font's body in rows: from the cap line down to the
//     lowest descender, 8 rows at size 4 (7 of capitals and 1 of descenders), 13 at size 7.
//     Every character's ink lies in the body: descenders (g, p, y, р, у, д, ...) are short,
//     brackets and bars reach from the cap line to the descenders' end, and Й and Ё carry their
//     accent in the body's top row over a slightly lower letter.
//   - The text box is textwidth x textheight. Horizontal: LeftText puts its left column at x,
//     CenterText at x - textwidth/2, RightText at x - textwidth. Vertical: TopText puts the cap
//     line (the box's top row) at y; CenterText puts the top of the small letters (the x-height
//     line) on y, so the box starts 2 rows above y at size 4 (3 at size 7) and a line of text
//     sits in rows y - 2 .. y + 5, the rows a menu centres its entries on; BottomText puts the
//     baseline on y (descenders hang below it).
//   - Characters the font lacks (00..1F, 7F, the box drawing B0..DF, F2..FE) draw nothing and
//     advance the width of a space; FF (no-break space) is a space.
//   - Only horizontal text is drawn: VertDir is accepted and remembered but text is still
//     drawn horizontally (no program of the suite writes vertical text).
// Circles are pixel-round (no aspect correction in the 640x350 mode).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/pc.h"

namespace graph {

// Graphics modes of the VGA driver that the programs use.
enum GraphMode : int {
  VgaMed = 1,  // 640x350, 16 colours, two pages (BIOS mode 10h)
  VgaHi = 2,   // 640x480, 16 colours, one page (BIOS mode 12h)
};

enum Colors : int {
  Black = 0,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

enum FillStyle : int {
  EmptyFill = 0,  // bars are filled with the background colour
  SolidFill = 1,  // bars are filled with the fill colour
};

enum Font : int {
  DefaultFont = 0,
  TriplexFont = 1,
  SmallFont = 2,
  SansSerifFont = 3,
  GothicFont = 4,
};

enum TextDirection : int {
  HorizDir = 0,
  VertDir = 1,
};

// Horizontal and vertical justification share values as in the classic library.
enum TextJustify : int {
  LeftText = 0,
  CenterText = 1,
  RightText = 2,
  BottomText = 0,
  TopText = 2,
};

inline constexpr int kMaxColor = 15;
inline constexpr int kScreenWidth = 640;

class Graph {
 public:
  explicit Graph(pc::Pc& pc);
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  // Remembers the BIOS mode active now, switches to `mode` (clearing both pages) and resets all
  // drawing state to the defaults above. A second initgraph without closegraph keeps the mode
  // remembered by the first.
  void initgraph(GraphMode mode);
  // Restores the remembered BIOS mode. Drawing calls after it do nothing until initgraph.
  void closegraph();
  bool is_open() const { return open_; }
  GraphMode getgraphmode() const { return mode_; }

  // Clears the whole active page to the background colour; the view port stays.
  void cleardevice();
  // Coordinates of all drawing become relative to (x1, y1); with `clip` nothing is drawn outside
  // the rectangle. A rectangle that is reversed or leaves the screen is ignored.
  void setviewport(int x1, int y1, int x2, int y2, bool clip);
  // Fills the view port with the background colour.
  void clearviewport();
  int getmaxx() const;  // 639
  int getmaxy() const;  // 479 or 349
  int getmaxcolor() const { return kMaxColor; }

  // Pages exist only in the 640x350 mode (0 and 1); other numbers are ignored.
  void setactivepage(int page);
  void setvisualpage(int page);
  int getactivepage() const { return active_page_; }
  int getvisualpage() const;

  void setcolor(int color);  // 0..15 (taken modulo 16)
  int getcolor() const { return color_; }
  void setfillstyle(int pattern, int color);  // EmptyFill or SolidFill (others act as solid)
  int getfillpattern() const { return fill_pattern_; }
  int getfillcolor() const { return fill_color_; }

  // All positions below are relative to the view port.
  void bar(int left, int top, int right, int bottom);        // filled, no outline
  void rectangle(int left, int top, int right, int bottom);  // outline in the current colour
  void line(int x1, int y1, int x2, int y2);                 // both end points drawn
  void circle(int x, int y, int radius);                     // outline in the current colour
  void putpixel(int x, int y, int color);
  int getpixel(int x, int y) const;  // 0 outside the screen

  // Text: CP866 bytes.
  void settextstyle(int font, int direction, int size);
  void settextjustify(int horiz, int vert);
  int gettextsize() const { return text_size_; }  // as given to settextstyle
  int gettextfont() const { return text_font_; }
  int gettexthoriz() const { return horiz_; }
  int gettextvert() const { return vert_; }
  void outtextxy(int x, int y, std::string_view text);
  int textwidth(std::string_view text) const;
  int textheight(std::string_view text) const;

 private:
  struct Clip {
    int x1, y1, x2, y2;  // absolute, inclusive
  };
  std::span<uint8_t> page() const;
  int height() const;
  Clip clip_rect() const;
  void plot(const Clip& clip, std::span<uint8_t> mem, int x, int y, uint8_t color) const;
  void draw_line(const Clip& clip, std::span<uint8_t> mem, int x1, int y1, int x2, int y2,
                 uint8_t color) const;
  int stroke_size() const;  // the size the stroke font is drawn at

  pc::Pc& pc_;
  bool open_ = false;
  GraphMode mode_ = VgaHi;
  uint8_t saved_mode_ = pc::kModeText80;
  int vp_x1_ = 0, vp_y1_ = 0, vp_x2_ = 639, vp_y2_ = 479;
  bool vp_clip_ = true;
  int active_page_ = 0;
  int color_ = kMaxColor;
  int fill_pattern_ = SolidFill;
  int fill_color_ = kMaxColor;
  int text_font_ = DefaultFont;
  int text_direction_ = HorizDir;
  int text_size_ = 1;
  int horiz_ = LeftText;
  int vert_ = TopText;
};

}  // namespace graph
