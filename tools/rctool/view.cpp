// rctool view: renders one frame of the first-person view of a track to a PNG file, loading the
// track, its model set and objects and its record like a race does, on a headless PC.
#include "kestrun/render/view.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "cli.h"
#include "commands.h"
#include "files.h"
#include "formats/objects.h"
#include "formats/track.h"
#include "info.h"
#include "kestrun/game/game.h"
#include "kestrun/hud/overlay.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/palette.h"
#include "pc/headless/headless_backend.h"

namespace rctool {

namespace {

// The ranges and defaults in this text are typed by hand; the values in force are the initialisers
// in Options and the limits in parse(), so a change there needs the same change here.
constexpr const char* kUsage =
    "usage: rctool view TRACK.rc [options]\n"
    "  Draws one frame of the first-person view as the race does (track, scenery, record ghost).\n"
    "  --x X, --y Y      bus position (default: the track's start)\n"
    "  --heading H       heading in 256ths of a turn, as track files store it (default: the start)\n"
    "  --rotation R      heading in radians, as the bus holds it (overrides --heading)\n"
    "  --sky N           sky 1 night, 2 day, 3 grey day, 4 evening (default 1)\n"
    "  --range N         view range 0 (50 m), 1 (200 m), 2 (800 m), 3 (unlimited) (default 1)\n"
    "  --time T          race time in seconds 0..2000, places the record ghost (default 0)\n"
    "  --no-stars, --no-objects\n"
    "  --font FILE       8x8 font for the frame's texts (default: stand8x8.fnt beside the track,\n"
    "                    else the one in the build's data directory)\n"
    "  --aspect[=W]      stretch the 320x200 frame to 4:3 as the window shows it: W 640 (640x480,\n"
    "                    the default) or 320 (320x240); without it the PNG is the frame itself\n"
    "  -o, --out FILE    output PNG (default: the track name with .png)\n"
    "  A value may also follow its option after '=' (--sky=2).\n";

// An empty optional means "take it from the track". The start is not known until the track is
// loaded, so cmd_view fills these in after parsing.
struct Options {
  std::string track;
  std::optional<double> x, y, heading, rotation;
  int sky = 1, range = 1;
  double time = 0;
  bool stars = true, objects = true;
  int aspect_width = 0;  // 0: the frame as it is
  std::string font, out;
};

// Accepts the text only when it is a number from end to end. For "12x" stod stops after 2
// characters of 3, so the result is empty; "nan" and "inf" do parse but fail isfinite; text
// without a number, or one too large for a double, throws and ends in the catch.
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

// The options, or the message of the first mistake.
struct Parsed {
  std::optional<Options> options;
  std::string error;
};

// The argument being read: the option as typed without "=value" (only "--" options take a value
// after '='), that value, and the first mistake found.
struct ArgCursor {
  const std::vector<std::string>& args;
  std::size_t i = 0;
  std::string name;
  std::optional<std::string> inline_value;
  std::string why;  // empty while there is no mistake
};

void split_option(ArgCursor& c) {
  c.name = c.args[c.i];
  c.inline_value.reset();
  if (!c.name.starts_with("--")) return;
  if (const auto eq = c.name.find('='); eq != std::string::npos) {
    c.inline_value = c.name.substr(eq + 1);
    c.name.resize(eq);
  }
}

// The option's value: the one after '=', else the next argument.
std::optional<std::string> take_value(ArgCursor& c) {
  if (c.inline_value) return c.inline_value;
  if (c.i + 1 >= c.args.size()) return std::nullopt;
  return c.args[++c.i];
}

// A real value in [lo, hi], or nothing with a message naming the option and the value; `raw` is
// the value as given.
std::optional<double> take_real(ArgCursor& c, double lo, double hi, std::string& raw) {
  const auto v = take_value(c);
  raw = v.value_or("");
  if (!v) {
    c.why = shown(c.name) + " needs a value";
    return std::nullopt;
  }
  const auto n = number(*v);
  if (!n || *n < lo || *n > hi) {
    char range[64];
    std::snprintf(range, sizeof range, "%g..%g", lo, hi);
    c.why = shown(c.name) + " wants a number " + range + ", not '" + shown(*v) + "'";
    return std::nullopt;
  }
  return n;
}

std::optional<double> take_real(ArgCursor& c, double lo, double hi) {
  std::string raw;
  return take_real(c, lo, hi, raw);
}

// A whole value in [lo, hi], or nothing with a message as take_real's.
std::optional<int> take_whole(ArgCursor& c, int lo, int hi) {
  std::string raw;
  const auto v = take_real(c, lo, hi, raw);
  if (!v) {
    if (const auto at = c.why.find(" a number "); at != std::string::npos)
      c.why.replace(at, 10, " a whole number ");
    return std::nullopt;
  }
  if (*v != std::floor(*v)) {
    c.why = shown(c.name) + " wants a whole number " + std::to_string(lo) + ".." + std::to_string(hi) +
            ", not '" + shown(raw) + "'";
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

// Where --x, --y, --heading and --rotation go; nullptr for any other argument.
std::optional<double>* placement(Options& o, const std::string& a) {
  if (a == "--x") return &o.x;
  if (a == "--y") return &o.y;
  if (a == "--heading") return &o.heading;
  if (a == "--rotation") return &o.rotation;
  return nullptr;
}

// --x, --y, --heading, --rotation, --sky, --range and --time; false for any other argument.
bool read_number_option(ArgCursor& c, Options& o) {
  const std::string& a = c.name;
  if (auto* field = placement(o, a)) {
    if (const auto v = take_real(c, -1e9, 1e9)) *field = v;
  } else if (a == "--sky") {
    if (const auto v = take_whole(c, 1, 4)) o.sky = *v;
  } else if (a == "--range") {
    if (const auto v = take_whole(c, 0, 3)) o.range = *v;
  } else if (a == "--time") {
    if (const auto v = take_real(c, 0, 2000)) o.time = *v;
  } else {
    return false;
  }
  return true;
}

// --no-stars, --no-objects, --aspect[=W], --font, -o and --out; false for any other argument.
bool read_look_or_file_option(ArgCursor& c, Options& o) {
  const std::string& a = c.name;
  if (a == "--no-stars" && !c.inline_value) {
    o.stars = false;
  } else if (a == "--no-objects" && !c.inline_value) {
    o.objects = false;
  } else if (a == "--aspect") {
    if (c.inline_value && *c.inline_value != "320" && *c.inline_value != "640")
      c.why = "--aspect wants the width 320 or 640, not '" + shown(*c.inline_value) + "'";
    o.aspect_width = c.inline_value == "320" ? 320 : 640;
  } else if (a == "--font" || a == "-o" || a == "--out") {
    const auto f = take_value(c);
    if (!f || f->empty())
      c.why = shown(a) + " needs a file name";
    else
      (a == "--font" ? o.font : o.out) = *f;
  } else {
    return false;
  }
  return true;
}

// An argument that is no option of the command: the track, or the mistake.
void read_other_argument(ArgCursor& c, Options& o) {
  const std::string& a = c.name;
  if (a.size() > 1 && a.starts_with("-"))
    c.why = c.inline_value && (a == "--no-stars" || a == "--no-objects")
                ? shown(a) + " takes no value"
                : "unknown option '" + shown(a) + "'";
  else if (o.track.empty())
    o.track = c.args[c.i];
  else
    c.why = "takes one track file ('" + shown(c.args[c.i]) + "' is a second)";
}

Parsed parse(const std::vector<std::string>& args) {
  Options o;
  ArgCursor c{args, 0, {}, std::nullopt, {}};
  for (; c.i < args.size(); ++c.i) {
    split_option(c);
    if (!read_number_option(c, o) && !read_look_or_file_option(c, o)) read_other_argument(c, o);
    if (!c.why.empty()) return Parsed{std::nullopt, c.why};
  }
  if (o.track.empty()) return Parsed{std::nullopt, "needs a TRACK.rc"};
  return Parsed{o, ""};
}

// The frame stretched to `width` x `width` * 3 / 4 by repeating pixels, as the window's nearest-
// neighbour scaling shows it.
pc::RgbFrame stretched(const pc::RgbFrame& frame, int width) {
  // The copy supplies the starting frame; its size and pixels are then replaced, while the source
  // is still read from `frame`.
  pc::RgbFrame out = frame;
  const int height = width * 3 / 4;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    // Integer division picks the source row. From 200 to 480 rows, y 0..2 give row 0, y 3..4 give
    // row 1, and y 479 gives 199, the last row, so the index stays inside the source.
    const int sy = y * frame.height / height;
    for (int x = 0; x < width; ++x) {
      const int sx = x * frame.width / width;
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] =
          frame.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(frame.width) +
                       static_cast<std::size_t>(sx)];
    }
  }
  return out;
}

// The track's record, as the race takes it for the ghost.
void take_record(const pc::Dos& dos, const std::string& name, kestrun::Game& game) {
  const auto preview = kestrun::read_preview(dos, name);
  if (!preview || !preview->record) return;
  const kestrun::Record& rec = *preview->record;
  game.isrec = true;
  game.rectime = rec.time;
  game.recname = rec.name;
  game.recbus = rec.bus;
  for (std::size_t s = 1; s < rec.path.size() && s < game.koord.size(); ++s) {
    game.koord[s].X2 = rec.path[s].x;
    game.koord[s].Y2 = rec.path[s].y;
  }
}

// The font the frame's texts are drawn with: the one given, else the one beside the track, as
// the race reads it, else the one the build lays out; DOS names resolve against the track's
// directory and an absolute name is used as it is.
std::string font_file(const pc::Dos& dos, const std::string& given) {
  std::string font_name =
      given.empty() ? std::string("stand8x8.fnt") : std::filesystem::absolute(given).string();
  if (given.empty() && !dos.exists(font_name)) {
    const auto built = std::filesystem::absolute(std::filesystem::path(KESTRUN_DATA_DIR) / "stand8x8.fnt");
    if (std::filesystem::is_regular_file(built)) font_name = built.string();
  }
  // The race ignores a missing font silently; a tool user should hear why texts are invisible.
  if (!dos.exists(font_name))
    std::fprintf(stderr,
                 "rctool view: warning: no font stand8x8.fnt beside the track or in %s, texts in the frame "
                 "stay invisible (see --font)\n",
                 shown(KESTRUN_DATA_DIR).c_str());
  return font_name;
}

}  // namespace

int cmd_view(const std::vector<std::string>& args) {
  if (wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(kExitCodesText, stdout);
    return kExitOk;
  }
  const Parsed parsed = parse(args);
  if (!parsed.options) return usage_error("view", parsed.error);
  const Options* opt = &*parsed.options;
  if (const auto problem = input_problem(opt->track)) return file_error("view", opt->track, *problem);
  if (!opt->font.empty())
    if (const auto problem = input_problem(opt->font)) return file_error("view", opt->font, *problem);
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
    const auto bytes = read_host_file(opt->track);
    const auto refusal = bytes ? loader_refusal(*bytes) : std::nullopt;
    std::fprintf(stderr, "rctool view: %s: not a track the race loads: %s\n", shown(opt->track).c_str(),
                 refusal ? refusal->c_str() : "it ends inside the track data");
    return kExitRefused;
  }
  game->track = std::move(*track);
  kestrun::load_scenery(pc->dos(), game->track, game->scenery);
  take_record(pc->dos(), name, *game);

  game->ScC = static_cast<uint8_t>(opt->sky);
  game->rassto = static_cast<uint8_t>(opt->range);
  game->IsStars = opt->stars;
  game->isob = opt->objects;
  game->time = opt->time;

  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  cg.bReadCharTable(font_file(pc->dos(), opt->font));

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

  kestrun::draw_background(cg);
  // The frame as the race shows it: the world, then the overlay over it.
  kestrun::DrawWorld(*game, cg, x, y, rotation);
  kestrun::DrawOverlay(*game, cg, rotation);
  cg.bOutBuffer();

  std::filesystem::path out = opt->out.empty() ? track_path : std::filesystem::path(opt->out);
  if (opt->out.empty()) out.replace_extension(".png");
  const pc::RgbFrame frame = pc->render();
  if (!pc::headless::save_png(opt->aspect_width ? stretched(frame, opt->aspect_width) : frame, out)) {
    std::fprintf(stderr, "rctool view: %s: %s\n", shown(out.string()).c_str(),
                 output_problem(out.string()).c_str());
    return kExitFile;
  }
  std::printf("%s\n", shown(out.string()).c_str());
  return kExitOk;
}

}  // namespace rctool
