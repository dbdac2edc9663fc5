// The first-person view and the test drive (see preview.h).
#include "drevan/preview.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "drevan/panel.h"
#include "formats/byte_stream.h"
#include "formats/objects.h"
#include "kestrun/app/settings.h"
#include "kestrun/game/game.h"
#include "kestrun/race/race.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/palette.h"
#include "kestrun/render/view.h"
#include "kestrun/shell/shell.h"
#include "text/i18n.h"

namespace drevan {

namespace {

constexpr uint8_t kEsc = 27, kEnter = 13;
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanAltF4 = 107;

// The scenery of the track as the race would load it.
void put_scenery(const Editor& e, kestrun::Game& game) {
  game.scenery = {};
  const ObjectList& list = e.work.objects;
  game.track.r[3] = list.colour.r;
  game.track.g[3] = list.colour.g;
  game.track.b[3] = list.colour.b;
  if (!e.models || !e.scenery) return;
  game.scenery.Map = *e.models;
  bool all_known = true;
  const std::size_t n = std::min(list.objects.size(), kMaxObjects);
  game.scenery.Objects.Count = static_cast<uint8_t>(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Placed& o = list.objects[k];
    all_known = all_known && o.model >= 1 && o.model <= e.models->Count;
    game.scenery.Objects.Points[k] = {o.model, o.x, o.y, o.heading * std::numbers::pi / 128};
  }
  game.scenery.IsObjects = all_known;
}

// Back to the editor's screen after the race screen.
void reopen_screen(Editor& e, int mx, int my) {
  e.dev.graph.initgraph(graph::VgaHi);
  e.dev.mouse.MouseZone(0, 0, 639, 479);
  e.dev.mouse.MouseGotoXY(static_cast<int16_t>(mx), static_cast<int16_t>(my));
  e.dev.mouse.ShowMouse();
  e.dev.graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  e.dev.graph.settextjustify(graph::LeftText, graph::TopText);
  e.redraw = true;
}

// The game as the view draws it: the track in memory with its scenery, the wall stripes and the
// stars as at start-up, the full view distance and the day sky.
std::unique_ptr<kestrun::Game> view_game(Editor& e) {
  auto& pc = e.dev.pc;
  auto game = std::make_unique<kestrun::Game>();
  game->track = to_track(e.work.doc, e.name);
  game->name = e.name;
  put_scenery(e, *game);
  for (bool& t : game->Texture) t = pc.random(3) < 2;
  game->rassto = 2;
  game->ScC = 2;
  for (auto& star : game->Stars) {
    star.X = static_cast<int16_t>(pc.random(32768));
    star.Y = static_cast<int16_t>(pc.random(800));
  }
  return game;
}

// Where the view stands and the bus's rotation there.
struct Eye {
  double x, y, rotation;
};

// The arrows walk two metres and turn a 64th of a turn.
void walk(uint8_t scan, Eye& eye) {
  // The bus's rotation r drives along (-sin r, cos r).
  const double fx = -std::sin(eye.rotation), fy = std::cos(eye.rotation);
  if (scan == kScanUp) eye.x += 2 * fx, eye.y += 2 * fy;
  if (scan == kScanDown) eye.x -= 2 * fx, eye.y -= 2 * fy;
  if (scan == kScanLeft) eye.rotation -= std::numbers::pi / 32;
  if (scan == kScanRight) eye.rotation += std::numbers::pi / 32;
}

// A key in the view: 1..4 pick the sky, the arrows walk; true for the keys that leave it.
bool view_key(const pc::KeyCode& k, kestrun::Game& game, Eye& eye) {
  if (k.ch >= '1' && k.ch <= '4') game.ScC = static_cast<uint8_t>(k.ch - '0');
  if (k.ch == 0) walk(k.scan, eye);
  return k.ch == kEsc || k.ch == kEnter || (k.ch == 0 && k.scan == kScanAltF4);
}

// One frame of the view; the palette is set again when the sky has changed since `palette_sky`.
void draw_view(kestrun::ColGraph& cg, kestrun::Game& game, const Eye& eye, bool sky_hint,
               uint8_t& palette_sky) {
  if (palette_sky != game.ScC) {
    kestrun::SetRacePalette(cg, game);
    palette_sky = game.ScC;
  }
  kestrun::draw_background(cg);
  kestrun::DrawWorld(game, cg, eye.x, eye.y, eye.rotation);
  cg.bFillTextXY(4, 4,
                 sky_hint ? text::tr("Небо: 1 ночь, 2 день, 3 пасмурно, 4 вечер. Esc - назад")
                          : text::tr("Стрелки - идти, 1..4 - небо, Esc - назад"),
                 game.Wht);
  cg.bOutBuffer();
}

}  // namespace

void first_person(Editor& e, double x, double y, uint8_t heading, bool sky_hint) {
  auto& pc = e.dev.pc;
  const int mx = e.dev.mouse.MouseX(), my = e.dev.mouse.MouseY();
  const auto game = view_game(e);
  Eye eye{x, y, 3 * std::numbers::pi / 2 - heading * 2 * std::numbers::pi / 256};
  e.dev.mouse.HideMouse();
  kestrun::ColGraph cg(pc);
  cg.bInitGraph();
  cg.bReadCharTable("stand8x8.fnt");
  bool was_down = e.dev.mouse.lBPressed();
  uint8_t palette_sky = 0;
  for (;;) {
    draw_view(cg, *game, eye, sky_hint, palette_sky);
    wireframer::wait_tick(pc);
    bool leave = false;
    while (pc.keypressed())
      if (view_key(pc.bios_readkey(), *game, eye)) leave = true;
    const bool down = e.dev.mouse.lBPressed();
    if (down && !was_down) leave = true;
    was_down = down;
    if (leave) break;
  }
  while (e.dev.mouse.lBPressed()) wireframer::wait_tick(pc);
  cg.bCloseGraph();
  reopen_screen(e, mx, my);
}

void test_drive(Editor& e) {
  auto& pc = e.dev.pc;
  const pc::Dos& dos = pc.dos();
  std::string base;
  for (int k = 0; k < 100 && base.empty(); ++k) {
    const std::string b = "DRVTEST" + std::to_string(k);
    if (!dos.exists(b + ".rc") && !dos.exists(b + ".D3D") && !dos.exists(b + ".RCM")) base = b;
  }
  if (base.empty()) {
    say(e, text::tr("Нет места для пробной трассы"), true);
    return;
  }
  const std::string track = base + ".rc";
  const std::vector<std::string> files = {track, base + ".D3D", base + ".RCM"};
  const auto remove_all = [&] {
    for (const std::string& f : files) dos.remove(f);
  };
  bool ok = models::write_file_bytes(dos, track, encode_document(e.work.doc, Format::kCurrent, true));
  if (ok && e.models && e.scenery) {
    ok = models::write_file_bytes(dos, files[1], models::encode_map(*e.models)) &&
         models::write_file_bytes(dos, files[2], encode_object_list(e.work.objects));
  }
  if (!ok) {
    remove_all();
    say(e, text::tr("Не удалось записать пробную трассу"), true);
    return;
  }
  const int mx = e.dev.mouse.MouseX(), my = e.dev.mouse.MouseY();
  auto game = std::make_unique<kestrun::Game>();
  game->nick = kestrun::read_nick(dos);
  kestrun::read_graph_settings(dos, *game);
  for (bool& t : game->Texture) t = pc.random(3) < 2;
  game->name = track;
  kestrun::ColGraph cg(pc);
  kestrun::Shell sh{pc, e.dev.graph, cg, e.dev.mouse, *game};
  const bool loads = kestrun::load_track(dos, track).has_value();
  std::optional<int> ended;
  try {
    kestrun::runfile(sh);
  } catch (const pc::ProgramEnd& end) {
    ended = end.code;  // the window was closed during the race
  }
  remove_all();
  if (cg.is_open()) cg.bCloseGraph();
  reopen_screen(e, mx, my);
  if (!loads)
    say(e, text::tr("Игра не принимает трассу: смотрите проверки внизу"), true);
  else
    say(e, text::tr("Пробный заезд окончен (рекорд не записан)"));
  if (ended) e.quit_requested = true;
}

}  // namespace drevan
