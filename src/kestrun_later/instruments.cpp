// The race panel (instruments.h).
#include "kestrun_later/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kestrun_later/palette16.h"
#include "kestrun_later/ui.h"
#include "later/race.h"
#include "text/i18n.h"

namespace kestrun_later {

namespace {

// Paints the race panel in layers, every frame. The fixed part is drawn once, saved as raw pixels
// and copied back afterwards; the pointer field, the readings and the small map then go on top.
// The map keeps a saved picture of its own, so only the markers are redrawn on it. Both pictures
// are read from and written to the page at 640 bytes a row, while everything else goes through the
// graphics library, so the two must refer to the same screen. start() supplies the track and
// empties both pictures.
constexpr int kFieldX = 10, kFieldY = kPanelTop + 30, kCellW = 40, kCellH = 24;
constexpr int kReadX1 = 196, kReadX2 = 356;  // the two columns of readings
constexpr int kMapX1 = 516, kMapY1 = kPanelTop + 6, kMapX2 = 634, kMapY2 = 474;

std::string number(long v) {
  return std::to_string(v);
}

// A horizontal gauge: its frame (the same every frame), and `fraction` of its width filled.
void gauge_frame(graph::Graph& g, int x, int y, int w) {
  g.setcolor(kDarkGrey);
  g.rectangle(x, y, x + w, y + 7);
}

// The fraction is clamped, so a reading beyond full scale just fills the gauge. With w = 140 and a
// fraction of 0.5, filled is 69 and the bar runs from x + 1 to x + 69, inside the frame. Nothing
// is drawn at zero, where the bar's right edge would lie left of its start.
void gauge_fill(graph::Graph& g, int x, int y, int w, double fraction, int colour) {
  const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * (w - 2));
  if (filled > 0) {
    g.setfillstyle(graph::SolidFill, colour);
    g.bar(x + 1, y + 1, x + filled, y + 6);
  }
}

void label(graph::Graph& g, int x, int y, std::string_view text, int colour = kLightGrey) {
  g.setcolor(colour);
  g.outtextxy(x, y, text);
}

}  // namespace

std::string gear_text(int8_t index) {
  if (index < 0) return "R";
  if (index == 0) return "N";
  return number(index);
}

// The order matters: restore_panel overwrites every row of the panel, so it has to come before all
// the live parts. Without both a bus and a gamer record only the fixed part and the pointer field
// appear.
void Instruments::draw(graph::Graph& g, std::span<uint8_t> page, const Reading& r) {
  whole_screen(g);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  const bool readings = r.bus != nullptr && r.gamer != nullptr;
  restore_panel(g, page, readings);
  draw_field(g, r.Mx, r.My);
  if (!readings) return;
  draw_readings(g, r.bus->Bus, *r.gamer);
  draw_map(g, page, r);
}

// The saved picture is used only if it was made with the same `readings` and for a page of the
// same size; otherwise it is drawn and saved again. A page that ends above the panel gets direct
// drawing and no saving.
void Instruments::restore_panel(graph::Graph& g, std::span<uint8_t> page, bool readings) {
  const std::size_t offset = static_cast<std::size_t>(kPanelTop) * 640;
  if (page.size() <= offset) return draw_fixed(g, readings);
  const std::size_t size = page.size() - offset;
  if (!panel_pixels_.empty() && panel_readings_ == readings && panel_pixels_.size() == size) {
    std::memcpy(page.data() + offset, panel_pixels_.data(), size);
    return;
  }
  draw_fixed(g, readings);
  // Saved before draw_field and the readings run, so no live value gets into the picture.
  panel_pixels_.assign(page.begin() + static_cast<std::ptrdiff_t>(offset), page.end());
  panel_readings_ = readings;
}

void Instruments::draw_fixed(graph::Graph& g, bool readings) {
  g.setfillstyle(graph::SolidFill, kPanel);
  g.bar(0, kPanelTop, 639, 479);
  g.setcolor(kDarkGrey);
  g.line(0, kPanelTop, 639, kPanelTop);
  // The control field: three columns (left, straight, right) by three rows (throttle, coast, brake).
  label(g, kFieldX, kPanelTop + 18, text::tr("Управление"));
  g.setcolor(kLightGrey);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const int x = kFieldX + col * kCellW, y = kFieldY + row * kCellH;
      g.rectangle(x, y, x + kCellW, y + kCellH);
    }
  // The captions sit at the middle of the top and bottom rows: 12 and 60 pixels below kFieldY with
  // cells 24 high.
  label(g, kFieldX + 3 * kCellW + 6, kFieldY + kCellH / 2, text::tr("газ"));
  label(g, kFieldX + 3 * kCellW + 6, kFieldY + 5 * kCellH / 2, text::tr("тормоз"));
  if (!readings) return;
  label(g, kReadX1, kPanelTop + 18, text::tr("Скорость"));
  gauge_frame(g, kReadX1, kPanelTop + 28, 140);
  label(g, kReadX1, kPanelTop + 52, text::tr("Обороты"));
  gauge_frame(g, kReadX1, kPanelTop + 62, 140);
  label(g, kReadX1, kPanelTop + 86, text::tr("Передача"));
  label(g, kReadX1, kPanelTop + 110, text::tr("Нагрев"));
  gauge_frame(g, kReadX1 + 60, kPanelTop + 106, 80);
  label(g, kReadX2, kPanelTop + 18, text::tr("Время"));
  label(g, kReadX2, kPanelTop + 52, text::tr("Путь"));
  label(g, kReadX2, kPanelTop + 86, text::tr("Автобус"));
}

// Mx = 1700 and My = 330 give column 2 and row 2, the right-hand brake cell, which is filled red.
// Values outside the field are clamped to the edge cells.
void Instruments::draw_field(graph::Graph& g, int16_t Mx, int16_t My) {
  // The pointer's cell filled (its frame drawn again over the fill), and the pointer.
  const int cx = std::clamp(int{Mx} / 800, 0, 2), cy = std::clamp(int{My} / 160, 0, 2);
  const int x = kFieldX + cx * kCellW, y = kFieldY + cy * kCellH;
  g.setfillstyle(graph::SolidFill, cy == 0 ? kGreen : cy == 2 ? kRed : kDarkGrey);
  g.bar(x, y, x + kCellW, y + kCellH);
  g.setcolor(kLightGrey);
  g.rectangle(x, y, x + kCellW, y + kCellH);
  // Multiplying before dividing keeps the pointer's position within a cell, which whole-number
  // division first would lose.
  const int px = kFieldX + std::clamp(int{Mx}, 0, later::kFieldWidth - 1) * 3 * kCellW / later::kFieldWidth;
  const int py = kFieldY + std::clamp(int{My}, 0, later::kFieldHeight - 1) * 3 * kCellH / later::kFieldHeight;
  g.setcolor(kWhite);
  g.line(px - 3, py, px + 3, py);
  g.line(px, py - 3, px, py + 3);
}

void Instruments::draw_readings(graph::Graph& g, const later::TBus& b, const later::TRecord& gamer) {
  const int x1 = kReadX1, x2 = kReadX2;
  // Road speed and engine speed.
  const double kmh = std::fabs(b.Speed) * 20;
  label(g, x1 + 78, kPanelTop + 18, number(std::lround(kmh)) + text::tr(" км/ч"), kWhite);
  // The gauge is full at 100 km/h: a Speed of -2.5 shows as 50 km/h and fills half of it, the sign
  // being dropped above.
  gauge_fill(g, x1, kPanelTop + 28, 140, kmh / 100, kGreen);
  label(g, x1 + 78, kPanelTop + 52, number(std::lround(b.w2)), b.w2 > 2000 ? kRed : kWhite);
  gauge_fill(g, x1, kPanelTop + 62, 140, b.w2 / 2300, b.w2 > 2000 ? kRed : b.w2 < 300 ? kYellow : kGreen);
  // The gear: engaged, and what the driver selected (the highest gear allowed, for the automatic).
  label(g, x1 + 78, kPanelTop + 86, gear_text(b.Index), kYellow);
  // "Up to" appears only for an automatic with a forward gear selected: 3 reads "авт. до 3", while
  // neutral reads "авт. N". A manual box in reverse reads "ручн. R".
  const std::string selection =
      b.Auto && b.ManualIndex > 0
          ? text::tr("авт. до ") + gear_text(b.ManualIndex)
          : (b.Auto ? text::tr("авт. ") : text::tr("ручн. ")) + gear_text(b.ManualIndex);
  label(g, x1 + 100, kPanelTop + 86, selection);
  // Engine heat (settles at a hundred times the engine speed) and the power it leaves.
  const double power = b.BasicStrong > 0 ? b.Strong / b.BasicStrong : 0;
  gauge_fill(g, x1 + 60, kPanelTop + 106, 80, b.Temperature / 250000,
             b.Temperature > 200000 ? kRed : kYellow);
  label(g, x2, kPanelTop + 110, text::tr("Мощность ") + number(std::lround(power * 100)) + "%", kWhite);
  // Time and distance.
  label(g, x2 + 70, kPanelTop + 18, later::TimeText(static_cast<long>(gamer.Time)), kWhite);
  label(g, x2 + 70, kPanelTop + 52, number(std::lround(gamer.Dist)) + text::tr(" м"), kWhite);
  label(g, x2 + 70, kPanelTop + 86, shown_bus_name(b.Name), kWhite);
}

// track_ is borrowed from the caller of start(), so that track must outlive the drawing. The first
// frame after start() fits and draws the map and then saves it; later frames copy it back and
// reuse map_, which still matches the picture.
void Instruments::draw_map(graph::Graph& g, std::span<uint8_t> page, const Reading& r) {
  if (!track_) return;
  const std::size_t w = kMapX2 - kMapX1 + 1, h = kMapY2 - kMapY1 + 1;
  const auto row_at = [&](std::size_t y) { return page.data() + (kMapY1 + y) * 640 + kMapX1; };
  if (map_pixels_.empty()) {
    map_ = MapFrame::fit(kMapX1, kMapY1, kMapX2, kMapY2, *track_);
    draw_track_map(g, map_, *track_);
    map_pixels_.resize(w * h);
    // Rows are packed w bytes apart in the saved picture but 640 apart on the page, hence the copy
    // row by row.
    for (std::size_t y = 0; y < h; ++y) std::memcpy(map_pixels_.data() + y * w, row_at(y), w);
  } else {
    for (std::size_t y = 0; y < h; ++y) std::memcpy(row_at(y), map_pixels_.data() + y * w, w);
  }
  // Needed after the copy, which leaves the view port alone; it also clips the markers inside the
  // frame. The player's bus is drawn last and so covers the opponent where they meet.
  g.setviewport(kMapX1 + 1, kMapY1 + 1, kMapX2 - 1, kMapY2 - 1, true);
  if (r.opponent) draw_marker(g, map_, r.opponent->X, r.opponent->Y, r.opponent->Angle, kYellow);
  if (r.bus) draw_marker(g, map_, r.bus->Bus.X, r.bus->Bus.Y, r.bus->Bus.Angle, kWhite);
  whole_screen(g);
}

// Call this after draw(), which copies the fixed part over these rows and so wipes the previous
// marks. Each mark is 4 pixels wide with a gap of 2: the third covers 208 to 211.
void Instruments::draw_overrun(graph::Graph& g, int marks) {
  marks = std::clamp(marks, 0, later::kMaxOverrunMarks);
  g.setfillstyle(graph::SolidFill, kRed);
  for (int i = 0; i < marks; ++i) g.bar(196 + i * 6, kPanelTop + 3, 199 + i * 6, kPanelTop + 5);
}

}  // namespace kestrun_later
