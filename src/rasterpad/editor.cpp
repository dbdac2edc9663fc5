// The editing screen: the picture cell for cell at the top left, the edges and the corner
// handle, the panel in columns 79 and 80.
#include "rasterpad/editor.h"

#include <vector>

#include "rasterpad/rasterpad.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace rasterpad {

namespace {
// Code page 866: the full block (219), the double lines of the edges (186, 205) and their cross
// (206), the triangles of the size buttons (17 left, 16 right, 30 up, 31 down).
constexpr std::string_view kBlock = "\xDB", kSwatch = "\xDB\xDB";
constexpr std::string_view kEdgeRight = "\xBA", kEdgeBottom = "\xCD", kHandle = "\xCE";
constexpr std::string_view kLeft = "\x11", kRight = "\x10", kUp = "\x1E", kDown = "\x1F";
constexpr uint8_t kEdgeAttr = 8, kPanelAttr = 15, kFileAttr = 4;
}  // namespace

bool Editor::load() {
  Rasterpad& g = prog_;
  g.pc.set_open_file(g.selection);
  auto file = open_picture(g.pc.dos(), g.selection);
  if (!file) {
    x = kNewSize;
    y = kNewSize;
    return true;
  }
  const bool ok = read_picture(*file, x, y, color);
  file->close();
  if (!ok) g.kit.msg(text::tr("Error in file ") + g.selection, text::tr("Press ENTER..."));
  return ok;
}

void Editor::run() {
  Rasterpad& g = prog_;
  g.mouse.HideMouse();
  for (auto& column : color) column.fill(0);
  if (!load()) return;
  g.console.set_attribute(0);
  g.console.clear();
  g.console.set_attribute(15);
  sel = 0;
  show();
  g.mouse.ShowMouse();
  g.kit.st = text::tr("Save? (Y/N)");
  g.kit.wait(16);
  for (;;) {
    p_ = false;
    while (!p_) pass();
    g.mouse.HideMouse();
    if (equals() || !g.kit.confirm() || save()) break;
    // The save on leaving failed: the picture would be lost with the run, so editing goes on,
    // also when a close asked to leave (the failure message answered it).
    g.kit.closing = false;
    show();
  }
  g.kit.setattr(15);
  if (g.kit.closing) g.hal();  // a close leaves the program, once the picture is seen to
}

void Editor::pass() {
  Rasterpad& g = prog_;
  g.read_key();
  g.kit.wait(1);
  g.read_mouse_cell();
  p_ = g.kit.pressed(text::tr("Ex")) || g.leave_key();
  if (!p) panel_buttons();
  const int16_t mx = g.mx, my = g.my;
  // The mouse range keeps mx and my at 1 or more; the test guards the index all the same.
  const bool on_picture = mx >= 1 && my >= 1 && mx <= x && my <= y;
  if (g.mouse.lBPressed() && on_picture) {
    color[mx][my] = sel;
    write_block(mx, my, sel);
  }
  if (g.mouse.rBPressed() && on_picture) {
    color[mx][my] = 0;
    write_block(mx, my, 0);
  }
  if (g.mouse.lBPressed() && x < kMaxWidth && y < kMaxHeight && mx == x + 1 && my == y + 1) corner_drag();
  p = g.mouse.lBPressed();
}

void Editor::panel_buttons() {
  ExCrt& kit = prog_.kit;
  if (kit.pressed(kLeft)) {
    if (x > 1) --x;
    show();
  }
  if (kit.pressed(kRight)) {
    if (x < kMaxWidth) ++x;
    show();
  }
  if (kit.pressed(kUp)) {
    if (y > 1) --y;
    show();
  }
  if (kit.pressed(kDown)) {
    if (y < kMaxHeight) ++y;
    show();
  }
  if (kit.pressed("<")) {
    sel = sel == 0 ? 15 : sel - 1;
    redraw_swatch();
  }
  if (kit.pressed(">")) {
    sel = sel == 15 ? 0 : sel + 1;
    redraw_swatch();
  }
  if (kit.pressed("F2") && save()) prog_.pc.notice(text::tr("Saved ") + prog_.selection);
}

void Editor::corner_drag() {
  Rasterpad& g = prog_;
  do {
    g.kit.wait(1);
    g.read_mouse_cell();
    r = g.mx - 1 != x || g.my - 1 != y;
    x = static_cast<int16_t>(g.mx - 1);
    y = static_cast<int16_t>(g.my - 1);
    if (x > kMaxWidth) x = kMaxWidth;
    if (x < 1) x = 1;
    if (y < 1) y = 1;
    if (y > kMaxHeight) y = kMaxHeight;  // the last row gives 49; only a wider mouse range could pass 50
    if (r) show();
  } while (g.mouse.lBPressed());
}

void Editor::write_block(int column, int row, uint8_t attr) {
  Rasterpad& g = prog_;
  g.kit.setattr(attr);
  g.mouse.HideMouse();
  g.kit.writexy(column, row, kBlock);
  g.mouse.ShowMouse();
}

void Editor::redraw_swatch() {
  Rasterpad& g = prog_;
  g.kit.setattr(sel);
  g.mouse.HideMouse();
  g.kit.writexy(79, 1, kSwatch);
  g.mouse.ShowMouse();
}

void Editor::show() {
  Rasterpad& g = prog_;
  ExCrt& kit = g.kit;
  g.mouse.HideMouse();
  g.console.set_attribute(0);
  g.console.clear();
  g.console.set_attribute(15);
  kit.clear();
  kit.setattr(kPanelAttr);
  kit.writeact(79, 2, "<");
  kit.writeact(80, 2, ">");
  kit.writeact(79, 6, kLeft);
  kit.writeact(80, 6, kRight);
  kit.writeact(79, 7, kUp);
  kit.writeact(80, 7, kDown);
  kit.writexy(79, 9, decimal_text(x));
  kit.writexy(79, 10, decimal_text(y));
  kit.setattr(kFileAttr);
  kit.writeact(79, 48, "F2");
  kit.writeact(79, 49, text::tr("Ex"));
  for (int col = 1; col <= x; ++col)
    for (int row = 1; row <= y; ++row)
      if (color[col][row] != 0) {
        kit.setattr(color[col][row]);
        kit.writexy(col, row, kBlock);
      }
  kit.setattr(kEdgeAttr);
  if (x < kMaxWidth)
    for (int row = 1; row <= y; ++row) kit.writexy(x + 1, row, kEdgeRight);
  if (y < kMaxHeight)
    for (int col = 1; col <= x; ++col) kit.writexy(col, y + 1, kEdgeBottom);
  if (x < kMaxWidth && y < kMaxHeight) kit.writexy(x + 1, y + 1, kHandle);
  kit.setattr(sel);
  kit.writexy(79, 1, kSwatch);
  g.console.goto_xy(80, 50);
  g.mouse.ShowMouse();
}

bool Editor::equals() {
  auto file = open_picture(prog_.pc.dos(), prog_.selection);
  if (!file) return false;
  bool same = true;
  if (file->read_byte() != x) same = false;
  if (file->read_byte() != y) same = false;
  // The current size decides what is compared, whatever the file's header says.
  for (int row = 1; row <= y; ++row)
    for (int col = 1; col <= x; ++col)
      if (file->read_byte() % 16 != color[col][row]) same = false;
  file->close();
  return same;
}

bool Editor::save() {
  Rasterpad& g = prog_;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(2 + x * y));
  bytes.push_back(static_cast<uint8_t>(x));
  bytes.push_back(static_cast<uint8_t>(y));
  for (int row = 1; row <= y; ++row)
    for (int col = 1; col <= x; ++col) bytes.push_back(color[col][row]);
  // Through a temporary file and a rename: a failed or interrupted write leaves the old picture.
  // A directory, device or pipe of that name is never replaced by a file.
  if (replaceable(g.pc.dos(), g.selection)) {
    auto out = pc::SafeWriter::begin(g.pc.dos(), g.selection);
    if (out && out->write(bytes) && out->commit()) return true;
  }
  g.kit.msg(text::tr("Error in saving!"), text::tr("Press ENTER"));
  return false;
}

}  // namespace rasterpad
