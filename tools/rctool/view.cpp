// rctool view: renders one frame of the first-person view of a track to a PNG file, loading the
// track, its model set and objects and its record like a race does, on a headless PC.
#include "kestrun/view.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "commands.h"
#include "kestrun/colgraph.h"
#include "kestrun/game.h"
#include "kestrun/objects.h"
#include "kestrun/palette.h"
#include "kestrun/track.h"
#include "pc/headless/headless_backend.h"

namespace rctool {

namespace {

constexpr const char* kUsage =
    "usage: rctool view TRACK.rc [options]\n"
    "  --x X, --y Y      bus position (default: the track's start)\n"
    "  --heading H       heading in 256ths of a turn, as track files store it (default: the start)\n"
    "  --rotation R      heading in radians, as the bus holds it (overrides --heading)\n"
    "  --sky N           sky 1 night, 2 day, 3 grey day, 4 evening (default 1)\n"
    "  --range N         view range 0 (50 m), 1 (200 m), 2 (800 m), 3 (unlimited) (default 1)\n"
    "  --time T          race time in seconds, places the record ghost (default 0)\n"
    "  --no-stars, --no-objects\n"
    "  --font FILE       8x8 font for the old-format message (default: stand8x8.fnt beside the track)\n"
    "  -o, --out FILE    output PNG (default: the track name with .png)\n";

struct Options {
  std::string track;
  std::optional<double> x, y, heading, rotation;
  int sky = 1, range = 1;
  double time = 0;
  bool stars = true, objects = true;
  std::string font, out;
};

std::optional<double> number(const std::string& s) {
  try {
    std::size_t used = 0;
    const double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<Options> parse(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto real = [&](std::optional<double>& into) {
      const auto v = value();
      into = v ? number(*v) : std::nullopt;
      return into.has_value();
    };
    std::optional<double> v;
    if (a == "--x") {
      if (!real(o.x)) return std::nullopt;
    } else if (a == "--y") {
      if (!real(o.y)) return std::nullopt;
    } else if (a == "--heading") {
      if (!real(o.heading)) return std::nullopt;
    } else if (a == "--rotation") {
      if (!real(o.rotation)) return std::nullopt;
    } else if (a == "--sky") {
      if (!real(v) || *v < 1 || *v > 4) return std::nullopt;
      o.sky = static_cast<int>(*v);
    } else if (a == "--range") {
      if (!real(v) || *v < 0 || *v > 3) return std::nullopt;
      o.range = static_cast<int>(*v);
    } else if (a == "--time") {
      if (!real(v) || *v < 0 || *v > 2000) return std::nullopt;
      o.time = *v;
    } else if (a == "--no-stars") {
      o.stars = false;
    } else if (a == "--no-objects") {
      o.objects = false;
    } else if (a == "--font") {
      const auto f = value();
      if (!f) return std::nullopt;
      o.font = *f;
    } else if (a == "-o" || a == "--out") {
      const auto f = value();
      if (!f) return std::nullopt;
      o.out = *f;
    } else if (o.track.empty() && !a.starts_with("-")) {
      o.track = a;
    } else {
      return std::nullopt;
    }
  }
  if (o.track.empty()) return std::nullopt;
  return o;
}

// The race's frame background: sky, the band fading from the sky colour to black, the ground.
void paint_background(kestrun::ColGraph& cg) {
  cg.bBar(0, 125, 319, 199, 0);
  for (int i = 0; i <= 24; ++i) cg.bHorLine(0, 319, 100 + i, static_cast<uint8_t>(55 - i));
  cg.bBar(0, 0, 319, 99, 55);
}

}  // namespace

int cmd_view(const std::vector<std::string>& args) {
  const auto opt = parse(args);
  if (!opt) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path track_path(opt->track);
  std::filesystem::path root = track_path.parent_path();
  if (root.empty()) root = ".";
  const std::string name = track_path.filename().string();

  auto pc = pc::headless::make_test_pc(root);
  auto game = std::make_unique<kestrun::Game>();
  game->name = name;
  // As at start-up: the wall stripes, two of three entries on.
  for (bool& t : game->Texture) t = pc->random(3) < 2;

  auto track = kestrun::load_track(pc->dos(), name);
  if (!track) {
    std::fprintf(stderr, "rctool view: %s cannot be raced (missing, or a value out of range)\n",
                 opt->track.c_str());
    return 1;
  }
  game->track = std::move(*track);
  kestrun::load_scenery(pc->dos(), game->track, game->scenery);
  if (const auto preview = kestrun::read_preview(pc->dos(), name); preview && preview->record) {
    const kestrun::Record& rec = *preview->record;
    game->isrec = true;
    game->rectime = rec.time;
    game->recname = rec.name;
    game->recbus = rec.bus;
    for (std::size_t s = 1; s < rec.path.size() && s < game->koord.size(); ++s) {
      game->koord[s].X2 = rec.path[s].x;
      game->koord[s].Y2 = rec.path[s].y;
    }
  }

  game->ScC = static_cast<uint8_t>(opt->sky);
  game->rassto = static_cast<uint8_t>(opt->range);
  game->IsStars = opt->stars;
  game->isob = opt->objects;
  game->time = opt->time;

  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  // DOS names resolve against the track's directory; an absolute name is used as it is.
  const std::string font_name =
      opt->font.empty() ? std::string("stand8x8.fnt") : std::filesystem::absolute(opt->font).string();
  // The race ignores a missing font silently; a tool user should hear why texts are invisible.
  if (!pc->dos().exists(font_name))
    std::fprintf(stderr, "rctool view: warning: no font %s, texts in the frame stay invisible (see --font)\n",
                 font_name.c_str());
  cg.bReadCharTable(font_name);

  kestrun::RaceColours colours;
  colours.r = game->track.r;
  colours.g = game->track.g;
  colours.b = game->track.b;
  const kestrun::TextColours text =
      kestrun::SetRacePalette(cg, *game, colours, game->track.iscolor, game->scenery.IsObjects);
  game->Wht = text.Wht;
  game->Grn = text.Grn;
  game->Yll = text.Yll;

  for (auto& star : game->Stars) {
    star.X = static_cast<int16_t>(pc->random(32768));
    star.Y = static_cast<int16_t>(pc->random(800));
  }

  game->tekbus.init(game->track.startx, game->track.starty, game->track.alpha, 1, true);
  const double x = opt->x.value_or(game->track.startx);
  const double y = opt->y.value_or(game->track.starty);
  double rotation = static_cast<double>(game->tekbus.rotation);
  if (opt->heading) rotation = 3 * std::numbers::pi / 2 - *opt->heading * 2 * std::numbers::pi / 256;
  if (opt->rotation) rotation = *opt->rotation;

  paint_background(cg);
  kestrun::ShowWorld(*game, cg, x, y, rotation);
  cg.bOutBuffer();

  std::filesystem::path out = opt->out.empty() ? track_path : std::filesystem::path(opt->out);
  if (opt->out.empty()) out.replace_extension(".png");
  if (!pc::headless::save_png(pc->render(), out)) {
    std::fprintf(stderr, "rctool view: cannot write %s\n", out.string().c_str());
    return 1;
  }
  std::printf("%s\n", out.string().c_str());
  return 0;
}

}  // namespace rctool
