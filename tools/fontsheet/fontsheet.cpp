// fontsheet OUT.png: one picture of every glyph, labelled with its code page 866 code in hex, so
// the fonts (above all the Cyrillic letters of the stroke font) can be checked by eye. The first
// page shows the 8x8 text-mode font in a 16x16 grid and the stroke font at size 4; the second the
// stroke font at size 7 and two sample lines; the third the 8x16 text-mode font.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "graph/graph.h"
#include "graph/stroke_font.h"
#include "pc/glyphs.h"
#include "pc/headless/headless_backend.h"
#include "text/cp866.h"

namespace {

using namespace text::literals;

// Draws one 8x8 glyph with its top-left corner at (x, y).
void glyph8x8(graph::Graph& g, int x, int y, uint8_t code, int color) {
  const auto font = pc::glyphs8x8();
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      if (font[static_cast<size_t>(code) * 8 + static_cast<size_t>(row)] & (0x80 >> col))
        g.putpixel(x + col, y + row, color);
}

// Draws one 8x16 glyph of the 80x25 text mode with its top-left corner at (x, y).
void glyph8x16(graph::Graph& g, int x, int y, uint8_t code, int color) {
  const auto font = pc::glyphs8x16();
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col)
      if (font[static_cast<size_t>(code) * 16 + static_cast<size_t>(row)] & (0x80 >> col))
        g.putpixel(x + col, y + row, color);
}

void hex8x8(graph::Graph& g, int x, int y, int code, int color) {
  constexpr char kHex[] = "0123456789ABCDEF";
  glyph8x8(g, x, y, static_cast<uint8_t>(kHex[code >> 4]), color);
  glyph8x8(g, x + 8, y, static_cast<uint8_t>(kHex[code & 15]), color);
}

// Rows 0x20.. 0xFF of the stroke font at `size`, one row of 16 codes every `pitch` pixels.
void stroke_rows(graph::Graph& g, int top, int pitch, int size, int glyph_x) {
  g.settextstyle(graph::SmallFont, graph::HorizDir, size);
  g.settextjustify(graph::LeftText, graph::TopText);
  for (int code = 0x20; code < 0x100; ++code) {
    const int x = (code & 15) * 40, y = top + ((code - 0x20) >> 4) * pitch;
    const bool present = graph::font::glyphs()[static_cast<size_t>(code)].present;
    hex8x8(g, x + 1, y + 2, code, present ? graph::LightGray : graph::DarkGray);
    if (!present) continue;
    const char ch = static_cast<char>(code);
    // The advance as a thin line under the glyph shows what textwidth reports.
    g.setcolor(graph::Blue);
    g.line(x + glyph_x, y + pitch - 3, x + glyph_x + g.textwidth({&ch, 1}) - 1, y + pitch - 3);
    g.setcolor(graph::White);
    g.outtextxy(x + glyph_x, y + 2, {&ch, 1});
  }
}

constexpr const char* kUsage =
    "usage: fontsheet OUT.png\n"
    "  Writes one picture of every glyph with its code page 866 code in hex: the 8x8 text-mode\n"
    "  font in a 16x16 grid, the stroke font at sizes 4 and 7, two sample lines, and the 8x16\n"
    "  text-mode font.\n"
    "exit codes: 0 written, 2 a wrong command line, 3 the picture cannot be written\n";

// Why the picture could not be written, in words.
std::string write_problem(const std::filesystem::path& out) {
  std::error_code ec;
  if (std::filesystem::is_directory(out, ec)) return "is a directory";
  const auto dir = out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(dir, ec)) return "no such directory";
  return "cannot write there (no permission, or the disk is full)";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  for (const std::string& a : args) {
    if (a.size() > 1 && a.starts_with("-")) {
      std::fprintf(stderr, "fontsheet: unknown option '%s' (fontsheet --help shows the usage)\n",
                   rctool::shown(a).c_str());
      return 2;
    }
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "fontsheet: %s (fontsheet --help shows the usage)\n",
                 args.empty() ? "needs the OUT.png to write" : "takes one OUT.png");
    return 2;
  }
  const auto pc = pc::headless::make_test_pc(std::filesystem::temp_directory_path());
  if (!pc) {
    std::fprintf(stderr, "fontsheet: no headless PC\n");
    return 1;
  }
  graph::Graph g(*pc);
  g.initgraph(graph::VgaHi);

  for (int code = 0; code < 256; ++code) {
    const int x = (code & 15) * 40, y = (code >> 4) * 13 + 1;
    hex8x8(g, x + 2, y, code, graph::LightGray);
    glyph8x8(g, x + 22, y, static_cast<uint8_t>(code), graph::Yellow);
  }
  stroke_rows(g, 212, 19, 4, 19);
  pc::RgbFrame sheet = pc->render();

  g.cleardevice();
  stroke_rows(g, 0, 30, 7, 18);
  g.setcolor(graph::Yellow);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.outtextxy(4, 426, "Кнопки A - Z (или G - B) предназначены для переключения ЁЙёй 0123456789"_cp);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 7);
  g.outtextxy(4, 444, "Управление: Вы не справились с управлением! Quick fox"_cp);
  const pc::RgbFrame second = pc->render();

  // The 8x16 text-mode font, two pixels apart from its code.
  g.cleardevice();
  for (int code = 0; code < 256; ++code) {
    const int x = (code & 15) * 40, y = (code >> 4) * 20 + 2;
    hex8x8(g, x + 2, y + 4, code, graph::LightGray);
    glyph8x16(g, x + 22, y, static_cast<uint8_t>(code), graph::Yellow);
  }
  const pc::RgbFrame third = pc->render();
  g.closegraph();

  for (const pc::RgbFrame* page : {&second, &third}) {
    sheet.height += page->height;
    sheet.pixels.insert(sheet.pixels.end(), page->pixels.begin(), page->pixels.end());
  }
  if (!pc::headless::save_png(sheet, args[0])) {
    std::fprintf(stderr, "fontsheet: %s: %s\n", rctool::shown(args[0]).c_str(),
                 write_problem(args[0]).c_str());
    return 3;
  }
  return 0;
}
