// The file picker (open and import mode) and the import of one model from another set.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp866.h"
#include "text/i18n.h"
#include "wireframer/buttons.h"
#include "wireframer/editor.h"
#include "wireframer/plain_file.h"

namespace wireframer {

namespace {

// Named captions: clang 14 cannot take a _cp literal inside a braced initialiser.
constexpr std::string_view kExitCaption = text::tr_noop("Выйти");
constexpr std::string_view kCancelCaption = text::tr_noop("Отмена");

struct HelpLine {
  int x, y;
  std::string_view text;
};

constexpr std::array<HelpLine, 7> kHelp = {{
    {160, 270, text::tr_noop("Клавиши q-a-w-s-e-d-r-f меняют вид.")},
    {160, 280, text::tr_noop("Клавиши t-g меняют уровень (курсора).")},
    {160, 290, text::tr_noop("Правая кнопка удаляет линии.")},
    {160, 300, text::tr_noop("Щелчок СЛЕВА от названия объекта")},
    {150, 310, text::tr_noop("делает его активным.")},
    {160, 320, text::tr_noop("Щелчок ПО названию объекта")},
    {150, 330, text::tr_noop("позволяет поменять название.")},
}};

constexpr int kPickerRow = 10;  // pixels per picker entry
constexpr int kModelRow = 15;   // pixels per model name in the import list

// A press still held from the screen before (the button that opened this one) must not choose
// anything here: wait for the release first.
void wait_release(Devices& dev) {
  while (dev.mouse.lBPressed()) wait_tick(dev.pc);
}

// A model set that can be read, or nullopt (a missing file, a directory or device under the
// name, or bytes that are no usable set).
std::optional<models::TMap> read_set(pc::Dos& dos, std::string_view name) {
  if (!is_plain_file(dos, name)) return std::nullopt;
  models::TMap map;
  if (!models::ReadMap(dos, name, map)) return std::nullopt;
  return map;
}

// The picker's screen: the sets in the directory (at most kMaxPickerFiles) and the entry for a
// new name below them, in open mode with "Выйти" and the editor's keys. Returns the entries.
std::vector<std::string> show_picker(Wireframer& w, bool flag, const Button& exit_button) {
  auto& g = w.dev.graph;
  auto& mouse = w.dev.mouse;
  g.setactivepage(0);
  g.setvisualpage(0);
  mouse.HideMouse();
  g.cleardevice();
  g.setcolor(graph::White);
  std::vector<std::string> entries = w.dev.pc.dos().find("*.D3D", pc::kAnyFile);
  if (entries.size() > kMaxPickerFiles) entries.resize(kMaxPickerFiles);
  entries.emplace_back(flag ? text::tr("Новый") : text::tr("Задать имя"));
  const int n = static_cast<int>(entries.size());
  if (flag) Showbutton(w.dev, exit_button);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::TopText);
  g.setcolor(graph::White);
  for (int k = 1; k <= n; ++k) g.outtextxy(5, kPickerRow * k - 9, entries[static_cast<std::size_t>(k - 1)]);
  if (flag)
    for (const auto& h : kHelp) g.outtextxy(h.x, h.y, text::tr(h.text));
  mouse.ShowMouse();
  return entries;
}

// Waits for a click on an entry's name and returns its number (from 1), or 0 when a close
// ended the import picker. A close in open mode, or "Выйти", ends the program.
int picked_entry(Wireframer& w, bool flag, const Button& exit_button,
                 const std::vector<std::string>& entries) {
  auto& mouse = w.dev.mouse;
  const int n = static_cast<int>(entries.size());
  wait_release(w.dev);
  for (;;) {
    // A close ends the program from the open picker; the import picker gives way to the run,
    // which asks about its changes first.
    note_close_request(w.dev);
    if (w.dev.closing) {
      if (flag) Hal(w);
      mouse.HideMouse();
      return 0;
    }
    if (flag && Buttonpressed(w.dev, exit_button)) Hal(w);
    if (mouse.lBPressed()) {
      const int mx = mouse.MouseX(), my = mouse.MouseY();
      const int row = my / kPickerRow + 1;
      if (row >= 1 && row <= n && mx < w.dev.graph.textwidth(entries[static_cast<std::size_t>(row - 1)]))
        return row;
    }
    wait_tick(w.dev.pc);
  }
}

// The last entry, k, asks for a name: typed under it, the ".D3D" added.
void read_new_name(Wireframer& w, bool flag, int k) {
  auto& g = w.dev.graph;
  w.Name.clear();
  w.dev.mouse.HideMouse();
  g.setcolor(graph::White);
  g.outtextxy(2, 10 * k + 3, flag ? text::tr("Введите имя нового файла:") : text::tr("Введите имя файла:"));
  g.settextjustify(graph::LeftText, graph::CenterText);
  readname(w.dev, 2, static_cast<int16_t>(10 * k + 17), w.Name);
  if (w.dev.closing && flag) Hal(w);
  w.Name += ".D3D";
}

}  // namespace

void OpenFile(Wireframer& w, bool flag) {
  const Button exit_button{text::tr(kExitCaption), 500, 300, 620, 340};
  const std::vector<std::string> entries = show_picker(w, flag, exit_button);
  const int k = picked_entry(w, flag, exit_button, entries);
  if (k == 0) return;
  w.Name = entries[static_cast<std::size_t>(k - 1)];
  if (k == static_cast<int>(entries.size())) read_new_name(w, flag, k);
  w.dev.mouse.HideMouse();
}

bool OpenModel(Wireframer& w, models::T3DModel& Model) {
  auto& g = w.dev.graph;
  auto& mouse = w.dev.mouse;
  const std::string remembered = w.Name;
  OpenFile(w, false);
  if (w.dev.closing) {
    w.Name = remembered;
    return false;
  }
  g.cleardevice();
  const auto set = read_set(w.dev.pc.dos(), w.Name);
  if (!set) return false;
  const Button cancel{text::tr(kCancelCaption), 500, 300, 620, 340};
  Showbutton(w.dev, cancel);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::TopText);
  g.setcolor(graph::White);
  for (int k = 1; k <= set->Count; ++k)
    g.outtextxy(2, kModelRow * k - 14, set->Models[static_cast<std::size_t>(k - 1)].Name);
  mouse.ShowMouse();
  wait_release(w.dev);
  for (;;) {
    note_close_request(w.dev);
    if (Buttonpressed(w.dev, cancel) || w.dev.closing) {
      mouse.HideMouse();
      w.Name = remembered;
      return false;
    }
    if (mouse.lBPressed()) {
      const int mx = mouse.MouseX(), my = mouse.MouseY();
      const int k = my / kModelRow + 1;
      if (k >= 1 && k <= set->Count && mx < g.textwidth(set->Models[static_cast<std::size_t>(k - 1)].Name)) {
        const std::string kept = Model.Name;
        Model = set->Models[static_cast<std::size_t>(k - 1)];
        if (!kept.empty()) Model.Name = kept;
        mouse.HideMouse();
        w.Name = remembered;
        return true;
      }
    }
    wait_tick(w.dev.pc);
  }
}

}  // namespace wireframer
